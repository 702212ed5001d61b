#include "document/Tclientbankexchange.h"

#include "input/Autosum.h"
#include "input/Bankchecks.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tdoscodepage.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString Signature = QStringLiteral("1CClientBankExchange");
const QString PaymentOrder = QStringLiteral("Платежное поручение");
const QString SectionDocument = QStringLiteral("СекцияДокумент");
const QString EndDocument = QStringLiteral("КонецДокумента");
const QString SectionAccount = QStringLiteral("СекцияРасчСчет");
const QString EndAccount = QStringLiteral("КонецРасчСчет");
const QString EndFile = QStringLiteral("КонецФайла");
const QString EncodingKey = QStringLiteral("Кодировка");
const QString WordsKey = QStringLiteral("СуммаПрописью");
const QString ReservedKey = QStringLiteral("РезервноеПоле");
const QString PurposeKey = QStringLiteral("НазначениеПлатежа");
// The keys the list of a file's orders shows.
const QStringList ListedKeys = {QStringLiteral("Номер"), QStringLiteral("Дата"), QStringLiteral("Сумма"),
                                QStringLiteral("Получатель1"), QStringLiteral("Получатель")};

// The format's purpose lines: six of them.
constexpr int PurposeLines = 6;
// No line of the format comes near this; a longer one is not the format.
constexpr qint64 MaxLine = 65536;
// How far the encoding is looked for: the header is a handful of lines.
constexpr int HeaderLines = 1000;

// The single-line fields and their keys, in the order they are written.
struct TKey
{
    int Field;
    const char16_t *Key;
};
constexpr TKey SingleKeys[] = {
    {4, u"ПлательщикИНН"},    {7, u"Плательщик1"},         {6, u"ПлательщикРасчСчет"},
    {10, u"ПлательщикБанк1"}, {8, u"ПлательщикБИК"},       {9, u"ПлательщикКорсчет"},
    {15, u"ПолучательСчет"},  {20, u"Получатель"},         {14, u"ПолучательИНН"},
    {20, u"Получатель1"},     {15, u"ПолучательРасчСчет"}, {13, u"ПолучательБанк1"},
    {11, u"ПолучательБИК"},   {12, u"ПолучательКорсчет"},  {2, u"ВидПлатежа"},
    {16, u"ВидОплаты"},       {18, u"КодНазПлатежа"},      {21, u"Код"},
};

QString Key(const char16_t *key)
{
    return QString::fromUtf16(key);
}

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

QString EmptyBoxDate()
{
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    return QStringLiteral("  ") + separator + QStringLiteral("  ") + separator + QStringLiteral("    ");
}

enum class TEncoding
{
    Windows,
    Dos,
    Utf8
};

// Whether the date of a box can go into the file: none, or a whole date as the format writes it.
bool Writable(const QString &exchangeDate)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    return exchangeDate.isEmpty() || (pattern.match(exchangeDate).hasMatch() &&
                                      QDate::fromString(exchangeDate, QStringLiteral("d.M.yyyy")).isValid());
}

QString Decode(const QByteArray &bytes, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Dos:
        return TDosCodePage::Decode(bytes);
    case TEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TEncoding::Windows:
        break;
    }
    return TCodePage::Decode(bytes);
}

// One line of the file without its end (CR LF or LF), or false at its end. A line longer than the
// format's lines and a NUL byte (a binary file) end the reading with a reason.
class TLineReader
{
public:
    explicit TLineReader(QFile &file) : FFile(file) {}

    bool Next(QByteArray &line)
    {
        if (FFile.atEnd())
            return false;
        Offset = FFile.pos();
        line = FFile.readLine(MaxLine);
        ++Number;
        if (line.size() >= MaxLine - 1 && !line.endsWith('\n')) {
            Error = QStringLiteral("строка %1 длиннее %2 байт").arg(Number).arg(MaxLine);
            return false;
        }
        if (line.contains('\0')) {
            Error = QStringLiteral("в строке %1 двоичные данные").arg(Number);
            return false;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return true;
    }

    qint64 Offset = 0;
    qint64 Number = 0;
    QString Error;

private:
    QFile &FFile;
};

} // namespace

QString TClientBankExchange::ExchangeAmount(const QString &amount)
{
    const std::optional<qint64> kopecks = AmountInKopecks(amount);
    if (!kopecks)
        return QString();
    return QStringLiteral("%1.%2").arg(*kopecks / 100).arg(*kopecks % 100, 2, 10, QLatin1Char('0'));
}

