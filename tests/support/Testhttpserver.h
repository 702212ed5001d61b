#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

// tests/directory/httpserver.py on the loopback address, serving one file (see the script for its paths);
// stopped with the object. Nothing it serves leaves the machine.
class TTestHttpServer
{
public:
    TTestHttpServer() = default;
    ~TTestHttpServer() { Stop(); }
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    // False, with the reason in error, when python3 or the server did not start. With a certificate and its
    // key it speaks HTTPS as well, on a port of its own (SecureAddress).
    bool Start(const QString &file, QString &error, const QString &certificate = {}, const QString &key = {})
    {
        FProcess.setProgram(QStringLiteral("python3"));
        QStringList arguments{QStringLiteral(VEXILO_SOURCE_DIR "/tests/directory/httpserver.py"), file};
        if (!certificate.isEmpty())
            arguments << certificate << key;
        FProcess.setArguments(arguments);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
        if (!FProcess.waitForStarted(10000)) {
            error = FProcess.errorString();
            return false;
        }
        if (!FProcess.waitForReadyRead(10000)) {
            error = QStringLiteral("the server printed no port");
            return false;
        }
        const QList<QByteArray> ports = FProcess.readLine().trimmed().split(' ');
        FPort = ports.value(0).toInt();
        FSecurePort = ports.value(1).toInt();
        if (FPort <= 0) {
            error = QStringLiteral("the server printed no port");
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }

    QString Address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path);
    }

    QString SecureAddress(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(FSecurePort).arg(path);
    }

private:
    QProcess FProcess;
    int FPort = 0;
    int FSecurePort = 0;
};
