#pragma once

#include "controls/Osflatpanel.h"

#include <QLineEdit>

// A single-line edit without a border of its own, framed by the flat panel. The edit's events are taken
// here and raised again with the flat edit as their Sender.
class TOstrelFlatEdit : public TOsFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    // The edit's colour; the panel's own colour stays the frame colour.
    Q_PROPERTY(uint Color READ GetColor WRITE SetColor)
    Q_PROPERTY(QString Hint READ GetHint WRITE SetHint)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    // Designer keeps a form's Tab order in its own Tab-order mode; a stored number would be applied while the
    // later siblings do not exist yet.
    Q_PROPERTY(qint16 TabOrder READ GetTabOrder WRITE SetTabOrder DESIGNABLE false STORED false)
    Q_PROPERTY(Qt::CursorShape Cursor READ GetCursor WRITE SetCursor)
    Q_PROPERTY(int MaxLength READ GetMaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TEditCharCase CharCase READ GetCharCase WRITE SetCharCase)
    Q_PROPERTY(bool AutoSelect READ GetAutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool HideSelection READ GetHideSelection WRITE SetHideSelection)
    Q_PROPERTY(bool CanUndo READ GetCanUndo)
    Q_PROPERTY(bool Modified READ GetModified WRITE SetModified)
    Q_PROPERTY(bool OEMConvert READ GetOEMConvert WRITE SetOEMConvert)
    Q_PROPERTY(QString PasswordChar READ GetPasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(int SelLength READ GetSelLength WRITE SetSelLength)
    Q_PROPERTY(int SelStart READ GetSelStart WRITE SetSelStart)
    Q_PROPERTY(QString SelText READ GetSelText WRITE SetSelText)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)

public:
    enum TEditCharCase
    {
        ecNormal,
        ecUpperCase,
        ecLowerCase
    };
    Q_ENUM(TEditCharCase)

    explicit TOstrelFlatEdit(QWidget *parent = nullptr);

    QString GetText() const { return FEdit->text(); }
    void SetText(const QString &text);
    TColor GetColor() const { return FEditColor; }
    void SetColor(uint color);
    QString GetHint() const { return FEdit->toolTip(); }
    void SetHint(const QString &hint) { FEdit->setToolTip(hint); }
    bool GetTabStop() const { return FEdit->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop);
    // The control's place among its siblings in the Tab order, from 0.
    qint16 GetTabOrder() const;
    void SetTabOrder(qint16 order);
    Qt::CursorShape GetCursor() const { return FEdit->cursor().shape(); }
    void SetCursor(Qt::CursorShape cursor) { FEdit->setCursor(cursor); }
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    bool GetReadOnly() const { return FEdit->isReadOnly(); }
    void SetReadOnly(bool readOnly) { FEdit->setReadOnly(readOnly); }
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }
    // Whether the selection goes when the focus leaves; kept, it shows in the inactive colours.
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool hide) { FHideSelection = hide; }
    bool GetCanUndo() const { return FEdit->isUndoAvailable(); }
    bool GetModified() const { return FEdit->isModified(); }
    void SetModified(bool modified) { FEdit->setModified(modified); }
    // The text keeps to what the DOS code page (866) holds, so that it can be written to a DOS file as it is:
    // other characters are not taken, neither typed, pasted nor set.
    bool GetOEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool convert);
    QString GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(const QString &passwordChar);
    int GetSelLength() const { return FEdit->selectionLength(); }
    void SetSelLength(int length);
    int GetSelStart() const;
    void SetSelStart(int start);
    QString GetSelText() const { return FEdit->selectedText(); }
    void SetSelText(const QString &text) { FEdit->insert(text); }
    int GetWidth() const { return width(); }
    void SetWidth(int width);
    int GetHeight() const { return height(); }
    void SetHeight(int height);

    bool Focused() const override;
    QLineEdit *Edit() const { return FEdit; }

signals:
    void OnResize(QObject *Sender);
    void OnChange(QObject *Sender);
    // A handler may change Key or set it to 0, which the edit then sees instead.
    void OnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyPress(QObject *Sender, QChar &Key);
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnClick(QObject *Sender);
    void OnDblClick(QObject *Sender);

protected:
    // Descendants do their own work on these and then raise the event.
    virtual void MyChange(QObject *Sender);
    virtual void MyKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void MyKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void MyKeyPress(QObject *Sender, QChar &Key);
    void MyMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MyMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void MyMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MyClick(QObject *Sender);
    void MyDblClick(QObject *Sender);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Docks and sizes the inner controls to the control's size; raises OnResize when that size changed.
    virtual void Resize();

private:
    void ApplyCharCase();

    QLineEdit *FEdit = nullptr;
    TColor FEditColor;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FOEMConvert = false;
    QString FPasswordChar;
    QSize FLastSize;
};
