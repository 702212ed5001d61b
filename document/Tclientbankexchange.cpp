/*
 * Reads and writes the 1C client-bank exchange text format for payment orders. Scan makes one pass
 * over a file in large blocks. It settles the file's encoding, checks the section structure and
 * keeps, for each payment order, its file offset and the few values a list shows. ReadOrder later
 * reopens the file, seeks to one kept offset and turns that order's keys into the form's fields,
 * adding notes for what it cannot place; it throws when the bytes there no longer form a document.
 * Write goes the other way, turning form orders into a file in the Windows code page. The date and
 * amount helpers convert between the box layout and the exchange layout, and TLineReader supplies
 * the byte lines both readers walk.
 */
#include "document/Tclientbankexchange.h"

#include "input/Autosum.h"
#include "input/Bankchecks.h"
#include "input/Datetext.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tdoscodepage.h"
#include "platform/Tproductinfo.h"
#include "platform/Tquote.h"
#include "platform/Tregionalsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

// Every exchange file must start with this line, after an optional UTF-8 byte order mark; Scan
// compares it as Latin-1 text, which works because it is ASCII.
const QString Signature = QStringLiteral("1CClientBankExchange");
// The one document kind this code lists, loads and writes; IsPaymentOrder compares against it
// loosely, while Write emits it exactly.
const QString PaymentOrder = QStringLiteral("Платежное поручение");
// A document or account section opens with its start line, bare or as "key=kind", and closes with
// a bare end line; КонецФайла ends reading, and nothing after it is looked at.
const QString SectionDocument = QStringLiteral("СекцияДокумент");
const QString EndDocument = QStringLiteral("КонецДокумента");
const QString SectionAccount = QStringLiteral("СекцияРасчСчет");
const QString EndAccount = QStringLiteral("КонецРасчСчет");
const QString EndFile = QStringLiteral("КонецФайла");
// Its value, Windows or DOS, picks the single-byte code page; Write always declares Windows.
const QString EncodingKey = QStringLiteral("Кодировка");
// Outside any section, names the kinds of documents the file holds; Scan uses these names for
// section starts that have no kind of their own.
const QString DocumentKey = QStringLiteral("Документ");
// Written only when the form's text differs from what AmountTextToWords gives; read back as it
// stands when present.
const QString WordsKey = QStringLiteral("СуммаПрописью");
const QString ReservedKey = QStringLiteral("РезервноеПоле");
// Also the stem of the numbered purpose lines, НазначениеПлатежа1 to НазначениеПлатежа6.
const QString PurposeKey = QStringLiteral("НазначениеПлатежа");
// The keys the list of a file's orders shows, in the order of TListed.
const QString ListedKeys[] = {QStringLiteral("Номер"),      QStringLiteral("Дата"),
                              QStringLiteral("Сумма"),      QStringLiteral("Получатель1"),
                              QStringLiteral("Получатель"), QStringLiteral("ПолучательИНН")};
// Indexes ListedKeys and, in Scan, the encoded keys, the values and the seen flags; ListedCount
// sizes those arrays, so a new entry goes before ListedCount together with a string in ListedKeys.
enum TListed
{
    ListedNumber,
    ListedDate,
    ListedAmount,
    ListedPayee1,
    ListedPayee,
    ListedPayeeInn,
    ListedCount
};

// The format's purpose lines: six of them.
constexpr int PurposeLines = 6;
// How far the encoding is looked for: the header is a handful of lines.
constexpr int HeaderLines = 1000;
// The list reads the file in large blocks; an order is read again from its offset in small ones.
constexpr qsizetype ScanBlock = qsizetype(1) << 20;
constexpr qsizetype OrderBlock = 16384;

// The single-line fields and their keys, in the order they are written.
struct TKey
{
    // Index into TOrder that Write takes the key's value from.
    int Field;
    const char16_t *Key;
};
// Write emits these in this order. Field 20 goes out under both payee name keys and field 15 under
// both payee account keys, so a reader that takes either finds the value. ReadOrder reads these
// keys by name rather than through the table, but counts them as taken.
constexpr TKey SingleKeys[] = {
    {4, u"ПлательщикИНН"},    {7, u"Плательщик1"},         {6, u"ПлательщикРасчСчет"},
    {10, u"ПлательщикБанк1"}, {8, u"ПлательщикБИК"},       {9, u"ПлательщикКорсчет"},
    {15, u"ПолучательСчет"},  {20, u"Получатель"},         {14, u"ПолучательИНН"},
    {20, u"Получатель1"},     {15, u"ПолучательРасчСчет"}, {13, u"ПолучательБанк1"},
    {11, u"ПолучательБИК"},   {12, u"ПолучательКорсчет"},  {2, u"ВидПлатежа"},
    {16, u"ВидОплаты"},       {18, u"КодНазПлатежа"},      {21, u"Код"},
};

// The keys of a budget payment, in the order the format describes them after Код.
constexpr TKey BudgetKeys[] = {
    {TBlankFields::StatusField, u"СтатусСоставителя"},
    {TBlankFields::PayerKppField, u"ПлательщикКПП"},
    {TBlankFields::PayeeKppField, u"ПолучательКПП"},
    {TBlankFields::KbkField, u"ПоказательКБК"},
    {TBlankFields::OktmoField, u"ОКАТО"},
    {TBlankFields::BasisField, u"ПоказательОснования"},
    {TBlankFields::PeriodField, u"ПоказательПериода"},
    {TBlankFields::DocNumberField, u"ПоказательНомера"},
    {TBlankFields::DocDateField, u"ПоказательДаты"},
    {TBlankFields::PaymentTypeField, u"ПоказательТипа"},
};
// The other keys of a document that the reader takes into the order; every key besides them is counted.
constexpr const char16_t *ReadKeys[] = {
    u"Номер",           u"Дата",          u"Сумма",
    u"ПлательщикСчет",  u"Плательщик",    u"ПлательщикБанк2",
    u"ПолучательБанк2", u"СрокПлатежа",   u"Очередность",
    u"СуммаПрописью",   u"РезервноеПоле", u"НазначениеПлатежа",
};
// How many of the keys not taken a note names; the count is always whole.
constexpr int NamedUnread = 5;

