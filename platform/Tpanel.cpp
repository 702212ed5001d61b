#include "platform/Tpanel.h"

#include <QChildEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// A 3-D frame of the given width: the top and left edges in one colour, the bottom and right in the other;
// the rectangle shrinks by the width.
void Frame3D(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight, int width)
{
    for (int i = 0; i < width; ++i) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}

TPanel::TAlign AlignOf(const QWidget *widget)
{
    const QVariant align = widget->property("Align");
    return align.isValid() ? TPanel::TAlign(align.toInt()) : TPanel::alNone;
}

} // namespace

TPanel::TPanel(QWidget *parent) : QWidget(parent), FColor(clBtnFace), FFontColor(clBtnText)
{
    resize(185, 41);
}

void TPanel::SetColor(uint color)
{
    FColor = color;
    update();
}

void TPanel::SetFontColor(uint color)
{
    FFontColor = color;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    FBevelOuter = bevel;
    AlignControls();
    update();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    FBevelInner = bevel;
    AlignControls();
    update();
}

void TPanel::SetBevelWidth(int width)
{
    FBevelWidth = std::max(1, width);
    AlignControls();
    update();
}

void TPanel::SetBorderWidth(int width)
{
    FBorderWidth = std::max(0, width);
    AlignControls();
    update();
}

void TPanel::SetAlign(TAlign align)
{
    FAlign = align;
    if (auto *panel = qobject_cast<TPanel *>(parentWidget()))
        panel->AlignControls();
}

void TPanel::SetPanelCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TPanel::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    update();
}

QRect TPanel::ClientRect() const
{
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::AlignControls()
{
    if (FAligning)
        return;
    FAligning = true;
    QRect free = ClientRect();
    std::vector<QWidget *> children;
    for (QObject *child : this->children())
        if (auto *widget = qobject_cast<QWidget *>(child);
            widget && !widget->isWindow() && !widget->isHidden() && AlignOf(widget) != alNone)
            children.push_back(widget);
    const auto dock = [&](TAlign align) {
        std::vector<QWidget *> side;
        std::copy_if(children.begin(), children.end(), std::back_inserter(side),
                     [&](QWidget *widget) { return AlignOf(widget) == align; });
        // Within one side, the one nearer that edge goes first.
        std::stable_sort(side.begin(), side.end(), [&](QWidget *a, QWidget *b) {
            switch (align) {
            case alTop:
                return a->y() < b->y();
            case alBottom:
                return a->geometry().bottom() > b->geometry().bottom();
            case alLeft:
                return a->x() < b->x();
            case alRight:
                return a->geometry().right() > b->geometry().right();
            default:
                return false;
            }
        });
        for (QWidget *widget : side) {
            switch (align) {
            case alTop:
                widget->setGeometry(free.left(), free.top(), free.width(), widget->height());
                free.setTop(free.top() + widget->height());
                break;
            case alBottom:
                widget->setGeometry(free.left(), free.bottom() + 1 - widget->height(), free.width(),
                                    widget->height());
                free.setBottom(free.bottom() - widget->height());
                break;
            case alLeft:
                widget->setGeometry(free.left(), free.top(), widget->width(), free.height());
                free.setLeft(free.left() + widget->width());
                break;
            case alRight:
                widget->setGeometry(free.right() + 1 - widget->width(), free.top(), widget->width(),
                                    free.height());
                free.setRight(free.right() - widget->width());
                break;
            case alClient:
                widget->setGeometry(free);
                break;
            case alNone:
                break;
            }
        }
    };
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
        dock(align);
    FAligning = false;
}

void TPanel::PaintPanel(QPainter &painter)
{
    const QPalette &palette = this->palette();
    const QColor light = clBtnHighlight.ToQColor(palette);
    const QColor shadow = clBtnShadow.ToQColor(palette);
    const QColor face = FaceColor();
    QRect area = rect();
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        if (cut == bvSpace)
            Frame3D(painter, area, face, face, FBevelWidth);
        else
            Frame3D(painter, area, cut == bvRaised ? light : shadow, cut == bvRaised ? shadow : light,
                    FBevelWidth);
    };
    bevel(FBevelOuter);
    if (!FTransparent)
        Frame3D(painter, area, face, face, FBorderWidth);
    else
        area.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    bevel(FBevelInner);
    if (FTransparent)
        return;
    painter.fillRect(area, face);
    if (!FCaption.isEmpty()) {
        painter.setPen(FFontColor.ToQColor(palette));
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
    }
}

QColor TPanel::FaceColor() const
{
    return FColor.ToQColor(palette());
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPanel(painter);
}

void TPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AlignControls();
}

bool TPanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ChildPolished:
    case QEvent::LayoutRequest:
        AlignControls();
        break;
    default:
        break;
    }
    return handled;
}
