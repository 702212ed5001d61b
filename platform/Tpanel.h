#pragma once

#include "platform/Tcolor.h"

#include <QWidget>

// A panel as forms are drawn with: a colour of its own, an outer and an inner bevel around a border, a
// caption in the middle, and children that dock to its inside. A child docks by its "Align" property (any
// widget may carry one, a TPanel has it as a property): the top ones first in the order of their tops, then
// the bottom, the left and the right ones, and one client child fills what is left.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(uint Color READ GetColor WRITE SetColor)
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(TBevelCut BevelOuter READ GetBevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ GetBevelInner WRITE SetBevelInner)
    Q_PROPERTY(int BevelWidth READ GetBevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ GetBorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TAlign Align READ GetAlign WRITE SetAlign)
    Q_PROPERTY(QString PanelCaption READ GetPanelCaption WRITE SetPanelCaption)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)

public:
    enum TBevelCut
    {
        bvNone,
        bvLowered,
        bvRaised,
        bvSpace
    };
    Q_ENUM(TBevelCut)
    enum TAlign
    {
        alNone,
        alTop,
        alBottom,
        alLeft,
        alRight,
        alClient
    };
    Q_ENUM(TAlign)

    explicit TPanel(QWidget *parent = nullptr);

    TColor GetColor() const { return FColor; }
    void SetColor(uint color);
    TColor GetFontColor() const { return FFontColor; }
    void SetFontColor(uint color);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign align);
    QString GetPanelCaption() const { return FCaption; }
    void SetPanelCaption(const QString &caption);
    // A transparent panel paints neither its colour nor its caption, only its bevels.
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

    // The inside that docked children share: the panel less its bevels and border.
    QRect ClientRect() const;
    // Docks the children again, as a resize does.
    void AlignControls();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    // Draws the bevels, the border and the face; Paint overrides call it first, as the panel's own painting.
    void PaintPanel(QPainter &painter);
    // The colour of the border and the face: Color as the palette shows it.
    virtual QColor FaceColor() const;

private:
    TColor FColor;
    TColor FFontColor;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlign FAlign = alNone;
    QString FCaption;
    bool FTransparent = false;
    bool FAligning = false;
};
