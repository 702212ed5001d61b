#pragma once

#include "controls/Comboformunit.h"
#include "controls/Osflatpanel.h"

#include <QPixmap>

class TComboButton;

// The flat panel with a drop-down button at its right edge, without an edit: the base of the controls that
// hold a platform control with a drop-down of its own, whose opening and closing the button follows. A
// drop-down form may be attached as well.
class TOsFlatComboPanel : public TOsFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(QPixmap Picture READ GetPicture WRITE SetPicture)
    Q_PROPERTY(bool PictureCenter READ GetPictureCenter WRITE SetPictureCenter)
    Q_PROPERTY(bool PictureStretch READ GetPictureStretch WRITE SetPictureStretch)
    Q_PROPERTY(bool PictureTransparent READ GetPictureTransparent WRITE SetPictureTransparent)
    Q_PROPERTY(bool AutosizeFormWidth READ GetAutosizeFormWidth WRITE SetAutosizeFormWidth)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)

public:
    explicit TOsFlatComboPanel(QWidget *parent = nullptr);
    ~TOsFlatComboPanel() override;

    // A null form keeps the one attached.
    void SetComboForm(TComboForm *form);
    TComboForm *GetComboForm() const;

    void ComboFormShow();
    void ComboFormHide();
    bool IsDroppedDown() const;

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

    int GetWidth() const { return width(); }
    void SetWidth(int width);
    int GetHeight() const { return height(); }
    void SetHeight(int height);

    TComboButton *Button() const { return FButton; }

signals:
    void OnResize(QObject *Sender);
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

    void resizeEvent(QResizeEvent *event) override;
    // Docks and sizes the inner controls to the control's size; raises OnResize when that size changed.
    virtual void Resize();
    // Whether the next button click opens the drop-down.
    bool CanOpen() const;

private:
    TComboButton *FButton = nullptr;
    QSize FLastSize;
};
