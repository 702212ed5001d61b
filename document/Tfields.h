#pragma once

#include "print/Blank_print.h"

#include <QList>
#include <QString>
#include <array>

class QPrinter;
class QWidget;

// The payment order: the 24 input controls of the main window, in field order. The controls are the
// document; this list only addresses them by index, and owns nothing.
//
// The current edition of the form adds ten fields, addressed after the classic 24 by the indexes below, the
// same everywhere (documents, exchange files, print). They are held beside the 24 controls or texts, in the
// texts the caller hands over; an order without them has them all empty and is the classic order.
class TBlankFields
{
public:
    static constexpr int FieldCount = 24;
    // The current edition's fields, with their numbers on the paper form.
    static constexpr int PayerKppField = 24;    // 102
    static constexpr int PayeeKppField = 25;    // 103
    static constexpr int StatusField = 26;      // 101
    static constexpr int KbkField = 27;         // 104
    static constexpr int OktmoField = 28;       // 105
    static constexpr int BasisField = 29;       // 106
    static constexpr int PeriodField = 30;      // 107
    static constexpr int DocNumberField = 31;   // 108
    static constexpr int DocDateField = 32;     // 109
    static constexpr int PaymentTypeField = 33; // 110
    static constexpr int CurrentFieldCount = 10;
    static constexpr int OrderFieldCount = FieldCount + CurrentFieldCount;
    using TCurrentTexts = std::array<QString, CurrentFieldCount>;
    static constexpr int AmountInWordsField = 3;
    static constexpr int AmountField = 5;
    static constexpr int DateField = 1;
    static constexpr int TermField = 17;
    static constexpr int PurposeField = 23;

    // The window hands over its 24 field controls in field order, or 34 with the current edition's boxes
    // (line edits) after them. Throws Exception for a list of another length or a control that is not a
    // line edit, combo box or plain text edit. With 24 controls the current edition's fields are those of
    // current, when it is given.
    explicit TBlankFields(const QList<QWidget *> &fields, TCurrentTexts *current = nullptr);
    // An order without a window: the fields are the 24 texts, in field order.
    explicit TBlankFields(std::array<QString, FieldCount> &texts, TCurrentTexts *current = nullptr);

    // An empty payment order: every field "", the amount "0-0", both dates empty.
    void ClearFields();
    // The whole text of a field (the purpose with CR LF for every line break); "Error!" outside 0-33, ""
    // for a field of the current edition when the order holds none.
    QString GetFieldText(int index) const;
    // Sets a field as if the user had typed it, so its change handler runs. Line breaks (CR LF, LF)
    // only reach the purpose (in the other fields each is a blank); out-of-range indexes, and the current
    // edition's fields of an order that holds none, are ignored.
    void SetFieldText(int index, const QString &text);
    // Whether the order holds a field of the current edition, which only the current form prints.
    bool HasCurrentFields() const;
    // Whether index is a field of the current edition.
    static bool IsCurrentField(int index) { return index >= FieldCount && index < OrderFieldCount; }

    // Fills a print form from the fields: the memos in the print font, the version line and the title. A
    // form of the classic edition has no boxes for the current edition's fields.
    void FillForm(TQRListForm &form, const TPrintFont &font) const;
    // The form that prints the order: the current edition's when it holds any of its fields or the user chose
    // that edition (PrintCurrent), the classic one otherwise.
    TQRListForm::TEdition Edition() const;
    bool PrintCurrent = false;
    // Prints the order once on printer (the system's default printer when none is given), or shows it in
    // the preview and returns when the preview is closed. A printer set to a PDF file gets copies pages.
    // A failure is told to the user; returns whether the run succeeded.
    bool PrintBlank(bool preview, const TPrintFont &font, QPrinter *printer = nullptr, int copies = 1);
    // "Платежное поручение № " and the order's number: the name of the print job.
    static QString ReportTitle(const QString &number);
    // The version line under the form: the program, its version and its site.
    static QString VersionText();

    std::array<QWidget *, FieldCount> Fields{};
    // The current edition's boxes, when the order was built over 34 controls.
    std::array<QWidget *, CurrentFieldCount> CurrentFields{};

protected:
    // The window that messages about this order belong to (none for an order without a window).
    QWidget *MessageParent() const;
    // Whether the caller handed over texts for the current edition's fields.
    bool HoldsCurrentFields() const { return FCurrent != nullptr || CurrentFields[0] != nullptr; }

private:
    std::array<QString, FieldCount> *FTexts = nullptr;
    TCurrentTexts *FCurrent = nullptr;
};
