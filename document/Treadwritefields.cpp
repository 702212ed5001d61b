#include "document/Treadwritefields.h"

#include "document/Tblankfieldsupdate.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tinifile.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"

#include <QWidget>

namespace {

const QString IdSection = QStringLiteral("ID");
const QString VersionSection = QStringLiteral("Version");
const QString ValuesSection = QStringLiteral("Values");
const QString Mark = QStringLiteral("Vexilo");
// Where the purpose's line breaks stood; files of older versions ignore this key.
const QString PurposeBreaksKey = QStringLiteral("23.LineBreaks");

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The version is written with the decimal separator of whoever saved the document: "1,61" from a Russian
// locale, "1.61" from another. Either reads, whatever the separator here.
double ReadVersion(const QString &text)
{
    double version = 0;
    if (TryStrToFloat(text, version))
        return version;
    const QChar own = TRegionalSettings::Instance().DecimalSeparator();
    for (const QChar other : {QLatin1Char(','), QLatin1Char('.')}) {
        if (other != own && text.count(other) == 1 && !text.contains(own) &&
            TryStrToFloat(QString(text).replace(other, own), version))
            return version;
    }
    return 0;
}

} // namespace

const QString TReadWriteFields::CurrentSection = QStringLiteral("CurrentEdition");

QString TReadWriteFields::CurrentKey(int index)
{
    switch (index) {
    case PayerKppField:
        return QStringLiteral("102");
    case PayeeKppField:
        return QStringLiteral("103");
    case StatusField:
        return QStringLiteral("101");
    default:
        return QString::number(104 + index - KbkField);
    }
}

TReadWriteFields::TReadWriteFields(const QList<QWidget *> &fields, const QString &path,
                                   TCurrentTexts *current)
    : TBlankFields(fields, current), FVersion(TProductInfo::Version)
{
    if (!path.isEmpty())
        FIniFile = std::make_unique<TIniFile>(path);
}

TReadWriteFields::TReadWriteFields(std::array<QString, FieldCount> &texts, const QString &path,
                                   TCurrentTexts *current)
    : TBlankFields(texts, current), FVersion(TProductInfo::Version)
{
    if (!path.isEmpty())
        FIniFile = std::make_unique<TIniFile>(path);
}

TReadWriteFields::~TReadWriteFields() = default;

QString TReadWriteFields::EncodeValue(const QString &text)
{
    // Reading drops blanks at the ends and one pair of enclosing quotes: such a text gets a pair more.
    const bool blankEnds = !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()));
    const bool enclosed = text.size() >= 2 &&
                          (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
                          text.back() == text.front();
    return blankEnds || enclosed ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString TReadWriteFields::JoinLines(const QString &text, QString *breaks)
{
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    const QString joined = lines.join(QLatin1Char(' '));
    QStringList positions;
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        at += lines.at(i).size();
        positions << QString::number(at);
        ++at;
    }
    if (breaks)
        *breaks = positions.isEmpty()
                      ? QString()
                      : QString::number(joined.size()) + QLatin1Char(':') + positions.join(QLatin1Char(','));
    return joined;
}

QString TReadWriteFields::SplitLines(const QString &joined, const QString &breaks)
{
    // "length:position,position": each position is a blank that stands for a line break. Anything that
    // does not fit the text (another program changed it since) leaves the text on one line.
    const qsizetype colon = breaks.indexOf(QLatin1Char(':'));
    bool ok = colon > 0;
    if (!ok || breaks.left(colon).toLongLong(&ok) != joined.size() || !ok)
        return joined;
    QList<qsizetype> positions;
    for (const QString &item : breaks.mid(colon + 1).split(QLatin1Char(','))) {
        const qsizetype position = item.toLongLong(&ok);
        if (!ok || position < 0 || position >= joined.size() || joined.at(position) != QLatin1Char(' ') ||
            (!positions.isEmpty() && position <= positions.back()))
            return joined;
        positions << position;
    }
    // One pass: a purpose of many lines costs no more than its length.
    QString text;
    text.reserve(joined.size() + positions.size());
    qsizetype from = 0;
    for (const qsizetype position : positions) {
        text += QStringView(joined).mid(from, position - from);
        text += QStringLiteral("\r\n");
        from = position + 1;
    }
    text += QStringView(joined).mid(from);
    return text;
}

QString TReadWriteFields::ReadValue(int index)
{
    // Values are read whole: a long purpose is never cut without a word.
    return FIniFile->ReadString(ValuesSection, QString::number(index), QString(), nullptr, -1);
}

