#pragma once

#include "platform/Tcolor.h"

#include <QAbstractButton>
#include <QPixmap>

// A tool-bar button as forms are drawn with: it never takes the focus; flat, it shows its edge only while
// the mouse is over it or it is down; transparent, it lets its parent show through. A picture (Glyph, holding
// NumGlyphs images side by side: up, disabled, clicked, down) stands beside the caption as Layout, Margin and
// Spacing place it. Buttons of one parent with the same GroupIndex (not 0) stay down one at a time; with
// AllowAllUp a click on the down one raises it.
class TSpeedButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ GetSpacing WRITE SetSpacing)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)

public:
    enum TButtonLayout
    {
        blGlyphLeft,
        blGlyphRight,
        blGlyphTop,
        blGlyphBottom
    };
    Q_ENUM(TButtonLayout)

    explicit TSpeedButton(QWidget *parent = nullptr);

    bool GetFlat() const { return FFlat; }
    void SetFlat(bool flat);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    TColor GetFontColor() const { return FFontColor; }
    // Virtual: a descendant may keep the colour it is given as its normal one.
    virtual void SetFontColor(uint color);
    QPixmap GetGlyph() const { return FGlyph; }
    void SetGlyph(const QPixmap &glyph);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    int GetMargin() const { return FMargin; }
    void SetMargin(int margin);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int spacing);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow);
    bool GetDown() const { return FDown; }
    // Only a button of a group can stay down.
    void SetDown(bool down);

    // Whether the mouse is over the button (its flat edge shows).
    bool MouseInControl() const { return FMouseInControl; }

    QSize sizeHint() const override;

signals:
    void OnDblClick(QObject *Sender);
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void nextCheckState() override;

private:
    // The one picture of the glyph for the state the button is drawn in.
    QPixmap StateGlyph() const;

    bool FFlat = false;
    bool FTransparent = true;
    TColor FFontColor = clBtnText;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FMouseInControl = false;
};
