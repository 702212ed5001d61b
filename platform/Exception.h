#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one kind of failure the application raises: a text for the user.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FUtf8;
};
