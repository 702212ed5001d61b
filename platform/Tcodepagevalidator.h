#pragma once

#include <QValidator>

// Refuses, while typing or pasting, any text with a character that code page 1251 cannot hold:
// the document is stored in that code page, and such a character would be lost at the next save.
class TCodePageValidator : public QValidator
{
    Q_OBJECT

public:
    explicit TCodePageValidator(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};
