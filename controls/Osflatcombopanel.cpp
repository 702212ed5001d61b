#include "controls/Osflatcombopanel.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"

TOsFlatComboPanel::TOsFlatComboPanel(QWidget *parent) : TOsFlatPanel(parent)
{
    FButton = new TComboButton(this);
    connect(FButton, &TComboButton::OnClick, this, &TOsFlatComboPanel::MyMouseImageClick);
    connect(FButton, &TComboButton::OnHostLeft, this, [this] { ComboFormHide(); });
    connect(this, &TOsFlatPanel::OnMouseEnter, this, &TOsFlatComboPanel::MyMouseEnter);
    Resize();
}

TOsFlatComboPanel::~TOsFlatComboPanel()
{
    // The form belongs to the descendant that made it; it must not call back into a control going away.
    if (FComboForm)
        FComboForm->disconnect(this);
}

void TOsFlatComboPanel::SetComboForm(TComboForm *form)
{
    if (!form)
        return;
    if (FComboForm)
        FComboForm->disconnect(this);
    FComboForm = form;
    form->SetOwnerButton(FButton);
    connect(form, &TComboForm::OnDeactivate, this, &TOsFlatComboPanel::MyFormDeactivate);
    connect(form, &TComboForm::OnClose, this, &TOsFlatComboPanel::MyFormClose);
}

void TOsFlatComboPanel::ComboFormShow()
{
    MyButtonDown(this);
    FDroppedDown = true;
    FButton->SetPressed(true);
    FCanOpen = false;
    if (FComboForm) {
        if (FAutosizeFormWidth)
            FComboForm->SetClientWidth(width());
        FComboForm->PlaceAt(this);
        FComboForm->ShowDropDown();
        FButton->WatchHost(true);
    }
    MyDropDown(this);
    // The content may have sized the form as it showed.
    if (FComboForm && FComboForm->isVisible())
        FComboForm->PlaceAt(this);
}

void TOsFlatComboPanel::ComboFormHide()
{
    FDroppedDown = false;
    FButton->SetPressed(false);
    FCanOpen = true;
    FButton->WatchHost(false);
    if (FComboForm)
        FComboForm->hide();
    MyButtonUp(this);
}

void TOsFlatComboPanel::MyButtonDown(QObject *)
{
    emit OnButtonDown(this);
}

void TOsFlatComboPanel::MyButtonUp(QObject *)
{
    emit OnButtonUp(this);
}

void TOsFlatComboPanel::MyDropDown(QObject *)
{
    emit OnDropDown(this);
}

// However the form went away (a click elsewhere, the application losing activation), the control closes
// with it, so the button comes up and the next click opens again.
void TOsFlatComboPanel::MyFormDeactivate(QObject *)
{
    if (FDroppedDown)
        ComboFormHide();
}

void TOsFlatComboPanel::MyFormClose(QObject *)
{
    if (FDroppedDown)
        ComboFormHide();
}

void TOsFlatComboPanel::MyMouseImageClick(QObject *)
{
    emit OnButtonClick(this);
    const bool open = FComboForm ? FCanOpen && !FComboForm->isVisible() : FCanOpen;
    if (open)
        ComboFormShow();
    else
        ComboFormHide();
}

void TOsFlatComboPanel::MyMouseEnter(QObject *)
{
    if (FComboForm && !FComboForm->isVisible())
        FCanOpen = true;
}

int TOsFlatComboPanel::GetButtonWidth() const
{
    return FButton->width();
}

void TOsFlatComboPanel::SetButtonWidth(int width)
{
    FButton->resize(qMax(0, width), FButton->height());
    AlignControls();
}

QPixmap TOsFlatComboPanel::GetPicture() const
{
    return FButton->GetPicture();
}

void TOsFlatComboPanel::SetPicture(const QPixmap &picture)
{
    FButton->SetPicture(picture);
}

bool TOsFlatComboPanel::GetPictureCenter() const
{
    return FButton->GetPictureCenter();
}

void TOsFlatComboPanel::SetPictureCenter(bool center)
{
    FButton->SetPictureCenter(center);
}

bool TOsFlatComboPanel::GetPictureStretch() const
{
    return FButton->GetPictureStretch();
}

void TOsFlatComboPanel::SetPictureStretch(bool stretch)
{
    FButton->SetPictureStretch(stretch);
}

bool TOsFlatComboPanel::GetPictureTransparent() const
{
    return FButton->GetPictureTransparent();
}

void TOsFlatComboPanel::SetPictureTransparent(bool transparent)
{
    FButton->SetPictureTransparent(transparent);
}

void TOsFlatComboPanel::SetWidth(int width)
{
    resize(width, height());
    Resize();
}

void TOsFlatComboPanel::SetHeight(int height)
{
    resize(width(), height);
    Resize();
}

void TOsFlatComboPanel::resizeEvent(QResizeEvent *event)
{
    TOsFlatPanel::resizeEvent(event);
    Resize();
}

void TOsFlatComboPanel::Resize()
{
    AlignControls();
    if (size() == FLastSize)
        return;
    FLastSize = size();
    emit OnResize(this);
}
