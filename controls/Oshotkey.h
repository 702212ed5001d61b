#pragma once

#include "controls/Osflatpanel.h"

#include <QKeySequence>

class QKeySequenceEdit;

// A keyboard shortcut input in the flat frame: the key pressed with its modifiers becomes the hot key. A
// combination whose modifiers are among InvalidKeys gets Modifiers instead (by default a bare key or
// Shift+key becomes Alt+key). Backspace or Delete alone clears it.
class TOsHotKey : public TOsFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(QKeySequence HotKey READ GetHotKey WRITE SetHotKey)
    Q_PROPERTY(THKInvalidKeys InvalidKeys READ GetInvalidKeys WRITE SetInvalidKeys)
    Q_PROPERTY(THKModifiers Modifiers READ GetModifiers WRITE SetModifiers)

public:
    // The modifier combinations a hot key may not have, one flag each.
    enum THKInvalidKey
    {
        hcNone = 0x01,
        hcShift = 0x02,
        hcCtrl = 0x04,
        hcAlt = 0x08,
        hcShiftCtrl = 0x10,
        hcShiftAlt = 0x20,
        hcCtrlAlt = 0x40,
        hcShiftCtrlAlt = 0x80
    };
    Q_DECLARE_FLAGS(THKInvalidKeys, THKInvalidKey)
    Q_FLAG(THKInvalidKeys)
    enum THKModifier
    {
        hkShift = 0x01,
        hkCtrl = 0x02,
        hkAlt = 0x04,
        hkExt = 0x08
    };
    Q_DECLARE_FLAGS(THKModifiers, THKModifier)
    Q_FLAG(THKModifiers)

    explicit TOsHotKey(QWidget *parent = nullptr);

    int GetWidth() const { return width(); }
    void SetWidth(int width);
    int GetHeight() const { return height(); }
    void SetHeight(int height);
    QKeySequence GetHotKey() const;
    void SetHotKey(const QKeySequence &hotKey);
    THKInvalidKeys GetInvalidKeys() const { return FInvalidKeys; }
    void SetInvalidKeys(THKInvalidKeys keys) { FInvalidKeys = keys; }
    THKModifiers GetModifiers() const { return FModifiers; }
    void SetModifiers(THKModifiers modifiers) { FModifiers = modifiers; }

    QKeySequenceEdit *KeyEdit() const { return FKeyEdit; }
    QWidget *InnerPanel() const { return FInnerPanel; }

signals:
    void OnResize(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Docks and sizes the inner controls to the control's size; raises OnResize when that size changed.
    virtual void Resize();

private:
    bool KeyPressed(QKeyEvent *event);

    TPanel *FInnerPanel = nullptr;
    QKeySequenceEdit *FKeyEdit = nullptr;
    THKInvalidKeys FInvalidKeys = THKInvalidKeys(hcNone | hcShift);
    THKModifiers FModifiers = hkAlt;
    QSize FLastSize;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOsHotKey::THKInvalidKeys)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOsHotKey::THKModifiers)
