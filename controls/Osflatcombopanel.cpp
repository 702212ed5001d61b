#include "controls/Osflatcombopanel.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"

TOsFlatComboPanel::TOsFlatComboPanel(QWidget *parent) : TOsFlatPanel(parent)
{
    FButton = new TComboButton(this);
    FButton->SetSteps([this] { MyButtonDown(this); }, [this] { MyDropDown(this); },
                      [this] { MyButtonUp(this); });
    connect(FButton, &TComboButton::OnClick, this, &TOsFlatComboPanel::MyMouseImageClick);
    connect(this, &TOsFlatPanel::OnMouseEnter, this, &TOsFlatComboPanel::MyMouseEnter);
    Resize();
}

TOsFlatComboPanel::~TOsFlatComboPanel()
{
    // The form belongs to the descendant that made it; it must not call back into a control going away.
    if (TComboForm *form = GetComboForm())
        form->disconnect(this);
    FButton->Detach();
}

void TOsFlatComboPanel::SetComboForm(TComboForm *form)
{
    if (!form)
        return;
    if (TComboForm *old = GetComboForm())
        old->disconnect(this);
    FButton->SetComboForm(form);
    connect(form, &TComboForm::OnDeactivate, this, &TOsFlatComboPanel::MyFormDeactivate);
    connect(form, &TComboForm::OnClose, this, &TOsFlatComboPanel::MyFormClose);
}

TComboForm *TOsFlatComboPanel::GetComboForm() const
{
    return FButton->ComboForm();
}

void TOsFlatComboPanel::ComboFormShow()
{
    FButton->Open();
}

void TOsFlatComboPanel::ComboFormHide()
{
    FButton->Close();
}

bool TOsFlatComboPanel::IsDroppedDown() const
{
    return FButton->IsDroppedDown();
}

bool TOsFlatComboPanel::CanOpen() const
{
    return FButton->CanOpen();
}

bool TOsFlatComboPanel::GetAutosizeFormWidth() const
{
    return FButton->GetAutosizeFormWidth();
}

void TOsFlatComboPanel::SetAutosizeFormWidth(bool autosize)
{
    FButton->SetAutosizeFormWidth(autosize);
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
    if (FButton->IsDroppedDown())
        ComboFormHide();
}

void TOsFlatComboPanel::MyFormClose(QObject *)
{
    if (FButton->IsDroppedDown())
        ComboFormHide();
}

void TOsFlatComboPanel::MyMouseImageClick(QObject *)
{
    emit OnButtonClick(this);
    FButton->Toggle();
}

void TOsFlatComboPanel::MyMouseEnter(QObject *)
{
    FButton->MouseEntered();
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
