#pragma once

#include <QByteArray>
#include <QString>

// Code page 1251: the 8-bit encoding of every text the application stores.
// Texts live as QString in memory and become 1251 bytes only at the storage boundaries.
class TCodePage
{
public:
    // Throws Exception naming the first character that code page 1251 cannot hold.
    static QByteArray Encode(const QString &text);
    // For texts that must be written whatever they hold (the error log): "?" for what the code page lacks.
    static QByteArray EncodeLossy(const QString &text);
    // Every byte has a character, so decoding never fails.
    static QString Decode(const QByteArray &bytes);
    static QString Decode(const char *bytes, qsizetype size);

    static bool CanEncode(const QString &text);
    static bool CanEncode(QChar c);
    // Index of the first character the code page cannot hold, or -1.
    static qsizetype FirstUnencodable(const QString &text);
};