QString TClientBankExchange::ExchangeDate(const QString &boxDate)
{
    if (boxDate.size() != 10)
        return boxDate.trimmed();
    const QString day = boxDate.mid(0, 2).trimmed();
    const QString month = boxDate.mid(3, 2).trimmed();
    const QString year = boxDate.mid(6, 4).trimmed();
    if (day.isEmpty() && month.isEmpty() && year.isEmpty())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, QLatin1Char('0'))
        .arg(month, 2, QLatin1Char('0'))
        .arg(year);
}

QString TClientBankExchange::BoxDate(const QString &exchangeDate)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(exchangeDate);
    if (!match.hasMatch())
        return EmptyBoxDate();
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    return match.captured(1).rightJustified(2, QLatin1Char('0')) + separator +
           match.captured(2).rightJustified(2, QLatin1Char('0')) + separator + match.captured(3);
}

QByteArray TClientBankExchange::Write(const QList<TOrder> &orders, const QDateTime &created)
{
    QStringList lines;
    const auto add = [&lines](const QString &key, const QString &value) {
        lines.append(key + QLatin1Char('=') + OneLine(value));
    };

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
        const QString account = OneLine(order[6]);
        if (!account.isEmpty() && !accounts.contains(account))
            accounts.append(account);
    }
    if (!first.isValid())
        first = last = created.date();

    lines.append(Signature);
    add(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    add(EncodingKey, QStringLiteral("Windows"));
    add(QStringLiteral("Отправитель"),
        TProductInfo::Title() + QLatin1Char(' ') + QString::number(TProductInfo::Version));
    add(QStringLiteral("ДатаСоздания"), created.date().toString(QStringLiteral("dd.MM.yyyy")));
    add(QStringLiteral("ВремяСоздания"), created.time().toString(QStringLiteral("HH:mm:ss")));
    add(QStringLiteral("ДатаНачала"), first.toString(QStringLiteral("dd.MM.yyyy")));
    add(QStringLiteral("ДатаКонца"), last.toString(QStringLiteral("dd.MM.yyyy")));
    for (const QString &account : accounts)
        add(QStringLiteral("РасчСчет"), account);
    add(QStringLiteral("Документ"), PaymentOrder);

    for (const TOrder &order : orders) {
        const QString amount = ExchangeAmount(order[TBlankFields::AmountField]);
        if (amount.isEmpty())
            throw Exception(QStringLiteral("Сумма «%1» платежного поручения № %2 не читается как сумма.")
                                .arg(order[TBlankFields::AmountField], order[0]));
        // A date with a part left blank, or no date at all, has no form in the file ("05.00.0000").
        if (!Writable(ExchangeDate(order[TBlankFields::DateField])))
            throw Exception(QStringLiteral("Дата «%1» платежного поручения № %2 не читается как дата.")
                                .arg(order[TBlankFields::DateField], order[0]));
        if (!Writable(ExchangeDate(order[TBlankFields::TermField])))
            throw Exception(
                QStringLiteral("Срок платежа «%1» платежного поручения № %2 не читается как дата.")
                    .arg(order[TBlankFields::TermField], order[0]));
        add(SectionDocument, PaymentOrder);
        add(QStringLiteral("Номер"), order[0]);
        add(QStringLiteral("Дата"), ExchangeDate(order[TBlankFields::DateField]));
        add(QStringLiteral("Сумма"), amount);
        add(QStringLiteral("ПлательщикСчет"), order[6]);
        add(QStringLiteral("Плательщик"), order[7]);
        for (const TKey &key : SingleKeys)
            add(Key(key.Key), order[key.Field]);
        add(QStringLiteral("СрокПлатежа"), ExchangeDate(order[TBlankFields::TermField]));
        add(QStringLiteral("Очередность"), order[19]);
        const QStringList purpose = PurposeLinesOf(order[TBlankFields::PurposeField]);
        add(PurposeKey, purpose.join(QLatin1Char(' ')));
        if (purpose.size() > 1) {
            for (int i = 0; i < purpose.size(); ++i)
                add(PurposeKey + QString::number(i + 1), purpose.at(i));
        }
        QString words;
        try {
            words = AmountTextToWords(order[TBlankFields::AmountField]);
        } catch (...) {
        }
        if (order[TBlankFields::AmountInWordsField] != words)
            add(WordsKey, order[TBlankFields::AmountInWordsField]);
        if (!order[22].isEmpty())
            add(ReservedKey, order[22]);
        lines.append(EndDocument);
    }
    lines.append(EndFile);
    return TCodePage::Encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TClientBankExchange::TClientBankExchange(const QString &path) : FPath(path) {}

bool TClientBankExchange::Scan()
{
    FOrders.clear();
    FSkipped = 0;
    FError.clear();
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly)) {
        FError = QStringLiteral("Файл не открывается: %1.").arg(file.errorString());
        return false;
    }
    if (file.size() == 0) {
        FError = QStringLiteral("Файл пуст.");
        return false;
    }
    const QString notFormat = QStringLiteral("Файл не в формате обмена с 1С (1CClientBankExchange): %1.");

    TLineReader reader(file);
    QByteArray line;
    if (!reader.Next(line)) {
        FError = notFormat.arg(reader.Error.isEmpty() ? QStringLiteral("нет первой строки") : reader.Error);
        return false;
    }
    TEncoding encoding = TEncoding::Windows;
    bool decided = false;
    if (line.startsWith("\xEF\xBB\xBF")) {
        line.remove(0, 3);
        encoding = TEncoding::Utf8;
        decided = true;
    }
    if (QString::fromLatin1(line).trimmed() != Signature) {
        FError = notFormat.arg(QStringLiteral("первая строка не «1CClientBankExchange»"));
        return false;
    }
    const qint64 body = file.pos();

    // The encoding: what the bytes of the key "Кодировка" are written in says UTF-8; its value, Windows
    // or DOS, says the rest. Without the key, the first key that reads in one of them decides.
    const TEncoding all[] = {TEncoding::Utf8, TEncoding::Windows, TEncoding::Dos};
    for (int n = 0; !decided && n < HeaderLines && reader.Next(line); ++n) {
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
    FEncoding = encoding == TEncoding::Utf8  ? QStringLiteral("UTF-8")
                : encoding == TEncoding::Dos ? QStringLiteral("DOS")
                                             : QStringLiteral("Windows");

    file.seek(body);
    reader.Number = 1;
    reader.Error.clear();
    bool inDocument = false;
    bool inAccount = false;
    bool ended = false;
    TEntry entry;
    QHash<QString, QString> listed;
    QString kind;
    qint64 documentLine = 0;
    while (reader.Next(line)) {
        if (line.isEmpty())
            continue;
        const QString text = Decode(line, encoding);
        const qsizetype at = text.indexOf(QLatin1Char('='));
        const QString key = (at < 0 ? text : text.left(at)).trimmed();
        const QString value = at < 0 ? QString() : text.mid(at + 1);
        if (at < 0 && key == SectionAccount && !inDocument && !inAccount) {
            documentLine = reader.Number;
            inAccount = true;
            continue;
        }
        if (at < 0) {
            if (key == EndDocument && inDocument) {
                inDocument = false;
                if (kind == PaymentOrder) {
                    entry.Number = listed.value(QStringLiteral("Номер"));
                    entry.Date = listed.value(QStringLiteral("Дата"));
                    entry.Amount = listed.value(QStringLiteral("Сумма"));
                    entry.Payee = listed.value(QStringLiteral("Получатель1"));
                    if (entry.Payee.isEmpty())
                        entry.Payee = listed.value(QStringLiteral("Получатель"));
                    FOrders.append(entry);
                } else
                    ++FSkipped;
            } else if (key == EndAccount && inAccount) {
                inAccount = false;
            } else if (key == EndFile && !inDocument && !inAccount) {
                ended = true;
                break;
            } else {
                FError = notFormat.arg(QStringLiteral("строка %1 «%2» не на своем месте или не вида "
                                                      "«Ключ=Значение»")
                                           .arg(reader.Number)
                                           .arg(text.left(40)));
                return false;
            }
            continue;
        }
        if (key == SectionDocument || key == SectionAccount) {
            if (inDocument || inAccount) {
                FError =
                    QStringLiteral("Файл поврежден: раздел, начатый в строке %1, не закончен до строки %2.")
                        .arg(documentLine)
                        .arg(reader.Number);
                return false;
            }
            documentLine = reader.Number;
            if (key == SectionAccount) {
                inAccount = true;
                continue;
            }
            inDocument = true;
            kind = value.trimmed();
            entry = TEntry();
            listed.clear();
            entry.Offset = reader.Offset;
            entry.Line = reader.Number;
            continue;
        }
        if (!inDocument || kind != PaymentOrder)
            continue;
        // The list shows what ReadOrder fills: a key's first value, the payee of "Получатель1" or else of
        // "Получатель".
        if (!listed.contains(key) && ListedKeys.contains(key))
            listed.insert(key, value);
    }
    if (!reader.Error.isEmpty()) {
        FError = notFormat.arg(reader.Error);
        FOrders.clear();
        return false;
    }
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

TClientBankExchange::TOrder TClientBankExchange::ReadOrder(int index) const
{
    if (index < 0 || index >= FOrders.size())
        throw Exception(QStringLiteral("В файле нет платежного поручения %1.").arg(index + 1));
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(FOrders.at(index).Offset))
        throw Exception(QStringLiteral("Файл не открывается: %1.").arg(file.errorString()));
    const TEncoding encoding = FEncoding == QLatin1String("UTF-8") ? TEncoding::Utf8
                               : FEncoding == QLatin1String("DOS") ? TEncoding::Dos
                                                                   : TEncoding::Windows;
    TLineReader reader(file);
    QByteArray line;
    QHash<QString, QString> values;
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
        if (at < 0) {
            ended = key == EndDocument;
            if (ended || !key.isEmpty())
                break;
            continue;
        }
        if (!values.contains(key))
            values.insert(key, text.mid(at + 1));
    }
    if (!ended)
        throw Exception(QStringLiteral("Файл изменился после того, как был прочитан: откройте его снова."));

    const auto value = [&values](const QString &key) { return values.value(key); };
    const auto either = [&values](const QString &key, const QString &other) {
        const QString first = values.value(key);
        return first.isEmpty() ? values.value(other) : first;
    };
    const auto bank = [&values](const QString &name, const QString &city) {
        const QString first = values.value(name);
        const QString second = values.value(city).trimmed();
        return second.isEmpty() ? first : first + QLatin1Char(' ') + second;
    };

    TOrder order;
    order[0] = value(QStringLiteral("Номер"));
    order[1] = BoxDate(value(QStringLiteral("Дата")));
    order[2] = value(QStringLiteral("ВидПлатежа"));
    order[4] = value(QStringLiteral("ПлательщикИНН"));
    static const QRegularExpression amountPattern(QStringLiteral("^\\s*(\\d{1,15})(?:\\.(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch amount = amountPattern.match(value(QStringLiteral("Сумма")));
    if (!amount.hasMatch())
        throw Exception(QStringLiteral("Сумма «%1» платежного поручения № %2 не читается как сумма.")
                            .arg(value(QStringLiteral("Сумма")), order[0]));
    order[5] = amount.captured(1) + QLatin1Char('-') + amount.captured(2).leftJustified(2, QLatin1Char('0'));
    order[6] = either(QStringLiteral("ПлательщикСчет"), QStringLiteral("ПлательщикРасчСчет"));
    order[7] = either(QStringLiteral("Плательщик1"), QStringLiteral("Плательщик"));
    order[8] = value(QStringLiteral("ПлательщикБИК"));
    order[9] = value(QStringLiteral("ПлательщикКорсчет"));
    order[10] = bank(QStringLiteral("ПлательщикБанк1"), QStringLiteral("ПлательщикБанк2"));
    order[11] = value(QStringLiteral("ПолучательБИК"));
    order[12] = value(QStringLiteral("ПолучательКорсчет"));
    order[13] = bank(QStringLiteral("ПолучательБанк1"), QStringLiteral("ПолучательБанк2"));
    order[14] = value(QStringLiteral("ПолучательИНН"));
    order[15] = either(QStringLiteral("ПолучательСчет"), QStringLiteral("ПолучательРасчСчет"));
    order[16] = value(QStringLiteral("ВидОплаты"));
    order[17] = BoxDate(value(QStringLiteral("СрокПлатежа")));
    order[18] = value(QStringLiteral("КодНазПлатежа"));
    order[19] = value(QStringLiteral("Очередность"));
    order[20] = either(QStringLiteral("Получатель1"), QStringLiteral("Получатель"));
    order[21] = value(QStringLiteral("Код"));
    order[22] = value(ReservedKey);

    // The purpose's lines when they are the purpose cut at its line breaks; otherwise the purpose itself.
    QStringList lines;
    int last = 0;
    for (int i = 1; i <= PurposeLines; ++i) {
        if (values.contains(PurposeKey + QString::number(i)))
            last = i;
    }
    for (int i = 1; i <= last; ++i)
        lines.append(values.value(PurposeKey + QString::number(i)));
    const QString whole = values.value(PurposeKey);
    order[23] = last > 0 && (!values.contains(PurposeKey) || lines.join(QLatin1Char(' ')) == whole)
                    ? lines.join(QStringLiteral("\r\n"))
                    : whole;

    if (values.contains(WordsKey)) {
        order[3] = values.value(WordsKey);
    } else {
        try {
            order[3] = AmountTextToWords(order[5]);
        } catch (...) {
        }
    }

    for (const QString &text : order) {
        const qsizetype bad = TCodePage::FirstUnencodable(text);
        if (bad >= 0)
            throw Exception(
                QStringLiteral("В платежном поручении № %1 есть символ «%2», которого нет в кодировке "
                               "Windows-1251: поручение не загружено.")
                    .arg(order[0], text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1)));
    }
    return order;
}
