#include "platform/Tlabel.h"

#include <QMouseEvent>
#include <QPainter>

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    // A label's size as it is dropped on a form; a window of its own would be far larger.
    resize(65, 13);
}

void TLabel::SetFontColor(uint color)
{
    FFontColor = color;
    update();
}

void TLabel::SetColor(uint color)
{
    FColor = color;
    update();
}

void TLabel::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    update();
}

void TLabel::paintEvent(QPaintEvent *event)
{
    // The colours are resolved at each painting, so system colours follow a change of the scheme.
    QPalette palette = this->palette();
    const QColor text = FFontColor.ToQColor(palette);
    if (!FTransparent) {
        QPainter painter(this);
        painter.fillRect(rect(), FColor.ToQColor(palette));
    }
    if (palette.color(QPalette::Active, QPalette::WindowText) != text ||
        palette.color(QPalette::Inactive, QPalette::WindowText) != text) {
        palette.setColor(QPalette::Active, QPalette::WindowText, text);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
        setPalette(palette);
    }
    QLabel::paintEvent(event);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit OnClick(this);
}
