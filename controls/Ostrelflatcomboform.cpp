#include "controls/Ostrelflatcomboform.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"

TOstrelFlatComboForm::TOstrelFlatComboForm(QWidget *parent) : TOstrelFlatEdit(parent)
{
    FButton = new TComboButton(this);
    FButton->SetSteps([this] { MyButtonDown(this); }, [this] { MyDropDown(this); },
                      [this] { MyButtonUp(this); });
    connect(FButton, &TComboButton::OnClick, this, &TOstrelFlatComboForm::MyMouseImageClick);
    connect(this, &TOsFlatPanel::OnMouseEnter, this, &TOstrelFlatComboForm::MyMouseEnter);
    Resize();
}

TOstrelFlatComboForm::~TOstrelFlatComboForm()
{
    // The form belongs to the descendant that made it; it must not call back into a control going away.
    if (TComboForm *form = GetComboForm())
        form->disconnect(this);
    FButton->Detach();
}

void TOstrelFlatComboForm::SetComboForm(TComboForm *form)
{
    if (!form)
        return;
    if (TComboForm *old = GetComboForm())
        old->disconnect(this);
    FButton->SetComboForm(form);
    connect(form, &TComboForm::OnDeactivate, this, &TOstrelFlatComboForm::MyFormDeactivate);
    connect(form, &TComboForm::OnClose, this, &TOstrelFlatComboForm::MyFormClose);
}

TComboForm *TOstrelFlatComboForm::GetComboForm() const
{
    return FButton->ComboForm();
}

void TOstrelFlatComboForm::ComboFormShow()
{
    FButton->Open();
}

void TOstrelFlatComboForm::ComboFormHide()
{
    FButton->Close();
}

bool TOstrelFlatComboForm::GetDroppedDown() const
{
    return FButton->IsDroppedDown();
}

bool TOstrelFlatComboForm::GetAutosizeFormWidth() const
{
    return FButton->GetAutosizeFormWidth();
}

void TOstrelFlatComboForm::SetAutosizeFormWidth(bool autosize)
{
    FButton->SetAutosizeFormWidth(autosize);
}

void TOstrelFlatComboForm::SetDroppedDown(bool droppedDown)
{
    if (droppedDown == GetDroppedDown())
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
    if (FButton->IsDroppedDown())
        ComboFormHide();
}

void TOstrelFlatComboForm::MyFormClose(QObject *)
{
    if (FButton->IsDroppedDown())
        ComboFormHide();
}

void TOstrelFlatComboForm::MyMouseImageClick(QObject *)
{
    emit OnButtonClick(this);
    FButton->Toggle();
}

void TOstrelFlatComboForm::MyMouseEnter(QObject *)
{
    FButton->MouseEntered();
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
