#pragma once

#include "controls/Comboformunit.h"
#include "controls/Ostrelflatedit.h"

#include <QPixmap>

class TComboButton;

// A flat edit with a drop-down button at its right edge that opens and closes a drop-down form below it.
// The base of the combo box and the calendar field, which fill the form.
class TOstrelFlatComboForm : public TOstrelFlatEdit
{
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(QPixmap Picture READ GetPicture WRITE SetPicture)
    Q_PROPERTY(bool PictureCenter READ GetPictureCenter WRITE SetPictureCenter)
    Q_PROPERTY(bool PictureStretch READ GetPictureStretch WRITE SetPictureStretch)
    Q_PROPERTY(bool PictureTransparent READ GetPictureTransparent WRITE SetPictureTransparent)
    Q_PROPERTY(bool AutosizeFormWidth READ GetAutosizeFormWidth WRITE SetAutosizeFormWidth)

public:
    explicit TOstrelFlatComboForm(QWidget *parent = nullptr);
    ~TOstrelFlatComboForm() override;

    // A null form keeps the one attached.
    void SetComboForm(TComboForm *form);
    TComboForm *GetComboForm() const;

    void ComboFormShow();
    void ComboFormHide();
    bool GetDroppedDown() const;
    void SetDroppedDown(bool droppedDown);

    int GetButtonWidth() const;
    void SetButtonWidth(int width);
    QPixmap GetPicture() const;
    void SetPicture(const QPixmap &picture);
    bool GetPictureCenter() const;
    void SetPictureCenter(bool center);
    bool GetPictureStretch() const;
    void SetPictureStretch(bool stretch);
    bool GetPictureTransparent() const;
    void SetPictureTransparent(bool transparent);
    bool GetAutosizeFormWidth() const;
    void SetAutosizeFormWidth(bool autosize);

    TComboButton *Button() const { return FButton; }

signals:
    void OnButtonDown(QObject *Sender);
    void OnButtonUp(QObject *Sender);
    void OnButtonClick(QObject *Sender);
    void OnDropDown(QObject *Sender);

protected:
    // Descendants prepare the content before it shows, read it back after it closes and size the form once
    // it shows; each then raises the event.
    virtual void MyButtonDown(QObject *Sender);
    virtual void MyButtonUp(QObject *Sender);
    virtual void MyDropDown(QObject *Sender);

    void MyFormDeactivate(QObject *Sender);
    void MyFormClose(QObject *Sender);
    void MyMouseImageClick(QObject *Sender);
    void MyMouseEnter(QObject *Sender);

private:
    TComboButton *FButton = nullptr;
};
