#pragma once

#include <QList>
#include <QString>
#include <array>

class QWidget;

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

    // An empty payment order: every field "", the amount "0-0", both dates empty.
    void ClearFields();
    // The whole text of a field (the purpose with CR LF for every line break); "Error!" outside 0-23.
    QString GetFieldText(int index) const;
    // Sets a field as if the user had typed it, so its change handler runs. Line breaks (CR LF, LF)
    // only reach the purpose; out-of-range indexes are ignored.
    void SetFieldText(int index, const QString &text);

    std::array<QWidget *, FieldCount> Fields{};
};
