#include "controls/Comboformunit.h"

#include "platform/Tfontmap.h"

#include "ui_Comboformunit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

TComboForm::TComboForm(QWidget *parent) : TPanel(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SetBevelOuter(bvNone);
    Ui::TComboForm form;
    form.setupUi(this);
    // The design's face, as this system draws it; the content put in later takes it from the form.
    TFontMap::MapWidgetTree(this);
}

void TComboForm::SetClientWidth(int width)
{
    resize(qMax(0, width) + 2 * GetBorderWidth(), height());
}

void TComboForm::SetClientHeight(int height)
{
    resize(width(), qMax(0, height) + 2 * GetBorderWidth());
}

void TComboForm::PlaceAt(QWidget *control)
{
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    QScreen *screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = control->screen();
    const QRect area = screen->availableGeometry();
    QPoint at(below.x(), below.y() + 1);
    if (at.y() + height() > area.bottom() + 1) {
        const int above = below.y() - control->height() - 1 - height();
        at.setY(above >= area.top() ? above : qMax(area.top(), area.bottom() + 1 - height()));
    }
    if (at.x() + width() > area.right() + 1)
        at.setX(area.right() + 1 - width());
    at.setX(qMax(at.x(), area.left()));
    move(at);
}

void TComboForm::ShowDropDown()
{
    CloseOpenDropDowns(this);
    raise();
    show();
}

void TComboForm::CloseOpenDropDowns(QWidget *except)
{
    for (QWidget *popup = QApplication::activePopupWidget(); popup && popup != except;
         popup = QApplication::activePopupWidget()) {
        popup->close();
        if (popup->isVisible())
            popup->hide();
    }
}

void TComboForm::keyPressEvent(QKeyEvent *event)
{
    // A key the target leaves comes back up to the form.
    if (FForwarding)
        return;
    int key = event->key();
    emit OnKeyDown(this, key, event->modifiers());
    if (!isVisible() || (key == 0 && event->key() != 0))
        return;
    if (FKeyTarget) {
        FForwarding = true;
        QCoreApplication::sendEvent(FKeyTarget, event);
        FForwarding = false;
    }
    if (event->key() == Qt::Key_Escape && isVisible())
        close();
}

void TComboForm::mousePressEvent(QMouseEvent *event)
{
    if (FOwnerButton && !rect().contains(event->position().toPoint())) {
        const QPoint onButton = FOwnerButton->mapFromGlobal(event->globalPosition().toPoint());
        if (FOwnerButton->rect().contains(onButton))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    TPanel::mousePressEvent(event);
}

void TComboForm::closeEvent(QCloseEvent *event)
{
    TPanel::closeEvent(event);
    emit OnClose(this);
}

void TComboForm::hideEvent(QHideEvent *event)
{
    TPanel::hideEvent(event);
    emit OnDeactivate(this);
}
