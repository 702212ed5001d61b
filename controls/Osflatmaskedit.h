#pragma once

#include "controls/Osflatpanel.h"

#include <QString>

class TEditRelay;
class TMaskEdit;

// A masked edit in the flat frame. The mask edit keeps its own border, which lies outside the inner panel
// that clips it: the edit is shifted up and left and made larger than that panel.
class TOsFlatMaskEdit : public TOsFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(QString EditMask READ GetEditMask WRITE SetEditMask)
    Q_PROPERTY(int MaxLength READ GetMaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(bool AutoSelect READ GetAutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(TEditCharCase CharCase READ GetCharCase WRITE SetCharCase)
    Q_PROPERTY(QString PasswordChar READ GetPasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)

public:
    // Where the mask sets no case ("<", ">"), letters take this one.
    enum TEditCharCase
    {
        ecNormal,
        ecUpperCase,
        ecLowerCase
    };
    Q_ENUM(TEditCharCase)

    explicit TOsFlatMaskEdit(QWidget *parent = nullptr);

    int GetWidth() const { return width(); }
    void SetWidth(int width);
    int GetHeight() const { return height(); }
    void SetHeight(int height);
    QString GetEditMask() const;
    void SetEditMask(const QString &mask);
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    // The value: without the literals where the mask says so.
    QString GetText() const;
    void SetText(const QString &text);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }
    TEditCharCase GetCharCase() const;
    void SetCharCase(TEditCharCase charCase);
    QString GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(const QString &passwordChar);
    bool GetReadOnly() const;
    void SetReadOnly(bool readOnly);

    // The text as shown, literals and blanks included.
    QString GetEditText() const;
    void SetEditText(const QString &text);
    bool GetModified() const;
    void SetModified(bool modified);
    int GetSelLength() const;
    // Selects that many characters from the selection's start.
    void SetSelLength(int length);
    int GetSelStart() const;
    void SetSelStart(int start);
    QString GetSelText() const;
    // Replaces the selection, as typed through the mask.
    void SetSelText(const QString &text);
    void Clear();
    int GetTextLen() const { return GetEditText().size(); }
    // Throws Exception, with the cursor put on the first required position still blank, unless the mask is
    // filled in.
    void ValidateEdit();
    void ClearUndo();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void Undo();
    // The selection in the application's 8-bit code page (1251), at most size - 1 characters and a closing
    // zero; returns the number of characters copied.
    virtual int GetSelTextBuf(char *buffer, int size);
    // Replaces the selection with a zero-terminated 1251 text, as typed through the mask.
    void SetSelTextBuf(const char *buffer);

    TMaskEdit *MaskEdit() const { return FMaskEdit; }
    QWidget *InnerPanel() const { return FInnerPanel; }

signals:
    void OnChange(QObject *Sender);
    void OnResize(QObject *Sender);
    // The mask edit's keys, mouse and clicks, as the flat edit raises them; a handler may change Key or
    // set it to 0, which the mask edit then sees instead.
    void OnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyPress(QObject *Sender, QChar &Key);
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnClick(QObject *Sender);
    void OnDblClick(QObject *Sender);

protected:
    void MyChange(QObject *Sender);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Docks and sizes the inner controls to the control's size; raises OnResize when that size changed.
    virtual void Resize();

private:
    TPanel *FInnerPanel = nullptr;
    TMaskEdit *FMaskEdit = nullptr;
    TEditRelay *FRelay = nullptr;
    int FMaxLength = 0;
    bool FAutoSelect = true;
    QString FPasswordChar;
    QSize FLastSize;
};
