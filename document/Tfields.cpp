/*
 * Addresses a payment order's 34 fields by index over one of three backings, and prints the order.
 * An order built over window controls reads and writes them by control kind. One built over a text
 * array reads and writes the texts. The ten current edition fields go either to their own line
 * edits or to a separate text array the caller keeps. GetFieldText and SetFieldText are the one
 * path by which ClearFields, FillForm and callers reach these backings. PrintBlank picks the
 * form's edition, fills the form, then prints or previews it, and turns any exception into a
 * message to the user.
 */
#include "document/Tfields.h"

#include "input/Datetext.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tmaskedit.h"
#include "platform/Tmemo.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "print/Blank_print.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

TBlankFields::TBlankFields(const QList<QWidget *> &fields, TCurrentTexts *current) : FCurrent(current)
{
    if (fields.size() != FieldCount && fields.size() != OrderFieldCount)
        throw Exception(QStringLiteral("Бланк должен состоять из %1 или %2 полей, передано %3.")
                            .arg(FieldCount)
                            .arg(OrderFieldCount)
                            .arg(fields.size()));
    // Each of the first 24 must be one of the three control kinds that GetFieldText and
    // SetFieldText handle.
    for (int i = 0; i < FieldCount; ++i) {
        QWidget *field = fields.at(i);
        if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field) &&
            !qobject_cast<QPlainTextEdit *>(field))
            throw Exception(QStringLiteral("Поле %1 бланка не является полем ввода.").arg(i));
        Fields[i] = field;
    }
    if (fields.size() == FieldCount)
        return;
    // The boxes are the current edition's fields: texts handed over beside them would be a second copy.
    FCurrent = nullptr;
    for (int i = FieldCount; i < OrderFieldCount; ++i) {
        if (!qobject_cast<QLineEdit *>(fields.at(i)))
            throw Exception(QStringLiteral("Поле %1 бланка не является полем ввода.").arg(i));
        // All ten boxes are stored. Other methods test CurrentFields[0] alone to tell this backing
        // from the others.
        CurrentFields[i - FieldCount] = fields.at(i);
    }
}

