#pragma once

#include <QLineEdit>
#include <QString>

#include <memory>

class QMenu;
struct TEditMaskLayout;
struct TEditState;

// A line edit whose text always has the shape of its edit mask: every position is there at all times,
// the literals in place and a blank where nothing was typed. Typing overwrites, never inserts.
//
// Mask characters: "0" and "9" a digit, "#" a digit or a sign, "L"/"l" a letter, "A"/"a" a letter or digit,
// "C"/"c" any character (the upper-case ones are the required positions, which the box does not enforce),
// "/" the regional date separator, ":" a colon, "\" takes the next character as a literal, ">" and "<"
// switch to upper and lower case ("<>" back to none), "!" puts the blanks of a part before its characters;
// anything else is a literal. After the mask, ";1" or ";0" tells whether the literals belong to the value and
// a further ";x" names the blank character ("_" when not given). An empty mask makes a plain line edit.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)

public:
    explicit TMaskEdit(QWidget *parent = nullptr);
    ~TMaskEdit() override;

    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask);

    // The value the box holds: the text without its literals when the mask says ";0", the whole text
    // otherwise; with "!" what was typed of a part stands at its end even while the part is being typed.
    QString Value() const;
    // What the box shows with nothing typed, under the current date separator.
    QString EmptyText() const;
    // The case every typed or set letter takes where the mask does not set one: > 0 upper, < 0 lower, 0 as
    // typed.
    int CharCase() const { return FCharCase; }
    void SetCharCase(int letterCase);
    // Index of the first required position ("0", "L", "A", "C") still blank, or -1 when the value is
    // complete.
    int FirstMissing() const;
    // Replaces the selection with the text as if it had been typed there.
    void ReplaceSelection(const QString &text);

    // The right-click menu; its editing items go through the mask.
    QMenu *CreateEditMenu();

public slots:
    // These hide QLineEdit's own so that a caller holding a TMaskEdit cannot bypass the mask. Whatever
    // reaches the text by QLineEdit's routes is still brought into shape, only less carefully.
    void setText(const QString &text);
    void clear();
    void cut();
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool IsEditing() const;
    TEditState CurrentState() const;
    void Apply(const TEditState &state);
    void TypeText(const QString &typed);
    void Erase(bool forward);
    void Settle(const TEditState &state);

    QString FEditMask;
    std::unique_ptr<TEditMaskLayout> FLayout;
    bool FSettling = false;
    int FCharCase = 0;
};