bool TReadWriteFields::ReadFields()
{
    if (!FIniFile)
        return false;
    const QString mark = FIniFile->ReadString(IdSection, QStringLiteral("ID"), QString());
    const double version =
        ReadVersion(FIniFile->ReadString(VersionSection, QStringLiteral("Version"), QString()));

    TDialogs &dialogs = TDialogs::Instance();
    if (mark != Mark) {
        dialogs.MessageBox(
            MessageParent(), QStringLiteral("Данный файл не является файлом формата программы Vexilo."),
            QStringLiteral("Vexilo - Неправильный формат файла!"), TMsgIcon::Error, TMsgButton::Ok);
        return false;
    }
    try {
        QStringList values;
        TBlankFieldsUpdate update(version, *FIniFile, values);
        if (update.NeedsUpdate()) {
            const TMsgButton answer = dialogs.MessageBox(
                MessageParent(),
                QStringLiteral(
                    "Данный файл возможно сохранен в более раннем формате программы Vexilo, формат "
                    "которого не совместим с текущей версией. Выполнить автоматическое преобразование в "
                    "новый формат?"),
                QStringLiteral("Vexilo - Выполнить преобразование?"), TMsgIcon::Warning,
                TMsgButton::Yes | TMsgButton::No);
            if (answer != TMsgButton::Yes)
                return false;
            if (!update.Update())
                dialogs.MessageBox(MessageParent(),
                                   QStringLiteral("Ошибка преобразования формата. Попробуйте выполнить "
                                                  "преобразование снова или создайте файл заново."),
                                   QStringLiteral("Vexilo - Ошибка преобразования формата!"), TMsgIcon::Error,
                                   TMsgButton::Ok);
        } else {
            for (int i = 0; i < FieldCount; ++i)
                values.append(ReadValue(i));
        }
        // Read whole like the values: the breaks of a purpose of some hundred lines pass 2047 characters.
        if (values.size() > PurposeField)
            values[PurposeField] =
                SplitLines(values.at(PurposeField),
                           FIniFile->ReadString(ValuesSection, PurposeBreaksKey, QString(), nullptr, -1));
        // Read before any field is set: a refused file changes nothing.
        QStringList current;
        for (int i = FieldCount; i < OrderFieldCount; ++i)
            current.append(FIniFile->ReadString(CurrentSection, CurrentKey(i), QString(), nullptr, -1));
        for (int i = 0; i < values.size() && i < FieldCount; ++i)
            SetFieldText(i, values.at(i));
        for (int i = FieldCount; i < OrderFieldCount; ++i)
            SetFieldText(i, current.at(i - FieldCount));
        return true;
    } catch (...) {
        return false;
    }
}

bool TReadWriteFields::WriteFields()
{
    FWriteError.clear();
    if (!FIniFile) {
        FWriteError = QStringLiteral("Не указано имя файла.");
        return false;
    }
    try {
        // One batch: the file on disk is the old one or the new one, never a mix.
        FIniFile->BeginUpdate();
        FIniFile->WriteString(IdSection, QStringLiteral("ID"), Mark);
        FIniFile->WriteString(VersionSection, QStringLiteral("Version"), FloatToStr(FVersion));
        for (int i = 0; i < FieldCount; ++i) {
            QString text = GetFieldText(i);
            if (i == PurposeField) {
                QString breaks;
                text = JoinLines(text, &breaks);
                FIniFile->WriteString(ValuesSection, QString::number(i), EncodeValue(text));
                if (!breaks.isEmpty() || FIniFile->ValueExists(ValuesSection, PurposeBreaksKey))
                    FIniFile->WriteString(ValuesSection, PurposeBreaksKey, breaks);
            } else {
                FIniFile->WriteString(ValuesSection, QString::number(i), EncodeValue(text));
            }
        }
        // A classic order leaves the file as the older program writes it; a section the file already has is
        // kept up to date, emptied values included. A caller that holds no such fields leaves the section be.
        if (HoldsCurrentFields() && (HasCurrentFields() || FIniFile->SectionExists(CurrentSection))) {
            // In the order of the form's numbers, 101 to 110.
            for (const int i : {StatusField, PayerKppField, PayeeKppField, KbkField, OktmoField, BasisField,
                                PeriodField, DocNumberField, DocDateField, PaymentTypeField})
                FIniFile->WriteString(CurrentSection, CurrentKey(i), EncodeValue(GetFieldText(i)));
        }
        FIniFile->EndUpdate();
        return true;
    } catch (const Exception &e) {
        FWriteError = e.Message();
    } catch (const std::exception &e) {
        FWriteError = QString::fromLocal8Bit(e.what());
    }
    // A batch left open is dropped with the file object: nothing of it reaches the disk.
    FIniFile.reset();
    return false;
}
