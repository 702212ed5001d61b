#include "platform/Tshape.h"

#include <QPainter>

#include <algorithm>

TShape::TShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(65, 65);
}

void TShape::SetPen(const TPen &pen)
{
    FPen = pen;
    update();
}

void TShape::SetBrush(const TBrush &brush)
{
    FBrush = brush;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = this->palette();
    const int penWidth = FPen.Style == Qt::NoPen ? 0 : std::max(1, FPen.Width);
    // The outline lies wholly inside the widget: a 1-pixel pen draws on its outermost pixels.
    const QRect inside =
        rect().adjusted(penWidth / 2, penWidth / 2, -(penWidth + 1) / 2, -(penWidth + 1) / 2);
    if (FBrush.Style != Qt::NoBrush)
        painter.fillRect(rect().adjusted(penWidth, penWidth, -penWidth, -penWidth),
                         QBrush(FBrush.Color.ToQColor(palette), FBrush.Style));
    if (penWidth == 0)
        return;
    QPen pen(FPen.Color.ToQColor(palette), penWidth, FPen.Style);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inside);
}
