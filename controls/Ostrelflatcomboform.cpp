#include "controls/Ostrelflatcomboform.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"

TOstrelFlatComboForm::TOstrelFlatComboForm(QWidget *parent) : TOstrelFlatEdit(parent)
{
    FButton = new TComboButton(this);
    connect(FButton, &TComboButton::OnClick, this, &TOstrelFlatComboForm::MyMouseImageClick);
    connect(FButton, &TComboButton::OnHostLeft, this, [this] { ComboFormHide(); });
    connect(this, &TOsFlatPanel::OnMouseEnter, this, &TOstrelFlatComboForm::MyMouseEnter);
    Resize();
}

TOstrelFlatComboForm::~TOstrelFlatComboForm()
{
    // The form belongs to the descendant that made it; it must not call back into a control going away.
    if (FComboForm)
        FComboForm->disconnect(this);
}

void TOstrelFlatComboForm::SetComboForm(TComboForm *form)
{
    if (!form)
        return;
    if (FComboForm)
        FComboForm->disconnect(this);
    FComboForm = form;
    form->SetOwnerButton(FButton);
    connect(form, &TComboForm::OnDeactivate, this, &TOstrelFlatComboForm::MyFormDeactivate);
    connect(form, &TComboForm::OnClose, this, &TOstrelFlatComboForm::MyFormClose);
}

void TOstrelFlatComboForm::ComboFormShow()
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

void TOstrelFlatComboForm::ComboFormHide()
{
    FDroppedDown = false;
    FButton->SetPressed(false);
    FCanOpen = true;
    FButton->WatchHost(false);
    if (FComboForm)
        FComboForm->hide();
    MyButtonUp(this);
}

void TOstrelFlatComboForm::SetDroppedDown(bool droppedDown)
{
    if (droppedDown == FDroppedDown)
        return;
    if (droppedDown)
        ComboFormShow();
    else
        ComboFormHide();
}

void TOstrelFlatComboForm::MyButtonDown(QObject *)
{
    emit OnButtonDown(this);
}

void TOstrelFlatComboForm::MyButtonUp(QObject *)
{
    emit OnButtonUp(this);
}

void TOstrelFlatComboForm::MyDropDown(QObject *)
{
    emit OnDropDown(this);
}

// However the form went away (a click elsewhere, the application losing activation), the control closes
// with it, so the button comes up and the next click opens again.
void TOstrelFlatComboForm::MyFormDeactivate(QObject *)
{
    if (FDroppedDown)
        ComboFormHide();
}

void TOstrelFlatComboForm::MyFormClose(QObject *)
{
    if (FDroppedDown)
        ComboFormHide();
}

void TOstrelFlatComboForm::MyMouseImageClick(QObject *)
{
    emit OnButtonClick(this);
    const bool open = FComboForm ? FCanOpen && !FComboForm->isVisible() : FCanOpen;
    if (open)
        ComboFormShow();
    else
        ComboFormHide();
}

void TOstrelFlatComboForm::MyMouseEnter(QObject *)
{
    if (FComboForm && !FComboForm->isVisible())
        FCanOpen = true;
}

int TOstrelFlatComboForm::GetButtonWidth() const
{
    return FButton->width();
}

void TOstrelFlatComboForm::SetButtonWidth(int width)
{
    FButton->resize(qMax(0, width), FButton->height());
    AlignControls();
}

QPixmap TOstrelFlatComboForm::GetPicture() const
{
    return FButton->GetPicture();
}

void TOstrelFlatComboForm::SetPicture(const QPixmap &picture)
{
    FButton->SetPicture(picture);
}

bool TOstrelFlatComboForm::GetPictureCenter() const
{
    return FButton->GetPictureCenter();
}

void TOstrelFlatComboForm::SetPictureCenter(bool center)
{
    FButton->SetPictureCenter(center);
}

bool TOstrelFlatComboForm::GetPictureStretch() const
{
    return FButton->GetPictureStretch();
}

void TOstrelFlatComboForm::SetPictureStretch(bool stretch)
{
    FButton->SetPictureStretch(stretch);
}

bool TOstrelFlatComboForm::GetPictureTransparent() const
{
    return FButton->GetPictureTransparent();
}

void TOstrelFlatComboForm::SetPictureTransparent(bool transparent)
{
    FButton->SetPictureTransparent(transparent);
}
