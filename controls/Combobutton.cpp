#include "controls/Combobutton.h"

#include "controls/Comboformunit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TComboButton::TComboButton(QWidget *parent) : TPanel(parent)
{
    SetBevelOuter(bvNone);
    SetAlign(alRight);
    resize(9, height());
    FPicture = ComboArrow();
}

void TComboButton::SetPicture(const QPixmap &picture)
{
    FPicture = picture;
    update();
}

void TComboButton::SetPictureCenter(bool center)
{
    FCenter = center;
    update();
}

void TComboButton::SetPictureStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TComboButton::SetPictureTransparent(bool transparent)
{
    FTransparent = transparent;
    update();
}

QPixmap TComboButton::ComboArrow()
{
    // A small black triangle pointing down, on a transparent ground.
    QPixmap arrow(5, 3);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setPen(Qt::black);
    for (int row = 0; row < 3; ++row)
        painter.drawLine(row, row, 4 - row, row);
    return arrow;
}

void TComboButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPanel(painter);
    if (FPicture.isNull())
        return;
    QPixmap picture = FPicture;
    if (!FTransparent && picture.hasAlpha()) {
        QPixmap opaque(picture.size());
        opaque.fill(GetColor().ToQColor(palette()));
        QPainter(&opaque).drawPixmap(0, 0, picture);
        picture = opaque;
    }
    const QRect inside = ClientRect();
    // Sunk, the picture moves a pixel down and right as a pressed button's face does.
    const QPoint shift = IsPressed() ? QPoint(1, 1) : QPoint();
    if (FStretch) {
        painter.drawPixmap(inside.translated(shift), picture);
        return;
    }
    QRect target(inside.topLeft(), picture.size());
    if (FCenter)
        target.moveCenter(inside.center());
    painter.drawPixmap(target.topLeft() + shift, picture);
}

void TComboButton::mousePressEvent(QMouseEvent *event)
{
    FPressedInside = event->button() == Qt::LeftButton;
    TPanel::mousePressEvent(event);
}

void TComboButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        FPressedInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressedInside = false;
    TPanel::mouseReleaseEvent(event);
    if (click)
        emit OnClick(this);
}

void TComboButton::SetComboForm(TComboForm *form)
{
    if (!form)
        return;
    FComboForm = form;
    form->SetOwnerButton(this);
}

TComboForm *TComboButton::ComboForm() const
{
    return FComboForm;
}

void TComboButton::SetSteps(std::function<void()> buttonDown, std::function<void()> dropDown,
                            std::function<void()> buttonUp)
{
    FButtonDown = std::move(buttonDown);
    FDropDown = std::move(dropDown);
    FButtonUp = std::move(buttonUp);
}

void TComboButton::Open()
{
    QWidget *control = parentWidget();
    if (FButtonDown)
        FButtonDown();
    FDroppedDown = true;
    SetPressed(true);
    FCanOpen = false;
    if (FComboForm) {
        if (FAutosizeFormWidth)
            FComboForm->SetClientWidth(control->width());
        FComboForm->PlaceAt(control);
        FComboForm->ShowDropDown();
        WatchHost(true);
    }
    if (FDropDown)
        FDropDown();
    // The content may have sized the form as it showed.
    if (FComboForm && FComboForm->isVisible())
        FComboForm->PlaceAt(control);
}

void TComboButton::Close()
{
    FDroppedDown = false;
    SetPressed(false);
    FCanOpen = true;
    WatchHost(false);
    if (FComboForm)
        FComboForm->hide();
    if (FButtonUp)
        FButtonUp();
}

void TComboButton::Toggle()
{
    const bool open = FComboForm ? FCanOpen && !FComboForm->isVisible() : FCanOpen;
    if (open)
        Open();
    else
        Close();
}

void TComboButton::MouseEntered()
{
    if (FComboForm && !FComboForm->isVisible())
        FCanOpen = true;
}

void TComboButton::Detach()
{
    FButtonDown = nullptr;
    FDropDown = nullptr;
    FButtonUp = nullptr;
    WatchHost(false);
    // Only a drop-down this control opened: a form shared with another control may be open for that one.
    if (FDroppedDown && FComboForm)
        FComboForm->hide();
    FDroppedDown = false;
}

void TComboButton::WatchHost(bool watch)
{
    if (FWatchedWindow)
        FWatchedWindow->removeEventFilter(this);
    FWatchedWindow = nullptr;
    disconnect(FFocusWatch);
    if (!watch || !parentWidget())
        return;
    FWatchedWindow = window();
    FWatchedWindow->installEventFilter(this);
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, &TComboButton::FocusChanged);
}

bool TComboButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FWatchedWindow && event->type() == QEvent::Move && FDroppedDown)
        Close();
    return TPanel::eventFilter(watched, event);
}

void TComboButton::FocusChanged(QWidget *old, QWidget *now)
{
    QWidget *host = parentWidget();
    const auto inside = [host](QWidget *widget) {
        return widget && (widget == host || host->isAncestorOf(widget));
    };
    if (!inside(old) || inside(now))
        return;
    if (now && now->window()->windowType() == Qt::Popup)
        return;
    if (FDroppedDown)
        Close();
}
