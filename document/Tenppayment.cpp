/*
 * Builds the single tax payment's values from up to three profile files and writes them into an
 * order. Load adds the built-in resource, the installed file and the user's file in that order.
 * AddLayer reads each file into a copy of the values gathered so far, and ReadLayer checks every
 * line of it. A layer replaces earlier values only when it reads through without a problem;
 * otherwise it is named in the warnings and left out. The key table ties each file key to an order
 * field and a check of its value, and Value and Fill both look keys up through it.
 */
#include "document/Tenppayment.h"

#include "input/Bankchecks.h"
#include "input/Taxchecks.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tquote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

static void InitEnpResource()
{
    // The resource is compiled into a static library: nothing would pull it into the program otherwise.
    static const bool done = [] {
        Q_INIT_RESOURCE(Tenppayment);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const QString Section = QStringLiteral("ЕНП");
// A user's file is a few lines; anything larger is not one.
constexpr qint64 MaxFileSize = 64 * 1024;

// Empty when text is exactly count characters, all ASCII digits; otherwise a sentence naming what.
// For example, an account of 19 digits gives "счет состоит из 20 цифр".
QString Digits(const QString &text, int count, const QString &what)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (text.size() == count && digits.match(text).hasMatch())
        return {};
    return QStringLiteral("%1 состоит из %2 цифр").arg(what).arg(count);
}

// Names of the payee and its bank take any text: the emptiness and code page tests in ReadLayer
// are the only ones they get.
QString CheckName(const QString &)
{
    return {};
}

QString CheckAccount(const QString &text)
{
    return Digits(text, 20, QStringLiteral("счет"));
}

QString CheckOperation(const QString &text)
{
    return Digits(text, 2, QStringLiteral("вид операции"));
}

QString CheckPriority(const QString &text)
{
    static const QRegularExpression priority(QStringLiteral("^[1-5]$"));
    // Exactly one character from 1 to 5: "05" and "6" both fail.
    return priority.match(text).hasMatch() ? QString() : QStringLiteral("очередность - цифра от 1 до 5");
}

QString CheckStatus(const QString &text)
{
    return CheckPayerStatus(text);
}
QString CheckBasisCode(const QString &text)
{
    return CheckBasis(text);
}

struct TKey
{
    const char16_t *Name;
    int Field;
    QString (*Check)(const QString &);
};

// Each key of the file, the order's field it fills and the check of its value.
const TKey Keys[] = {
    {u"Получатель", 20, CheckName},
    {u"ИНН", 14, CheckInn},
    {u"КПП", TBlankFields::PayeeKppField, CheckKpp},
    {u"Счет", 15, CheckAccount},
    {u"Банк", 13, CheckName},
    {u"БИК", 11, CheckBik},
    {u"КоррСчет", 12, CheckAccount},
    {u"Статус", TBlankFields::StatusField, CheckStatus},
    {u"КБК", TBlankFields::KbkField, CheckKbk},
    {u"КПППлательщика", TBlankFields::PayerKppField, CheckKpp},
    {u"ОКТМО", TBlankFields::OktmoField, CheckOktmo},
    {u"Основание", TBlankFields::BasisField, CheckBasisCode},
    {u"Период", TBlankFields::PeriodField, CheckPeriod},
    {u"НомерДокумента", TBlankFields::DocNumberField, CheckDocNumber},
    {u"ДатаДокумента", TBlankFields::DocDateField, CheckDocDate},
    {u"ВидОперации", 16, CheckOperation},
    {u"Очередность", 19, CheckPriority},
    {u"Код", 21, CheckUin},
};

// Fields that a payment to the budget by a company leaves empty: "Наз. пл." is for payments to persons,
// field 23 is reserved, 110 is for payments from budget funds.
const int ClearedFields[] = {18, 22, TBlankFields::PaymentTypeField};

// Searches the table in order, ignoring letter case, so "инн" and "ИНН" find the same entry; null
// for a name the table lacks.
const TKey *KeyNamed(const QString &name)
{
    for (const TKey &key : Keys) {
        if (name.compare(QString::fromUtf16(key.Name), Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

// UTF-8 when the bytes are that (a file in code page 1251 with Russian letters practically never is),
// code page 1251 otherwise.
QString DecodeText(QByteArray bytes)
{
    // A UTF-8 byte order mark settles the encoding and is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless, so hasError speaks for this one call only; any invalid sequence sends the whole
    // file to code page 1251.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? TCodePage::Decode(bytes) : text;
}

} // namespace

TEnpPayment TEnpPayment::Load()
{
    return Load(InstalledFileName(), UserFileName());
}

TEnpPayment TEnpPayment::Load(const QString &installedFile, const QString &userFile)
{
    TEnpPayment payment;
    // The built-in defaults are not optional, so a missing or bad resource becomes a warning.
    // Absent installed or user files are silently no layer. Later layers override earlier ones key
    // by key.
    payment.AddLayer(BuiltInFileName(), false);
    payment.AddLayer(installedFile, true);
    payment.AddLayer(userFile, true);
    return payment;
}

QString TEnpPayment::UserFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vexilo/enp.ini");
}

QString TEnpPayment::InstalledFileName()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/vexilo/enp.ini"));
}

QString TEnpPayment::BuiltInFileName()
{
    InitEnpResource();
    return QStringLiteral(":/vexilo/enp.ini");
}

QString TEnpPayment::Value(const QString &key) const
{
    const TKey *known = KeyNamed(key);
    // The table's own spelling is the hash key, so a key asked in any letter case finds the stored
    // value.
    return known ? FValues.value(QString::fromUtf16(known->Name)) : QString();
}

void TEnpPayment::AddLayer(const QString &fileName, bool optional)
{
    if (fileName.isEmpty() || (optional && !QFileInfo::exists(fileName)))
        return;
    QString problem;
    // A copy, because ReadLayer may insert some keys and then fail; only a read that ends without
    // a problem is assigned back.
    QHash<QString, QString> values = FValues;
    QFile file(fileName);
    // Checked by name before the file is opened, so an oversized file is never read.
    if (QFileInfo(fileName).size() > MaxFileSize)
        problem = QStringLiteral("файл больше %1 КБ").arg(MaxFileSize / 1024);
    else if (!file.open(QIODevice::ReadOnly))
        problem = QStringLiteral("файл не читается (%1)").arg(file.errorString());
    else
        problem = ReadLayer(file.readAll(), values);
    if (problem.isEmpty()) {
        FValues = values;
        return;
    }
    FWarnings += QStringLiteral("Реквизиты ЕНП из файла %1 не взяты: %2. Поручение заполняется без них.")
                     .arg(Quoted(QDir::toNativeSeparators(fileName), 200), problem);
}

QString TEnpPayment::ReadLayer(const QByteArray &bytes, QHash<QString, QString> &values)
{
    // Any of CR LF, CR or LF ends a line, so the line numbers in messages count lines as an editor
    // shows them.
    const QStringList lines = DecodeText(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    bool inSection = false;
    bool sectionFound = false;
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QString where = QStringLiteral("строка %1").arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return where + QStringLiteral(": нет «]» в конце названия раздела");
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // Only [ЕНП], in any letter case, turns key reading on. A later section of another
            // name turns it off, and a second [ЕНП] turns it on again.
            inSection = name.compare(Section, Qt::CaseInsensitive) == 0;
            sectionFound = sectionFound || inSection;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // This test comes before the section test, so a line without "=" makes the layer unusable
        // even outside [ЕНП].
        if (equals < 0)
            return where + QStringLiteral(": ожидалось «ключ=значение», а не %1").arg(Quoted(line));
        // Other sections are not ours to judge.
        if (!inSection)
            continue;
        const QString name = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // As the Windows profile functions read it: one pair of quotes around a value is not part of it.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const TKey *key = KeyNamed(name);
        // An unknown key inside the section rejects the whole layer, not just that line.
        if (!key)
            return where + QStringLiteral(": неизвестный ключ %1").arg(Quoted(name));
        const QString keyName = QString::fromUtf16(key->Name);
        // The first of two equal keys counts, as with the Windows profile functions.
        if (seen.contains(keyName))
            continue;
        seen.insert(keyName);
        QString reason;
        // An empty value is refused, so a layer cannot blank a key that an earlier layer set.
        if (value.isEmpty())
            reason = QStringLiteral("значение пусто");
        else if (!TCodePage::CanEncode(value))
            reason = QStringLiteral("знак %1 не сохранится в документе")
                         .arg(Quoted(QString(value.at(TCodePage::FirstUnencodable(value)))));
        else
            reason = key->Check(value);
        if (!reason.isEmpty())
            return QStringLiteral("%1, %2 %3: %4").arg(where, keyName, Quoted(value), reason);
        values.insert(keyName, value);
    }
    // Keys only in other sections, or no section at all, reject the file even when every line is
    // well formed.
    if (!sectionFound)
        return QStringLiteral("в файле нет раздела [%1]").arg(Section);
    return {};
}

void TEnpPayment::Fill(TBlankFields &fields) const
{
    // The status first: an order that cannot hold it is left untouched.
    fields.SetFieldText(TBlankFields::StatusField, Value(QStringLiteral("Статус")));
    // Tested after the status is set, so this is true only when the order has somewhere to keep
    // the ten fields and one of them is not empty. An order without such holders throws before any
    // other field changes.
    if (!fields.HasCurrentFields())
        throw Exception(
            QStringLiteral("Поручение без полей 101-110 не может быть единым налоговым платежом."));
    // Every table key is written, and a key no layer holds writes an empty text, so no payee or
    // code of an earlier order remains.
    for (const TKey &key : Keys)
        fields.SetFieldText(key.Field, FValues.value(QString::fromUtf16(key.Name)));
    // Cleared after the keys are written, so these fields end empty whatever the values hold.
    for (int field : ClearedFields)
        fields.SetFieldText(field, QString());
}
