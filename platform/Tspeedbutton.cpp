#include "platform/Tspeedbutton.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

enum TGlyphState
{
    gsUp,
    gsDisabled,
    gsClicked,
    gsDown
};

// A 1-pixel edge: the top and left in one colour, the bottom and right in the other.
void Edge(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Down is kept here, not as Qt's checked state; being checkable lets a click decide it first.
    setCheckable(true);
    setMouseTracking(true);
    resize(23, 22);
}

void TSpeedButton::SetFlat(bool flat)
{
    FFlat = flat;
    update();
}

void TSpeedButton::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    update();
}

void TSpeedButton::SetFontColor(uint color)
{
    FFontColor = color;
    update();
}

void TSpeedButton::SetGlyph(const QPixmap &glyph)
{
    FGlyph = glyph;
    update();
}

void TSpeedButton::SetNumGlyphs(int count)
{
    FNumGlyphs = std::clamp(count, 1, 4);
    update();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    FLayout = layout;
    update();
}

void TSpeedButton::SetMargin(int margin)
{
    FMargin = std::max(-1, margin);
    update();
}

void TSpeedButton::SetSpacing(int spacing)
{
    FSpacing = std::max(-1, spacing);
    update();
}

void TSpeedButton::SetGroupIndex(int index)
{
    FGroupIndex = index;
    if (FGroupIndex == 0)
        SetDown(false);
}

void TSpeedButton::SetAllowAllUp(bool allow)
{
    FAllowAllUp = allow;
}

void TSpeedButton::SetDown(bool down)
{
    if (FGroupIndex == 0)
        down = false;
    if (down == FDown)
        return;
    FDown = down;
    if (down && parentWidget()) {
        for (auto *sibling : parentWidget()->findChildren<TSpeedButton *>(Qt::FindDirectChildrenOnly))
            if (sibling != this && sibling->FGroupIndex == FGroupIndex)
                sibling->SetDown(false);
    }
    update();
}

void TSpeedButton::nextCheckState()
{
    if (FGroupIndex == 0)
        return;
    if (!FDown)
        SetDown(true);
    else if (FAllowAllUp)
        SetDown(false);
}

QSize TSpeedButton::sizeHint() const
{
    return QSize(23, 22);
}

QPixmap TSpeedButton::StateGlyph() const
{
    if (FGlyph.isNull())
        return QPixmap();
    TGlyphState state = gsUp;
    if (!isEnabled())
        state = gsDisabled;
    else if (isDown())
        state = gsClicked;
    else if (FDown)
        state = gsDown;
    const int width = FGlyph.width() / FNumGlyphs;
    if (state < FNumGlyphs)
        return FGlyph.copy(int(state) * width, 0, width, FGlyph.height());
    const QPixmap up = FGlyph.copy(0, 0, width, FGlyph.height());
    if (state != gsDisabled)
        return up;
    // No picture of its own for the disabled state: a faded copy of the up one.
    QPixmap faded(up.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.4);
    painter.drawPixmap(0, 0, up);
    return faded;
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = this->palette();
    const QColor light = clBtnHighlight.ToQColor(palette);
    const QColor shadow = clBtnShadow.ToQColor(palette);
    const bool sunken = isDown() || FDown;
    const QRect area = rect();

    if (!FTransparent || !FFlat)
        painter.fillRect(area, clBtnFace.ToQColor(palette));
    if (!FFlat) {
        Edge(painter, area, sunken ? shadow : light, sunken ? light : cl3DDkShadow.ToQColor(palette));
        if (!sunken)
            Edge(painter, area.adjusted(1, 1, -1, -1), clBtnFace.ToQColor(palette), shadow);
    } else if (sunken || (FMouseInControl && isEnabled())) {
        Edge(painter, area, sunken ? shadow : light, sunken ? light : shadow);
    }

    // Glyph and caption, placed as one block by the layout, the margin and the spacing.
    const QPixmap glyph = StateGlyph();
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
    painter.setFont(font());
    const QString caption = text();
    const QSize textSize =
        caption.isEmpty() ? QSize() : painter.fontMetrics().size(Qt::TextShowMnemonic, caption);
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int along = horizontal ? area.width() : area.height();
    const int glyphAlong = horizontal ? glyphSize.width() : glyphSize.height();
    const int textAlong = horizontal ? textSize.width() : textSize.height();
    int margin = FMargin;
    int spacing = (glyph.isNull() || caption.isEmpty()) ? 0 : FSpacing;
    if (margin == -1) {
        if (spacing == -1) {
            spacing = (along - glyphAlong - textAlong) / 3;
            margin = spacing;
        } else {
            margin = (along - glyphAlong - textAlong - spacing) / 2;
        }
    } else if (spacing == -1) {
        spacing = (along - margin - glyphAlong - textAlong) / 2;
    }
    const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
    const int glyphAt = glyphFirst ? margin : margin + textAlong + spacing;
    const int textAt = glyphFirst ? margin + glyphAlong + spacing : margin;
    const QPoint offset = sunken ? QPoint(1, 1) : QPoint();
    const auto place = [&](int at, const QSize &size) {
        return horizontal ? QRect(QPoint(at, (area.height() - size.height()) / 2) + offset, size)
                          : QRect(QPoint((area.width() - size.width()) / 2, at) + offset, size);
    };
    if (!glyph.isNull())
        painter.drawPixmap(place(glyphAt, glyphSize), glyph);
    if (caption.isEmpty())
        return;
    const QRect textRect = place(textAt, textSize);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(FFontColor.ToQColor(palette));
        painter.drawText(textRect, flags, caption);
    } else {
        // Engraved, as a disabled caption is drawn on a button face.
        painter.setPen(light);
        painter.drawText(textRect.translated(1, 1), flags, caption);
        painter.setPen(shadow);
        painter.drawText(textRect, flags, caption);
    }
}

void TSpeedButton::enterEvent(QEnterEvent *event)
{
    FMouseInControl = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent *event)
{
    FMouseInControl = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TSpeedButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    QAbstractButton::mousePressEvent(event);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit OnMouseMove(this, event->modifiers(), at.x(), at.y());
    QAbstractButton::mouseMoveEvent(event);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The mouse event first, then the click it makes (which may open a menu and wait for it).
    const QPoint at = event->position().toPoint();
    emit OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    QAbstractButton::mouseReleaseEvent(event);
}

void TSpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit OnDblClick(this);
    QAbstractButton::mouseDoubleClickEvent(event);
}
