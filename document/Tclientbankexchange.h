#pragma once

#include "document/Tfields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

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
//
// The current edition's fields, the format's keys of a budget payment, written in the format's order after
// Код and only for an order that holds one of them (a classic order's file is as before):
//  26 СтатусСоставителя (101)   28 ОКАТО (105, it holds the ОКТМО)      31 ПоказательНомера (108)
//  24 ПлательщикКПП (102)       29 ПоказательОснования (106)             32 ПоказательДаты (109, as typed)
//  25 ПолучательКПП (103)       30 ПоказательПериода (107)               33 ПоказательТипа (110)
//  27 ПоказательКБК (104)
//
// What other programs write and the reader takes as well: lines ending in LF alone, or CR LF and LF mixed;
// a bare "СекцияДокумент" line whose kind is the one kind the header's "Документ=" names; "Платёжное"
// with ё; a name "Плательщик=ИНН 7707083893 ООО ..." or "Плательщик=7707083893, ООО ..." whose prefix
// repeats the INN key; dates as d.m.yyyy, d/m/yyyy, d-m-yyyy, d.m.yy (20yy), yyyy-mm-dd, each perhaps
// followed by a time. Lines have no length limit: whatever Write writes is read back.
class TClientBankExchange
{
public:
    // The order's texts by the field indexes of TBlankFields: the 24 classic ones, then the current
    // edition's.
    using TOrder = std::array<QString, TBlankFields::OrderFieldCount>;
    // Called as the file is read, with the bytes read so far and the file's size; false cancels the reading.
    using TProgress = std::function<bool(qint64 done, qint64 total)>;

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
    // Throws Exception for an order that cannot be written: an amount that is not one, a date that is not
    // whole and real, a character that code page 1251 lacks.
    static QByteArray Write(const QList<TOrder> &orders, const QDateTime &created);
    // The exchange file's amount ("1500.50") for the text of the amount field, or "" when it is not one.
    static QString ExchangeAmount(const QString &amount);
    // The date box's text ("05.03.2024", "  .  .    ") for an exchange date in any of the forms read, and
    // back ("" for a box without a digit in any form: "  .  .    ", ".  .", ""). Blanks and separators alone
    // read as an empty date; anything else that is not a real date gives the empty box and sets ok false.
    static QString BoxDate(const QString &exchangeDate, bool *ok = nullptr);
    static QString ExchangeDate(const QString &boxDate);

    explicit TClientBankExchange(const QString &path);

    // Reads the file through once, in large blocks. False when it is not a regular file (a FIFO, a device,
    // a folder: refused before it is opened), not an exchange file, is cut off, cannot be read, or progress
    // cancelled it (Cancelled()): Error() then says why in a sentence. Memory is bounded by the file's size:
    // only the payment orders' list entries and the longest line are kept; progress, when given, is called
    // after each block.
    bool Scan(const TProgress &progress = {});
    const QList<TEntry> &Orders() const { return FOrders; }
    // Documents of other kinds in the file (payment requests, bank orders, ...), skipped.
    int Skipped() const { return FSkipped; }
    const QString &Error() const { return FError; }
    bool Cancelled() const { return FCancelled; }
    // The encoding the file was read in: "Windows", "DOS" or "UTF-8".
    const QString &Encoding() const { return FEncoding; }

    // The fields of the listed order index, read again from the file. Single-line fields never hold a
    // line break (a CR or LF inside a value becomes a blank); the purpose's line breaks are CR LF. A date
    // that does not read as a real date leaves its field an empty date and is named in notes, one sentence
    // each; nothing the file holds is dropped without a note: the keys of the document that the order has
    // no field for, with a value, are counted and named in one. Throws Exception when the file changed
    // meanwhile or is no longer a regular file, the amount is not one, or the order holds a character that
    // code page 1251 lacks.
    TOrder ReadOrder(int index, QStringList *notes = nullptr) const;

private:
    QString FPath;
    QString FEncoding;
    QList<TEntry> FOrders;
    int FSkipped = 0;
    bool FCancelled = false;
    QString FError;
};