QString Key(const char16_t *key)
{
    return QString::fromUtf16(key);
}

// CR LF is replaced first so that it becomes a single blank: "a\r\nb" gives "a b", not "a  b"; a
// lone CR or LF then becomes a blank too.
QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QStringList PurposeLinesOf(const QString &purpose)
{
    QString text = purpose;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The format has six lines: what is beyond the sixth joins it.
    while (lines.size() > PurposeLines) {
        lines[PurposeLines - 1] += QLatin1Char(' ') + lines.takeAt(PurposeLines);
    }
    return lines;
}

// Ten characters with blanks around the regional separator, the fixed layout that ExchangeDate
// slices by position.
QString EmptyBoxDate()
{
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    return QStringLiteral("  ") + separator + QStringLiteral("  ") + separator + QStringLiteral("    ");
}

// "Платёжное поручение", "ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ": the kind as people write it.
bool IsPaymentOrder(const QString &kind)
{
    // simplified collapses runs of whitespace and trims the ends; ё and Ё become е and Е before
    // the case-insensitive compare.
    QString text = kind.simplified();
    text.replace(QChar(0x0451), QChar(0x0435));
    text.replace(QChar(0x0401), QChar(0x0415));
    return text.compare(PaymentOrder, Qt::CaseInsensitive) == 0;
}

// Windows is the fallback: Decode and Encode use TCodePage for it, and Scan keeps it when no
// header line decides.
enum class TEncoding
{
    Windows,
    Dos,
    Utf8
};

// Whether the date of a box can go into the file: none, or a whole date as the format writes it.
bool Writable(const QString &exchangeDate)
{
    // The pattern alone would let "05.13.2024" through; the QDate check rejects impossible days
    // and months.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    return exchangeDate.isEmpty() || (pattern.match(exchangeDate).hasMatch() &&
                                      QDate::fromString(exchangeDate, QStringLiteral("d.M.yyyy")).isValid());
}

QString Decode(QByteArrayView bytes, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Dos:
        return TDosCodePage::Decode(bytes.data(), bytes.size());
    case TEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TEncoding::Windows:
        break;
    }
    return TCodePage::Decode(bytes.data(), bytes.size());
}

QByteArray Encode(const QString &text, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Dos:
        return TDosCodePage::Encode(text);
    case TEncoding::Utf8:
        return text.toUtf8();
    case TEncoding::Windows:
        break;
    }
    return TCodePage::Encode(text);
}

// Strips only spaces and tabs and leaves other bytes, such as CR, to the caller; the result views
// the same bytes, so nothing is copied.
QByteArrayView Trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\t'))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.chop(1);
    return bytes;
}

// A key is a word: a line of junk that happens to hold "=" is not a key and its value.
bool IsKey(QByteArrayView key)
{
    // Bytes at or above 0x80 pass, so a Cyrillic key in any of the three encodings is accepted;
    // control bytes and DEL are not.
    if (key.isEmpty())
        return false;
    for (const char c : key) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return false;
    }
    return true;
}

// Why a path is not read as an exchange file, before it is opened: opening a FIFO waits for a writer
// forever. "" for a regular file, or for none at all (the open then says why).
QString NotRegular(const QString &path)
{
    // A path that does not exist also gives an empty result, leaving the open call to report it.
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QStringLiteral("Это папка, а не файл.");
    return QStringLiteral("Это не обычный файл (канал, устройство или сокет): он не читается.");
}

// The lines of a file without their ends (LF, CR LF, or both mixed), read in blocks of a given size: a line
// that fits in a block is not copied, a longer one is gathered whole. A NUL byte (a binary file) ends the
// reading with a reason; progress, when given, hears of every block.
class TLineReader
{
public:
    // The block buffer is allocated once at blockSize; FTotal is the file size at construction and
    // is given to progress as the total.
    TLineReader(QFile &file, qsizetype blockSize, const TClientBankExchange::TProgress &progress = {})
        : FFile(file), FBlock(blockSize, Qt::Uninitialized), FProgress(progress), FTotal(file.size())
    {
    }

    // Goes to a line's start: the lines are counted from 1 again.
    bool Restart(qint64 offset)
    {
        // Fill adds FSize to FBlockOffset, so with FSize at zero the next block starts exactly at
        // offset.
        FBlockOffset = offset;
        FSize = FAt = 0;
        Number = 0;
        Error.clear();
        return FFile.seek(offset);
    }

    // File offset of the next unread byte: the start of the current block plus the bytes consumed
    // in it.
    qint64 Position() const { return FBlockOffset + FAt; }

