#include "platform/Tcodepage.h"

#include "platform/Exception.h"

#include <QStringDecoder>
#include <array>

namespace {

// Both directions as tables, built once from Qt's codec: conversion is then a lookup per character.
struct TTables
{
    std::array<char16_t, 256> ToUnicode{};
    std::array<qint16, 65536> FromUnicode{};

    TTables()
    {
        FromUnicode.fill(-1);
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(all);
        if (!decoder.isValid() || text.size() != 256)
            qFatal("The windows-1251 codec is not available");
        for (int i = 0; i < 256; ++i) {
            ToUnicode[i] = text.at(i).unicode();
            if (FromUnicode[ToUnicode[i]] < 0)
                FromUnicode[ToUnicode[i]] = qint16(i);
        }
    }
};

const TTables &Tables()
{
    static const TTables tables;
    return tables;
}

} // namespace

QByteArray TCodePage::Encode(const QString &text)
{
    const auto &from = Tables().FromUnicode;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint16 b = from[text.at(i).unicode()];
        if (b < 0) {
            throw Exception(QStringLiteral("Символ «%1» (U+%2) нельзя сохранить в кодировке Windows-1251.")
                                .arg(text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1))
                                .arg(text.at(i).unicode(), 4, 16, QLatin1Char('0')));
        }
        bytes[i] = char(b);
    }
    return bytes;
}

QByteArray TCodePage::EncodeLossy(const QString &text)
{
    const auto &from = Tables().FromUnicode;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint16 b = from[text.at(i).unicode()];
        bytes[i] = b < 0 ? '?' : char(b);
    }
    return bytes;
}

QString TCodePage::Decode(const QByteArray &bytes)
{
    return Decode(bytes.constData(), bytes.size());
}

QString TCodePage::Decode(const char *bytes, qsizetype size)
{
    const auto &to = Tables().ToUnicode;
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(to[uchar(bytes[i])]);
    return text;
}

bool TCodePage::CanEncode(QChar c)
{
    return Tables().FromUnicode[c.unicode()] >= 0;
}

qsizetype TCodePage::FirstUnencodable(const QString &text)
{
    const auto &from = Tables().FromUnicode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (from[text.at(i).unicode()] < 0)
            return i;
    }
    return -1;
}

bool TCodePage::CanEncode(const QString &text)
{
    return FirstUnencodable(text) < 0;
}
