#pragma once

#include "document/Tfields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// Payment orders in the exchange format of accounting programs and bank clients: "1CClientBankExchange",
// format version 1.03, as 1C describes it (v8.1c.ru/edi/edi_stnd/100/101.htm). The file is lines of
// "Key=Value" ending in CR LF: a header, one section "СекцияДокумент=<kind>" ... "КонецДокумента" per
// document, and "КонецФайла".
//
// The 24 fields and their keys:
//   0 Номер                      12 ПолучательКорсчет
//   1 Дата (dd.mm.yyyy)          13 ПолучательБанк1 (on reading, ПолучательБанк2 follows after a blank)
//   2 ВидПлатежа                 14 ПолучательИНН
//   3 СуммаПрописью (*)          15 ПолучательСчет and ПолучательРасчСчет
//   4 ПлательщикИНН              16 ВидОплаты
//   5 Сумма (rubles.kopecks)     17 СрокПлатежа (dd.mm.yyyy)
//   6 ПлательщикСчет and ПлательщикРасчСчет   18 КодНазПлатежа
//   7 Плательщик and Плательщик1 19 Очередность
//   8 ПлательщикБИК              20 Получатель and Получатель1
//   9 ПлательщикКорсчет          21 Код
//  10 ПлательщикБанк1 (on reading, ПлательщикБанк2 follows after a blank)
//  11 ПолучательБИК              22 РезервноеПоле (*)
//  23 НазначениеПлатежа, the purpose on one line, and НазначениеПлатежа1 ... НазначениеПлатежа6, its lines
// (*) The format has no key for the amount in words nor for the reserved field: they are written under these
// keys of ours only when the format's own keys cannot bring them back, that is, when the words are not
// those of the amount, or the reserved field is not empty. Readers skip keys they do not know.
class TClientBankExchange
{
public:
    using TOrder = std::array<QString, TBlankFields::FieldCount>;

    // One payment order of a file, as a chooser lists it.
    struct TEntry
    {
        QString Number;
        QString Date;
        QString Payee;
        QString Amount;
        qint64 Offset = 0;
        qint64 Line = 0;
    };

    // The file of the orders, in code page 1251 with CR LF; created is the moment written into the header.
    // Throws Exception for an order that cannot be written: an amount that is not one, a character that code
    // page 1251 lacks.
    static QByteArray Write(const QList<TOrder> &orders, const QDateTime &created);
    // The exchange file's amount ("1500.50") for the text of the amount field, or "" when it is not one.
    static QString ExchangeAmount(const QString &amount);
    // The date box's text ("05.03.2024", "  .  .    ") for an exchange date, and back ("" for an empty box).
    static QString BoxDate(const QString &exchangeDate);
    static QString ExchangeDate(const QString &boxDate);

    explicit TClientBankExchange(const QString &path);

    // Reads the file through once. False when it is not an exchange file, is cut off, or cannot be read:
    // Error() then says why in a sentence. Memory and time are bounded by the file's size: only the
    // payment orders' list entries are kept.
    bool Scan();
    const QList<TEntry> &Orders() const { return FOrders; }
    // Documents of other kinds in the file (payment requests, bank orders, ...), skipped.
    int Skipped() const { return FSkipped; }
    const QString &Error() const { return FError; }
    // The encoding the file was read in: "Windows", "DOS" or "UTF-8".
    const QString &Encoding() const { return FEncoding; }

    // The 24 fields of the listed order index, read again from the file. Throws Exception when the file
    // changed meanwhile or the order holds a character that code page 1251 lacks.
    TOrder ReadOrder(int index) const;

private:
    QString FPath;
    QString FEncoding;
    QList<TEntry> FOrders;
    int FSkipped = 0;
    QString FError;
};
