#pragma once

#include <QList>
#include <QString>
#include <array>

class QPrinter;
class QWidget;
class TQRListForm;
struct TPrintFont;

// The payment order: the 24 input controls of the main window, in field order. The controls are the
// document; this list only addresses them by index, and owns nothing.
class TBlankFields
{
public:
    static constexpr int FieldCount = 24;
    static constexpr int AmountInWordsField = 3;
    static constexpr int AmountField = 5;
    static constexpr int DateField = 1;
    static constexpr int TermField = 17;
    static constexpr int PurposeField = 23;

    // The window hands over its 24 field controls in field order. Throws Exception for a list of
    // another length or a control that is not a line edit, combo box or plain text edit.
    explicit TBlankFields(const QList<QWidget *> &fields);
    // An order without a window: the fields are the 24 texts, in field order.
    explicit TBlankFields(std::array<QString, FieldCount> &texts);

    // An empty payment order: every field "", the amount "0-0", both dates empty.
    void ClearFields();
    // The whole text of a field (the purpose with CR LF for every line break); "Error!" outside 0-23.
    QString GetFieldText(int index) const;
    // Sets a field as if the user had typed it, so its change handler runs. Line breaks (CR LF, LF)
    // only reach the purpose; out-of-range indexes are ignored.
    void SetFieldText(int index, const QString &text);

    // Fills a print form from the fields: the memos in the print font, the version line and the title.
    void FillForm(TQRListForm &form, const TPrintFont &font) const;
    // Prints the order once on printer (the system's default printer when none is given), or shows it in
    // the preview and returns when the preview is closed. A printer set to a PDF file gets copies pages.
    // A failure is told to the user; returns whether the run succeeded.
    bool PrintBlank(bool preview, const TPrintFont &font, QPrinter *printer = nullptr, int copies = 1);
    // "Платежное поручение № " and the order's number: the name of the print job.
    static QString ReportTitle(const QString &number);
    // The version line under the form: the program, its version and its site.
    static QString VersionText();

    std::array<QWidget *, FieldCount> Fields{};

protected:
    // The window that messages about this order belong to (none for an order without a window).
    QWidget *MessageParent() const;

private:
    std::array<QString, FieldCount> *FTexts = nullptr;
};
