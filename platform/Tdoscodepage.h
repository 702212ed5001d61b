#pragma once

#include <QByteArray>
#include <QString>

// Code page 866, the Cyrillic "DOS" code page: how exchange files marked "Кодировка=DOS" are written.
// Only decoding is needed; every byte has a character.
class TDosCodePage
{
public:
    static QString Decode(const char *bytes, qsizetype size);
    static QString Decode(const QByteArray &bytes) { return Decode(bytes.constData(), bytes.size()); }
    // The bytes of a text whose characters all have one in code page 866, for tests and test files.
    // Throws Exception naming the first character it cannot hold.
    static QByteArray Encode(const QString &text);
    static bool CanEncode(QChar c);
};
