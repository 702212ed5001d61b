#include "document/Tfields.h"

#include "platform/Exception.h"
#include "platform/Tmaskedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TBlankFields::TBlankFields(const QList<QWidget *> &fields)
{
    if (fields.size() != FieldCount)
        throw Exception(QStringLiteral("Бланк должен состоять из %1 полей, передано %2.")
                            .arg(FieldCount)
                            .arg(fields.size()));
    for (int i = 0; i < FieldCount; ++i) {
        QWidget *field = fields.at(i);
        if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field) &&
            !qobject_cast<QPlainTextEdit *>(field))
            throw Exception(QStringLiteral("Поле %1 бланка не является полем ввода.").arg(i));
        Fields[i] = field;
    }
}

void TBlankFields::ClearFields()
{
    for (int i = 0; i < FieldCount; ++i)
        SetFieldText(i, QString());
    SetFieldText(AmountField, QStringLiteral("0-0"));
    SetFieldText(DateField, QStringLiteral("  .  .    "));
    SetFieldText(TermField, QStringLiteral("  .  .    "));
}

QString TBlankFields::GetFieldText(int index) const
{
    if (index < 0 || index >= FieldCount)
        return QStringLiteral("Error!");
    QWidget *field = Fields[index];
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    QString text = qobject_cast<QPlainTextEdit *>(field)->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TBlankFields::SetFieldText(int index, const QString &text)
{
    if (index < 0 || index >= FieldCount)
        return;
    QWidget *field = Fields[index];
    // The change handlers run even when the text stays the same, as they would for a typed change.
    if (auto *date = qobject_cast<TMaskEdit *>(field)) {
        date->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (edit->text() == text)
            emit edit->textChanged(text);
        else
            edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->currentText() == text)
            emit combo->editTextChanged(text);
        else
            combo->setEditText(text);
    } else {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        auto *memo = qobject_cast<QPlainTextEdit *>(field);
        if (memo->toPlainText() == plain)
            emit memo->textChanged();
        else
            memo->setPlainText(plain);
    }
}