namespace {

// Every character of a multi-line box as typed or pasted, a line break for each new line. Its plain text
// would turn a no-break space into a blank.
QString MemoText(const QPlainTextEdit *memo)
{
    // A TMemo answers with its own Text. Other memos give raw text, whose paragraph and line
    // separators become LF.
    if (auto *pieces = qobject_cast<const TMemo *>(memo))
        return pieces->Text();
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SetMemoText(QPlainTextEdit *memo, const QString &text)
{
    if (auto *pieces = qobject_cast<TMemo *>(memo))
        pieces->SetText(text);
    else
        memo->setPlainText(text);
}

} // namespace

TBlankFields::TBlankFields(std::array<QString, FieldCount> &texts, TCurrentTexts *current)
    : FTexts(&texts), FCurrent(current)
{
}

TQRListForm::TEdition TBlankFields::Edition() const
{
    // A user's choice of the current edition wins even for an order with all ten fields empty.
    return PrintCurrent || HasCurrentFields() ? TQRListForm::TEdition::Current
                                              : TQRListForm::TEdition::Classic;
}

bool TBlankFields::HasCurrentFields() const
{
    // With boxes, any non-empty box counts and FCurrent is not consulted; the constructor cleared
    // it for this backing.
    if (CurrentFields[0]) {
        return std::any_of(CurrentFields.begin(), CurrentFields.end(),
                           [](QWidget *box) { return !qobject_cast<QLineEdit *>(box)->text().isEmpty(); });
    }
    if (!FCurrent)
        return false;
    return std::any_of(FCurrent->begin(), FCurrent->end(),
                       [](const QString &text) { return !text.isEmpty(); });
}

QWidget *TBlankFields::MessageParent() const
{
    return Fields[0] ? Fields[0]->window() : nullptr;
}

void TBlankFields::ClearFields()
{
    // The caller's current texts are emptied directly. The loop then clears every field through
    // SetFieldText, which also runs the widgets' change handlers.
    if (FCurrent)
        FCurrent->fill(QString());
    for (int i = 0; i < OrderFieldCount; ++i)
        SetFieldText(i, QString());
    // Set after the loop: the amount reads "0-0", and the date boxes get their separators as the
    // empty date.
    SetFieldText(AmountField, QStringLiteral("0-0"));
    SetFieldText(DateField, QStringLiteral("  .  .    "));
    SetFieldText(TermField, QStringLiteral("  .  .    "));
}

QString TBlankFields::GetFieldText(int index) const
{
    // Current field indexes are handled before the range check, so 24 to 33 are answered although
    // Fields holds only 24 entries.
    if (IsCurrentField(index)) {
        if (CurrentFields[0])
            return qobject_cast<QLineEdit *>(CurrentFields[index - FieldCount])->text();
        return FCurrent ? (*FCurrent)[index - FieldCount] : QString();
    }
    // Indexes below 0 or above 33 give the text "Error!" rather than throwing.
    if (index < 0 || index >= FieldCount)
        return QStringLiteral("Error!");
    if (FTexts)
        return (*FTexts)[index];
    QWidget *field = Fields[index];
    // A TMaskEdit is tested before the general line edit, so a date box answers with its Value().
    if (auto *date = qobject_cast<TMaskEdit *>(field))
        return date->Value();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    QString text = MemoText(qobject_cast<QPlainTextEdit *>(field));
    // A purpose typed as "a", a new line, then "b" comes back as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TBlankFields::SetFieldText(int index, const QString &text)
{
    if (IsCurrentField(index)) {
        // Fields of one line: a line break read from elsewhere is a blank, as in an exchange file's values.
        QString value = text;
        // CR LF is replaced first, so "a\r\nb" becomes "a b" with one blank, not two.
        value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (CurrentFields[0]) {
            auto *edit = qobject_cast<QLineEdit *>(CurrentFields[index - FieldCount]);
            edit->setText(value);
            edit->setCursorPosition(0);
        } else if (FCurrent) {
            (*FCurrent)[index - FieldCount] = value;
        }
        return;
    }
    if (index < 0 || index >= FieldCount)
        return;
    if (FTexts) {
        QString value = text;
        // Only the purpose is normalized here, with every break made CR LF. For example, "a\rb\nc"
        // becomes "a\r\nb\r\nc". CR LF is folded to LF first, so it is not doubled.
        if (index == PurposeField) {
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
        (*FTexts)[index] = value;
        return;
    }
    QWidget *field = Fields[index];
    // The change handlers run even when the text stays the same, as they would for a typed change.
    if (auto *date = qobject_cast<TMaskEdit *>(field)) {
        // The date box gets the text as it is, with no comparison against what it shows.
        date->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (edit->text() == text)
            emit edit->textChanged(text);
        else
            edit->setText(text);
        // A text set by the program shows from its start.
        edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->currentText() == text)
            emit combo->editTextChanged(text);
        else
            combo->setEditText(text);
    } else {
        // The memo is compared in LF form, so a CR LF text equal to what it shows only signals
        // again.
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        auto *memo = qobject_cast<QPlainTextEdit *>(field);
        if (MemoText(memo) == plain)
            emit memo->textChanged();
        else
            SetMemoText(memo, plain);
    }
}

QString TBlankFields::ReportTitle(const QString &number)
{
    return QStringLiteral("Платежное поручение № ") + number;
}

QString TBlankFields::VersionText()
{
    return TProductInfo::Title() + QLatin1Char(' ') + FloatToStr(TProductInfo::Version) +
           QStringLiteral(", ") + TProductInfo::SiteAddress();
}

void TBlankFields::FillForm(TQRListForm &form, const TPrintFont &font) const
{
    form.QuickReport.Font = font;
    for (int i = 0; i < OrderFieldCount; ++i) {
        // Null for a field the form has no box for, such as the ten current edition fields on the
        // classic form.
        TQRListForm::TMemo *memo = form.FieldMemo(i);
        if (!memo)
            continue;
        const QString text = GetFieldText(i);
        // An empty date box holds its separators; on paper it is an empty box.
        const bool noDate = (i == DateField || i == TermField) && IsEmptyDate(text);
        // Each line of the text becomes a memo line, so the purpose's CR LF breaks print as
        // separate lines.
        memo->Lines = noDate ? QStringList() : TQRListForm::SplitLines(text);
    }
    form.QRLabelVersion.Text = VersionText();
    // Field 0 is the order's number, so the job is named after it.
    form.QuickReport.Title = ReportTitle(GetFieldText(0));
}

bool TBlankFields::PrintBlank(bool preview, const TPrintFont &font, QPrinter *printer, int copies)
{
    try {
        // A form of its own for every run, gone when the run ends, however it ends.
        TQRListForm form(Edition());
        FillForm(form, font);
        if (preview) {
            form.Preview(MessageParent());
        } else if (printer) {
            form.Print(*printer, copies);
        } else {
            // An empty name is thrown as an Exception, which the handlers below turn into the
            // user's message.
            const QString name = TQRListForm::SystemPrinter();
            if (name.isEmpty())
                throw Exception(QStringLiteral("В системе не установлен ни один принтер."));
            QPrinter systemPrinter;
            systemPrinter.setOutputFormat(QPrinter::NativeFormat);
            systemPrinter.setPrinterName(name);
            form.Print(systemPrinter, copies);
        }
        return true;
    } catch (const Exception &e) {
        // Each handler only logs, and an unknown exception is not even logged. All three fall
        // through to the one message below, after the form is gone.
        qWarning("%s", qPrintable(e.Message()));
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
    }
    TDialogs::Instance().MessageBox(MessageParent(), QStringLiteral("Ошибка печати файла!"),
                                    QStringLiteral("Vexilo - Ошибка печати!"), TMsgIcon::Error,
                                    TMsgButton::Ok);
    return false;
}