    // The view holds until the next call.
    bool Next(QByteArrayView &line)
    {
        // Taken before reading, so Offset is the first byte of the line returned, the value Scan
        // keeps for ReadOrder.
        Offset = Position();
        bool gathered = false;
        // FLong gathers a line that crosses a block end; it is cleared so that an earlier long
        // line does not leak into this one.
        FLong.clear();
        for (;;) {
            // At end of file, a gathered tail with no final LF is still a line; with nothing
            // gathered, or after an error or a cancel, there is no line.
            if (FAt == FSize && !Fill()) {
                if (!Error.isEmpty() || Cancelled || !gathered)
                    return false;
                line = FLong;
                break;
            }
            const char *start = FBlock.constData() + FAt;
            const qsizetype left = FSize - FAt;
            const auto *end = static_cast<const char *>(std::memchr(start, '\n', size_t(left)));
            // No LF is left in the block, so the rest is kept and the line continues in the next
            // block.
            if (!end) {
                FLong.append(start, left);
                gathered = true;
                FAt = FSize;
                continue;
            }
            const qsizetype length = end - start;
            // A line begun in an earlier block is completed in FLong; a line wholly inside the
            // block is viewed in place.
            if (gathered) {
                FLong.append(start, length);
                line = FLong;
            } else {
                line = QByteArrayView(start, length);
            }
            // Steps past the LF so the next call starts on the following line.
            FAt += length + 1;
            break;
        }
        // Counted before the checks so that an error names this line's number.
        ++Number;
        // Every trailing CR is stripped, so "A\r\r\n" reads as "A".
        while (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        // Checked on the whole line, so a NUL is found wherever the block boundaries fall.
        if (std::memchr(line.data(), '\0', size_t(line.size()))) {
            Error = QStringLiteral("в строке %1 двоичные данные").arg(Number);
            return false;
        }
        return true;
    }

    // File offset where the line last returned by Next starts.
    qint64 Offset = 0;
    // Lines returned since construction or the last Restart; a caller may set it so that the
    // numbers match the file's own.
    qint64 Number = 0;
    // Set when a read fails or a NUL is found; Next then returns false.
    QString Error;
    bool Cancelled = false;

private:
    // Reads the next block into FBlock. A progress callback that returns false cancels even when
    // bytes were read, and a read of zero bytes means end of file.
    bool Fill()
    {
        // The previous block is consumed, so its size moves the file offset of the block forward.
        FBlockOffset += FSize;
        FAt = FSize = 0;
        const qint64 count = FFile.read(FBlock.data(), FBlock.size());
        if (count < 0) {
            Error = QStringLiteral("файл не читается: %1").arg(FFile.errorString());
            return false;
        }
        FSize = qsizetype(count);
        if (FProgress && !FProgress(FBlockOffset + FSize, FTotal)) {
            Cancelled = true;
            return false;
        }
        return FSize > 0;
    }

    QFile &FFile;
    // Reused for every block; a view from Next points into it, which is why the view lasts only
    // until the next call.
    QByteArray FBlock;
    QByteArray FLong;
    // Next unread byte within FBlock; FSize is how many bytes the last read filled, and
    // FBlockOffset is the file offset of FBlock's first byte.
    qsizetype FAt = 0;
    qsizetype FSize = 0;
    qint64 FBlockOffset = 0;
    TClientBankExchange::TProgress FProgress;
    qint64 FTotal;
};

// The name without a prefix "ИНН 7707083893 " or "7707083893, " that repeats the INN of its side.
QString WithoutInn(const QString &name, const QString &inn)
{
    // Group 1 holds the leading digits, and capturedEnd falls just past the comma or blanks after
    // them, so the rest of the name is kept as written. The prefix is dropped only when its digits
    // equal the trimmed INN: "ИНН 123, Артель" with INN "123" gives "Артель", and an empty INN
    // keeps the name whole.
    static const QRegularExpression prefix(QStringLiteral("^\\s*(?:ИНН\\s*)?(\\d+)(?:\\s*,\\s*|\\s+)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QString key = inn.trimmed();
    if (key.isEmpty())
        return name;
    const QRegularExpressionMatch match = prefix.match(name);
    if (!match.hasMatch() || match.captured(1) != key)
        return name;
    return name.mid(match.capturedEnd());
}

} // namespace

// AmountInKopecks decides which text counts as an amount; on failure the result is empty, which
// Write reports as unreadable. 12345 kopecks gives "123.45", and 5 gives "0.05".
QString TClientBankExchange::ExchangeAmount(const QString &amount)
{
    const std::optional<qint64> kopecks = AmountInKopecks(amount);
    if (!kopecks)
        return QString();
    return QStringLiteral("%1.%2").arg(*kopecks / 100).arg(*kopecks % 100, 2, 10, QLatin1Char('0'));
}

// Box dates are ten characters with day, month and year at fixed positions, whatever the
// separator: " 5. 3.2024" gives "05.03.2024". Other lengths pass through trimmed for Writable to
// judge, and an empty box date gives an empty string.
QString TClientBankExchange::ExchangeDate(const QString &boxDate)
{
    if (IsEmptyDate(boxDate))
        return QString();
    if (boxDate.size() != 10)
        return boxDate.trimmed();
    const QString day = boxDate.mid(0, 2).trimmed();
    const QString month = boxDate.mid(3, 2).trimmed();
    const QString year = boxDate.mid(6, 4).trimmed();
    // Joined, not put through arg(): a "%2" typed into the box stays what it is.
    return day.rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') +
           month.rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') + year;
}

// The result is always in box layout; ok tells a readable date from one that fell back to the
// empty box. "5.3.24" gives day 05, month 03 and year 2024, and "2024-03-05T10:00" is read year
// first; "31.02.2024" passes the pattern but fails QDate, so ok is false.
QString TClientBankExchange::BoxDate(const QString &exchangeDate, bool *ok)
{
    // Day first with one separator throughout, or the year first with dashes; a time after it is ignored.
    static const QRegularExpression dayFirst(QStringLiteral(
        "^\\s*(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{4}|\\d{2})(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2})?)?\\s*$"));
    static const QRegularExpression yearFirst(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2})?)?\\s*$"));
    if (ok)
        *ok = true;
    // Blanks and separators only; a word is no empty date but a date that does not read.
    if (IsEmptyDate(exchangeDate) &&
        std::none_of(exchangeDate.cbegin(), exchangeDate.cend(), [](QChar c) { return c.isLetter(); }))
        return EmptyBoxDate();
    // Left at zero when neither pattern matches; QDate(0, 0, 0) is then invalid, so the text
    // counts as unreadable.
    int day = 0;
    int month = 0;
    int year = 0;
    if (const QRegularExpressionMatch match = dayFirst.match(exchangeDate); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(3).toInt();
        year = match.captured(4).toInt();
        // A two-digit year is taken as 20xx.
        if (match.capturedLength(4) == 2)
            year += 2000;
    } else if (const QRegularExpressionMatch iso = yearFirst.match(exchangeDate); iso.hasMatch()) {
        year = iso.captured(1).toInt();
        month = iso.captured(2).toInt();
        day = iso.captured(3).toInt();
    }
    if (!QDate(year, month, day).isValid()) {
        if (ok)
            *ok = false;
        return EmptyBoxDate();
    }
    // The box always gets the regional separator, whatever separator the file used.
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    const auto two = [](int part) { return QString::number(part).rightJustified(2, QLatin1Char('0')); };
    return two(day) + separator + two(month) + separator +
           QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// Builds the whole file in memory and throws on the first order whose amount, date or payment term
// cannot be written, so no partial file is ever returned.
QByteArray TClientBankExchange::Write(const QList<TOrder> &orders, const QDateTime &created)
{
    QStringList lines;
    const auto add = [&lines](const QString &key, const QString &value) {
        lines.append(key + QLatin1Char('=') + OneLine(value));
    };

    // The range of valid order dates; when no date is valid, both ends are the creation date.
    QDate first;
    QDate last;
    QStringList accounts;
    for (const TOrder &order : orders) {
        const QDate date =
            QDate::fromString(ExchangeDate(order[TBlankFields::DateField]), QStringLiteral("dd.MM.yyyy"));
        if (date.isValid()) {
            first = first.isValid() ? std::min(first, date) : date;
            last = last.isValid() ? std::max(last, date) : date;
        }
        // Payer accounts, each listed once in the order first met; OneLine keeps a line break in
        // the field from splitting a header line.
        const QString account = OneLine(order[6]);
        if (!account.isEmpty() && !accounts.contains(account))
            accounts.append(account);
    }
    if (!first.isValid())
        first = last = created.date();

    lines.append(Signature);
    add(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    // Matches the TCodePage encoding of the final bytes, which Scan maps to TEncoding::Windows.
    add(EncodingKey, QStringLiteral("Windows"));
    add(QStringLiteral("Отправитель"),
        TProductInfo::Title() + QLatin1Char(' ') + QString::number(TProductInfo::Version));
    add(QStringLiteral("ДатаСоздания"), created.date().toString(QStringLiteral("dd.MM.yyyy")));
    add(QStringLiteral("ВремяСоздания"), created.time().toString(QStringLiteral("HH:mm:ss")));
    add(QStringLiteral("ДатаНачала"), first.toString(QStringLiteral("dd.MM.yyyy")));
    add(QStringLiteral("ДатаКонца"), last.toString(QStringLiteral("dd.MM.yyyy")));
    for (const QString &account : accounts)
        add(QStringLiteral("РасчСчет"), account);
    add(DocumentKey, PaymentOrder);

    for (const TOrder &order : orders) {
        const QString amount = ExchangeAmount(order[TBlankFields::AmountField]);
        if (amount.isEmpty())
            throw Exception(QStringLiteral("Сумма %1 платежного поручения № %2 не читается как сумма.")
                                .arg(Quoted(order[TBlankFields::AmountField]), order[0]));
        // A date with a part left blank has no form in the file ("05.00.0000").
        if (!Writable(ExchangeDate(order[TBlankFields::DateField])))
            throw Exception(QStringLiteral("Дата %1 платежного поручения № %2 не читается как дата.")
                                .arg(Quoted(order[TBlankFields::DateField]), order[0]));
        if (!Writable(ExchangeDate(order[TBlankFields::TermField])))
            throw Exception(QStringLiteral("Срок платежа %1 платежного поручения № %2 не читается как дата.")
                                .arg(Quoted(order[TBlankFields::TermField]), order[0]));
        add(SectionDocument, PaymentOrder);
        add(QStringLiteral("Номер"), order[0]);
        add(QStringLiteral("Дата"), ExchangeDate(order[TBlankFields::DateField]));
        add(QStringLiteral("Сумма"), amount);
        add(QStringLiteral("ПлательщикСчет"), order[6]);
        add(QStringLiteral("Плательщик"), order[7]);
        for (const TKey &key : SingleKeys)
            add(Key(key.Key), order[key.Field]);
        // The budget block is all or nothing: if any of its ten fields has a value, all ten keys
        // are written, empty ones included.
        if (std::any_of(std::cbegin(BudgetKeys), std::cend(BudgetKeys),
                        [&order](const TKey &key) { return !order[key.Field].isEmpty(); })) {
            for (const TKey &key : BudgetKeys)
                add(Key(key.Key), order[key.Field]);
        }
        add(QStringLiteral("СрокПлатежа"), ExchangeDate(order[TBlankFields::TermField]));
        add(QStringLiteral("Очередность"), order[19]);
        // The joined purpose always goes out, but the numbered lines only when there are two or
        // more; ReadOrder rebuilds the breaks from them.
        const QStringList purpose = PurposeLinesOf(order[TBlankFields::PurposeField]);
        add(PurposeKey, purpose.join(QLatin1Char(' ')));
        if (purpose.size() > 1) {
            for (int i = 0; i < purpose.size(); ++i)
                add(PurposeKey + QString::number(i + 1), purpose.at(i));
        }
        // When AmountTextToWords cannot read the form's amount, words stays empty, so any text in
        // the field is then written out.
        QString words;
        try {
            words = AmountTextToWords(order[TBlankFields::AmountField]);
        } catch (...) {
        }
        // Left out when it matches the computed words; ReadOrder computes them again when the key
        // is absent.
        if (order[TBlankFields::AmountInWordsField] != words)
            add(WordsKey, order[TBlankFields::AmountInWordsField]);
        if (!order[22].isEmpty())
            add(ReservedKey, order[22]);
        lines.append(EndDocument);
    }
    lines.append(EndFile);
    // Lines end in CR LF, the last line included.
    return TCodePage::Encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TClientBankExchange::TClientBankExchange(const QString &path) : FPath(path) {}

// Every result is reset first, so a failed or cancelled scan leaves no orders from an earlier one;
// each failure path sets FError and returns false.
bool TClientBankExchange::Scan(const TProgress &progress)
{
    FOrders.clear();
    FSkipped = 0;
    FError.clear();
    FCancelled = false;
    if (const QString why = NotRegular(FPath); !why.isEmpty()) {
        FError = why;
        return false;
    }
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        FError = QStringLiteral("Файл не открывается: %1.").arg(file.errorString());
        return false;
    }
    if (file.size() == 0) {
        FError = QStringLiteral("Файл пуст.");
        return false;
    }
    const QString notFormat = QStringLiteral("Файл не в формате обмена с 1С (1CClientBankExchange): %1.");
    // Shared exit for a stopped reader: a cancel gets one message and a read error or NUL another,
    // and the order list is emptied either way.
    const auto stopped = [this, &notFormat](const TLineReader &reader) {
        FOrders.clear();
        FCancelled = reader.Cancelled;
        FError = reader.Cancelled ? QStringLiteral("Чтение файла прервано.") : notFormat.arg(reader.Error);
        return false;
    };

    TLineReader reader(file, ScanBlock, progress);
    QByteArrayView line;
    if (!reader.Next(line)) {
        if (reader.Cancelled || !reader.Error.isEmpty())
            return stopped(reader);
        FError = notFormat.arg(QStringLiteral("нет первой строки"));
        return false;
    }
    TEncoding encoding = TEncoding::Windows;
    bool decided = false;
    // A UTF-8 byte order mark settles the encoding before any header key is looked at.
    if (line.startsWith("\xEF\xBB\xBF")) {
        line = line.sliced(3);
        encoding = TEncoding::Utf8;
        decided = true;
    }
    // Compared as Latin-1, which is enough because the signature is ASCII; blanks around it are
    // allowed.
    if (QString::fromLatin1(line).trimmed() != Signature) {
        FError = notFormat.arg(QStringLiteral("первая строка не «1CClientBankExchange»"));
        return false;
    }
    // Start of the header: the detection pass below reads ahead, and the structure pass rewinds to
    // here.
    const qint64 body = reader.Position();

    // The encoding: what the bytes of the key "Кодировка" are written in says UTF-8; its value, Windows
    // or DOS, says the rest. Without the key, the first key that reads in one of them decides.
    const TEncoding all[] = {TEncoding::Utf8, TEncoding::Windows, TEncoding::Dos};
    for (int n = 0; !decided && n < HeaderLines && reader.Next(line); ++n) {
        // UTF-8 is tried first, so a key that reads as Кодировка in UTF-8 means UTF-8 whatever its
        // value; only a key found through a single-byte decoding lets the value choose DOS. A
        // section start met before any Кодировка line takes the first decoding in which it reads,
        // and with neither within HeaderLines lines, Windows stays.
        for (const TEncoding candidate : all) {
            const QString text = Decode(line, candidate);
            const QString key = text.section(QLatin1Char('='), 0, 0).trimmed();
            if (key == EncodingKey) {
                const QString value = text.section(QLatin1Char('='), 1).trimmed();
                encoding = candidate == TEncoding::Utf8 ? TEncoding::Utf8
                           : value.compare(QLatin1String("DOS"), Qt::CaseInsensitive) == 0
                               ? TEncoding::Dos
                               : TEncoding::Windows;
                decided = true;
                break;
            }
            if (key == SectionDocument || key == SectionAccount) {
                encoding = candidate;
                decided = true;
                break;
            }
        }
    }
    // Only a cancel stops here; a read error or NUL is met again in the pass below, because
    // Restart clears Error and the same bytes are read again.
    if (reader.Cancelled)
        return stopped(reader);
    // Kept as text for ReadOrder, which maps it back to the same TEncoding.
    FEncoding = encoding == TEncoding::Utf8  ? QStringLiteral("UTF-8")
                : encoding == TEncoding::Dos ? QStringLiteral("DOS")
                                             : QStringLiteral("Windows");

    // The words the list looks for, as the file's bytes: a line is decoded only when it is one of them.
    const QByteArray sectionDocument = Encode(SectionDocument, encoding);
    const QByteArray endDocument = Encode(EndDocument, encoding);
    const QByteArray sectionAccount = Encode(SectionAccount, encoding);
    const QByteArray endAccount = Encode(EndAccount, encoding);
    const QByteArray endFile = Encode(EndFile, encoding);
    const QByteArray documentKey = Encode(DocumentKey, encoding);
    QByteArray listedKeys[ListedCount];
    for (int i = 0; i < ListedCount; ++i)
        listedKeys[i] = Encode(ListedKeys[i], encoding);

    if (!reader.Restart(body)) {
        FError = QStringLiteral("Файл не читается: %1.").arg(file.errorString());
        return false;
    }
    reader.Number = 1;
    bool inDocument = false;
    bool inAccount = false;
    bool ended = false;
    bool paymentOrder = false;
    TEntry entry;
    QString listed[ListedCount];
    bool seen[ListedCount] = {};
    // The kinds the header names: a bare "СекцияДокумент" is of the one kind named there.
    QStringList headerKinds;
    // Line where the open section began, for the messages about an unfinished section.
    qint64 documentLine = 0;
    // Each document gets fresh listed values and seen flags, so a key from the previous document
    // never shows in this one; Offset points at the section's start line, where ReadOrder begins.
    const auto startDocument = [&](const QString &kind) {
        documentLine = reader.Number;
        inDocument = true;
        paymentOrder = IsPaymentOrder(kind);
        entry = TEntry();
        for (int i = 0; i < ListedCount; ++i) {
            listed[i].clear();
            seen[i] = false;
        }
        entry.Offset = reader.Offset;
        entry.Line = reader.Number;
    };
    // Names the current line, decoded and quoted, and drops the orders found so far.
    const auto notAKey = [&] {
        FError = notFormat.arg(QStringLiteral("строка %1 %2 не на своем месте или не вида «Ключ=Значение»")
                                   .arg(reader.Number)
                                   .arg(Quoted(Decode(line, encoding), 40)));
        FOrders.clear();
        return false;
    };
    // A section may not open inside another; the message names the line where the open one began.
    const auto unfinished = [&] {
        FError = QStringLiteral("Файл поврежден: раздел, начатый в строке %1, не закончен до строки %2.")
                     .arg(documentLine)
                     .arg(reader.Number);
        FOrders.clear();
        return false;
    };
    while (reader.Next(line)) {
        // Blank lines are allowed anywhere.
        if (line.isEmpty())
            continue;
        const qsizetype at = line.indexOf('=');
        // Without "=", the whole trimmed line is the key, and only section markers may stand
        // alone.
        const QByteArrayView key = Trimmed(at < 0 ? line : line.first(at));
        if (at < 0) {
            if (key == sectionAccount || key == sectionDocument) {
                if (inDocument || inAccount)
                    return unfinished();
                if (key == sectionAccount) {
                    documentLine = reader.Number;
                    inAccount = true;
                } else {
                    // A bare start takes its kind from the header only when the header named
                    // exactly one kind; otherwise the kind is empty, so the document is not a
                    // payment order and counts as skipped.
                    startDocument(headerKinds.size() == 1 ? headerKinds.first() : QString());
                }
            } else if (key == endDocument && inDocument) {
                inDocument = false;
                // Only payment orders are listed; documents of any other kind just raise FSkipped.
                if (paymentOrder) {
                    entry.Number = OneLine(listed[ListedNumber]);
                    entry.Date = OneLine(listed[ListedDate]);
                    entry.Amount = OneLine(listed[ListedAmount]);
                    // Prefers Получатель1; otherwise uses Получатель with a leading copy of the
                    // payee INN removed, the same choice ReadOrder makes.
                    entry.Payee = OneLine(listed[ListedPayee1].isEmpty()
                                              ? WithoutInn(listed[ListedPayee], listed[ListedPayeeInn])
                                              : listed[ListedPayee1]);
                    FOrders.append(entry);
                } else
                    ++FSkipped;
            } else if (key == endAccount && inAccount) {
                inAccount = false;
            } else if (key == endFile && !inDocument && !inAccount) {
                ended = true;
                break;
            } else {
                // An end marker with no matching open section, КонецФайла inside a section, and
                // any other bare word all end here.
                return notAKey();
            }
            continue;
        }
        // A line with "=" must have a key without control bytes before it.
        if (!IsKey(key))
            return notAKey();
        // The same markers written as "key=kind": the text after "=" is the document's own kind.
        if (key == sectionDocument || key == sectionAccount) {
            if (inDocument || inAccount)
                return unfinished();
            if (key == sectionAccount) {
                documentLine = reader.Number;
                inAccount = true;
                continue;
            }
            startDocument(Decode(line.sliced(at + 1), encoding).trimmed());
            continue;
        }
        // Header Документ lines gather distinct kinds; any other key outside a section belongs to
        // the header and is ignored.
        if (!inDocument && !inAccount && key == documentKey) {
            const QString kind = Decode(line.sliced(at + 1), encoding).trimmed();
            if (!headerKinds.contains(kind))
                headerKinds.append(kind);
            continue;
        }
        // Keys in account sections and in documents of other kinds are not listed.
        if (!inDocument || !paymentOrder)
            continue;
        // The list shows what ReadOrder fills: a key's first value, the payee of "Получатель1" or else of
        // "Получатель".
        for (int i = 0; i < ListedCount; ++i) {
            // Only a key's first value counts and repeats are ignored, as in ReadOrder, so the
            // list and the loaded order agree.
            if (!seen[i] && key == listedKeys[i]) {
                seen[i] = true;
                listed[i] = Decode(line.sliced(at + 1), encoding);
                break;
            }
        }
    }
    // A stopped reader is reported ahead of a missing end, so a cancel is named as a cancel.
    if (reader.Cancelled || !reader.Error.isEmpty())
        return stopped(reader);
    // Without КонецФайла the file is taken as cut off, and nothing listed from it is kept.
    if (!ended) {
        FError =
            inDocument || inAccount
                ? QStringLiteral("Файл обрывается: раздел, начатый в строке %1, не закончен, и нет строки "
                                 "«КонецФайла».")
                      .arg(documentLine)
                : QStringLiteral("Файл обрывается: нет строки «КонецФайла».");
        FOrders.clear();
        return false;
    }
    return true;
}

// Needs a successful Scan: it relies on the kept offset and encoding and throws unless the bytes
// there still form a whole document. Values become fields by key, and notes, when given, receive
// what could not be placed.
TClientBankExchange::TOrder TClientBankExchange::ReadOrder(int index, QStringList *notes) const
{
    if (index < 0 || index >= FOrders.size())
        throw Exception(QStringLiteral("В файле нет платежного поручения %1.").arg(index + 1));
    if (const QString why = NotRegular(FPath); !why.isEmpty())
        throw Exception(why);
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Файл не открывается: %1.").arg(file.errorString()));
    // The reverse of the mapping Scan made when it set FEncoding.
    const TEncoding encoding = FEncoding == QLatin1String("UTF-8") ? TEncoding::Utf8
                               : FEncoding == QLatin1String("DOS") ? TEncoding::Dos
                                                                   : TEncoding::Windows;
    TLineReader reader(file, OrderBlock);
    if (!reader.Restart(FOrders.at(index).Offset))
        throw Exception(QStringLiteral("Файл не открывается: %1.").arg(file.errorString()));
    QByteArrayView line;
    QHash<QString, QString> values;
    // The first line must be the section start that the offset was taken from.
    bool first = true;
    bool ended = false;
    while (reader.Next(line)) {
        const QString text = Decode(line, encoding);
        const qsizetype at = text.indexOf(QLatin1Char('='));
        const QString key = (at < 0 ? text : text.left(at)).trimmed();
        if (first) {
            if (key != SectionDocument)
                break;
            first = false;
            continue;
        }
        // Inside the document a bare line is valid only when blank or as КонецДокумента; any other
        // word, such as a new section start, means the file has changed.
        if (at < 0) {
            ended = key == EndDocument;
            if (ended || !key.isEmpty())
                break;
            continue;
        }
        // The first value of a key wins, as in Scan; values keep their blanks, and only keys are
        // trimmed.
        if (!values.contains(key))
            values.insert(key, text.mid(at + 1));
    }
    // Also reached at end of file and after a read error or NUL, all of which mean the file no
    // longer matches the scan.
    if (!ended)
        throw Exception(QStringLiteral("Файл изменился после того, как был прочитан: откройте его снова."));

    const auto value = [&values](const QString &key) { return values.value(key); };
    // The first key when it has a value, otherwise the second.
    const auto either = [&values](const QString &key, const QString &other) {
        const QString first = values.value(key);
        return first.isEmpty() ? values.value(other) : first;
    };
    // Bank name and city joined by a blank; an empty city leaves the name alone.
    const auto bank = [&values](const QString &name, const QString &city) {
        const QString first = values.value(name);
        const QString second = values.value(city).trimmed();
        return second.isEmpty() ? first : first + QLatin1Char(' ') + second;
    };

    TOrder order;
    order[0] = OneLine(value(QStringLiteral("Номер")));
    // An unreadable date leaves the empty box date and, when notes are given, adds a note naming
    // the order number.
    const auto date = [&](int field, const QString &key, const QString &name) {
        bool ok = true;
        order[field] = BoxDate(value(key), &ok);
        if (!ok && notes)
            notes->append(
                QStringLiteral("%1 %2 платежного поручения № %3 не читается как дата: поле оставлено "
                               "пустым.")
                    .arg(name, Quoted(value(key)), order[0]));
    };
    date(TBlankFields::DateField, QStringLiteral("Дата"), QStringLiteral("Дата"));
    order[2] = value(QStringLiteral("ВидПлатежа"));
    order[4] = value(QStringLiteral("ПлательщикИНН"));
    // Up to 15 digits of rubles and up to two of kopecks; anything else, a comma included, throws.
    // "099.5" gives rubles "99" and kopecks "50", so field 5 becomes "99-50".
    static const QRegularExpression amountPattern(QStringLiteral("^\\s*(\\d{1,15})(?:\\.(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch amount = amountPattern.match(value(QStringLiteral("Сумма")));
    if (!amount.hasMatch())
        throw Exception(QStringLiteral("Сумма %1 платежного поручения № %2 не читается как сумма.")
                            .arg(Quoted(value(QStringLiteral("Сумма"))), order[0]));
    // Rubles as a number writes them: "099.00" is the amount 99-00, which our export writes back as "99.00".
    QString rubles = amount.captured(1);
    // Leading zeros are dropped, but one digit stays: "000" gives "0".
    while (rubles.size() > 1 && rubles.front() == QLatin1Char('0'))
        rubles.remove(0, 1);
    order[5] = rubles + QLatin1Char('-') + amount.captured(2).leftJustified(2, QLatin1Char('0'));
    order[6] = either(QStringLiteral("ПлательщикСчет"), QStringLiteral("ПлательщикРасчСчет"));
    // Плательщик1 when it has a value; otherwise Плательщик minus a prefix that repeats the payer
    // INN read just above.
    order[7] = values.value(QStringLiteral("Плательщик1")).isEmpty()
                   ? WithoutInn(value(QStringLiteral("Плательщик")), order[4])
                   : value(QStringLiteral("Плательщик1"));
    order[8] = value(QStringLiteral("ПлательщикБИК"));
    order[9] = value(QStringLiteral("ПлательщикКорсчет"));
    order[10] = bank(QStringLiteral("ПлательщикБанк1"), QStringLiteral("ПлательщикБанк2"));
    order[11] = value(QStringLiteral("ПолучательБИК"));
    order[12] = value(QStringLiteral("ПолучательКорсчет"));
    order[13] = bank(QStringLiteral("ПолучательБанк1"), QStringLiteral("ПолучательБанк2"));
    order[14] = value(QStringLiteral("ПолучательИНН"));
    order[15] = either(QStringLiteral("ПолучательСчет"), QStringLiteral("ПолучательРасчСчет"));
    order[16] = value(QStringLiteral("ВидОплаты"));
    date(TBlankFields::TermField, QStringLiteral("СрокПлатежа"), QStringLiteral("Срок платежа"));
    order[18] = value(QStringLiteral("КодНазПлатежа"));
    order[19] = value(QStringLiteral("Очередность"));
    // The same choice for the payee, using the INN in field 14.
    order[20] = values.value(QStringLiteral("Получатель1")).isEmpty()
                    ? WithoutInn(value(QStringLiteral("Получатель")), order[14])
                    : value(QStringLiteral("Получатель1"));
    order[21] = value(QStringLiteral("Код"));
    order[22] = value(ReservedKey);
    // Budget fields come straight from their keys; an absent key leaves its field empty.
    for (const TKey &key : BudgetKeys)
        order[key.Field] = value(Key(key.Key));

    // The purpose's lines when they are the purpose cut at its line breaks; otherwise the purpose itself.
    // Either way it comes out as the writer would cut it, so that what is read is written back the same.
    QStringList lines;
    // The highest numbered purpose line present among 1 to 6; a missing line below it comes in
    // empty.
    int last = 0;
    for (int i = 1; i <= PurposeLines; ++i) {
        if (values.contains(PurposeKey + QString::number(i)))
            last = i;
    }
    for (int i = 1; i <= last; ++i)
        lines.append(values.value(PurposeKey + QString::number(i)));
    const QString whole = values.value(PurposeKey);
    // With НазначениеПлатежа1="A", НазначениеПлатежа2="B" and the whole as "A B", the lines win
    // and give "A\r\nB". When the whole differs from the joined lines, the whole wins, and with no
    // numbered lines the whole is used.
    const QString purpose =
        last > 0 && (!values.contains(PurposeKey) || lines.join(QLatin1Char(' ')) == whole)
            ? lines.join(QStringLiteral("\r\n"))
            : whole;
    // PurposeLinesOf folds any text to at most six lines, the same cut Write makes.
    order[TBlankFields::PurposeField] = PurposeLinesOf(purpose).join(QStringLiteral("\r\n"));

    // Words from the file are kept even when empty; only an absent key makes them from the amount,
    // and a failure there leaves the field as it was.
    if (values.contains(WordsKey)) {
        order[3] = values.value(WordsKey);
    } else {
        try {
            order[3] = AmountTextToWords(order[5]);
        } catch (...) {
        }
    }
    // A line break in a value of one line (a lone CR) is a blank, as the writer makes it.
    for (int i = 0; i < TBlankFields::OrderFieldCount; ++i) {
        if (i != TBlankFields::PurposeField)
            order[i] = OneLine(order[i]);
    }

    // Keys the order has no field for (a payer's name on several lines, dates of the bank's marks, terms of a
    // letter of credit, ...): an empty one loses nothing, one with a value is said.
    static const QSet<QString> taken = [] {
        // Built once, on the first call: every key the order reads, plus the six numbered purpose
        // lines.
        QSet<QString> keys;
        for (const TKey &key : SingleKeys)
            keys.insert(Key(key.Key));
        for (const TKey &key : BudgetKeys)
            keys.insert(Key(key.Key));
        for (const char16_t *key : ReadKeys)
            keys.insert(Key(key));
        for (int i = 1; i <= PurposeLines; ++i)
            keys.insert(PurposeKey + QString::number(i));
        return keys;
    }();
    QStringList unread;
    for (auto at = values.cbegin(); at != values.cend(); ++at) {
        // A key holding only blanks loses nothing and is not counted.
        if (!taken.contains(at.key()) && !at.value().trimmed().isEmpty())
            unread.append(at.key());
    }
    if (!unread.isEmpty() && notes) {
        // Sorted so that which keys get named does not depend on hash order.
        unread.sort();
        QStringList named;
        // At most five keys are named, while the count covers all of them, and "…" marks that
        // there are more.
        for (qsizetype i = 0; i < std::min<qsizetype>(unread.size(), NamedUnread); ++i)
            named.append(Quoted(unread.at(i), 40));
        notes->append(QStringLiteral("В платежном поручении № %1 ключей, для которых в бланке нет поля, "
                                     "пропущено: %2 (%3%4).")
                          .arg(order[0], QString::number(unread.size()), named.join(QStringLiteral(", ")),
                               unread.size() > NamedUnread ? QStringLiteral(", …") : QString()));
    }

    // Every field, the purpose included, must fit the code page Write encodes with; the first
    // character that does not fit stops the load.
    for (const QString &text : order) {
        const qsizetype bad = TCodePage::FirstUnencodable(text);
        // The message quotes the whole character, which is two code units when it starts with a
        // high surrogate.
        if (bad >= 0)
            throw Exception(
                QStringLiteral("В платежном поручении № %1 есть символ %2, которого нет в кодировке "
                               "Windows-1251: поручение не загружено.")
                    .arg(order[0], Quoted(text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1))));
    }
    return order;
}
