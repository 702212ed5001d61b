#pragma once

#include "controls/Ostrelsimplespeedbutton.h"
#include "platform/Tpanel.h"
#include "platform/Tshape.h"

// A flat button: a thin rectangle ShapeIndent pixels inside the panel's edge, under a hot-tracking speed
// button that fills the panel and lets the rectangle show through.
class TOstrelFlatButton : public TPanel
{
    Q_OBJECT
    // The shape's pen and brush, a member each for Designer.
    Q_PROPERTY(uint ShapeBrushColor READ GetShapeBrushColor WRITE SetShapeBrushColor)
    Q_PROPERTY(Qt::BrushStyle ShapeBrushStyle READ GetShapeBrushStyle WRITE SetShapeBrushStyle)
    Q_PROPERTY(uint ShapePenColor READ GetShapePenColor WRITE SetShapePenColor)
    Q_PROPERTY(int ShapePenWidth READ GetShapePenWidth WRITE SetShapePenWidth)
    Q_PROPERTY(Qt::PenStyle ShapePenStyle READ GetShapePenStyle WRITE SetShapePenStyle)
    Q_PROPERTY(int ShapeIndent READ GetShapeIndent WRITE SetShapeIndent)
    Q_PROPERTY(QMenu *DropdownMenu READ GetDropdownMenu WRITE SetDropdownMenu DESIGNABLE false)
    Q_PROPERTY(QString Caption READ GetButtonCaption WRITE SetButtonCaption)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(uint HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(bool Enabled READ GetButtonEnabled WRITE SetButtonEnabled)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(TSpeedButton::TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ GetSpacing WRITE SetSpacing)
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    // Designer keeps the size in the geometry.
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth DESIGNABLE false)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight DESIGNABLE false)
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)

public:
    explicit TOstrelFlatButton(QWidget *parent = nullptr);

    TBrush GetShapeBrush() const { return FShape->GetBrush(); }
    void SetShapeBrush(const TBrush &value) { FShape->SetBrush(value); }
    TPen GetShapePen() const { return FShape->GetPen(); }
    void SetShapePen(const TPen &value) { FShape->SetPen(value); }
    TColor GetShapeBrushColor() const { return GetShapeBrush().Color; }
    void SetShapeBrushColor(uint value);
    Qt::BrushStyle GetShapeBrushStyle() const { return GetShapeBrush().Style; }
    void SetShapeBrushStyle(Qt::BrushStyle value);
    TColor GetShapePenColor() const { return GetShapePen().Color; }
    void SetShapePenColor(uint value);
    int GetShapePenWidth() const { return GetShapePen().Width; }
    void SetShapePenWidth(int value);
    Qt::PenStyle GetShapePenStyle() const { return GetShapePen().Style; }
    void SetShapePenStyle(Qt::PenStyle value);
    int GetShapeIndent() const { return FShapeIndent; }
    void SetShapeIndent(int value);
    QMenu *GetDropdownMenu() const { return FButton->GetDropdownMenu(); }
    void SetDropdownMenu(QMenu *value) { FButton->SetDropdownMenu(value); }
    QString GetButtonCaption() const { return FButton->text(); }
    void SetButtonCaption(const QString &value) { FButton->setText(value); }
    bool GetHotTrack() const { return FButton->GetHotTrack(); }
    void SetHotTrack(bool value) { FButton->SetHotTrack(value); }
    TColor GetHotTrackColor() const { return FButton->GetHotTrackColor(); }
    void SetHotTrackColor(uint value) { FButton->SetHotTrackColor(value); }
    bool GetDown() const { return FButton->GetDown(); }
    void SetDown(bool value) { FButton->SetDown(value); }
    bool GetButtonEnabled() const { return FButton->GetEnabled(); }
    void SetButtonEnabled(bool value) { FButton->SetEnabled(value); }
    QPixmap GetGlyph() const { return FButton->GetGlyph(); }
    void SetGlyph(const QPixmap &value) { FButton->SetGlyph(value); }
    int GetNumGlyphs() const { return FButton->GetNumGlyphs(); }
    void SetNumGlyphs(int value) { FButton->SetNumGlyphs(value); }
    int GetGroupIndex() const { return FButton->GetGroupIndex(); }
    void SetGroupIndex(int value) { FButton->SetGroupIndex(value); }
    TSpeedButton::TButtonLayout GetLayout() const { return FButton->GetLayout(); }
    void SetLayout(TSpeedButton::TButtonLayout value) { FButton->SetLayout(value); }
    int GetMargin() const { return FButton->GetMargin(); }
    void SetMargin(int value) { FButton->SetMargin(value); }
    int GetSpacing() const { return FButton->GetSpacing(); }
    void SetSpacing(int value) { FButton->SetSpacing(value); }
    bool GetAllowAllUp() const { return FButton->GetAllowAllUp(); }
    void SetAllowAllUp(bool value) { FButton->SetAllowAllUp(value); }
    int GetWidth() const { return width(); }
    void SetWidth(int value);
    int GetHeight() const { return height(); }
    void SetHeight(int value);
    QFont GetFont() const { return FButton->GetFont(); }
    void SetFont(const QFont &value) { FButton->SetFont(value); }
    TColor GetFontColor() const { return FButton->GetFontColor(); }
    void SetFontColor(uint value) { FButton->SetFontColor(value); }

    TOstrelSimpleSpeedButton *Button() const { return FButton; }
    TShape *Shape() const { return FShape; }

signals:
    void OnResize(QObject *Sender);
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnClick(QObject *Sender);
    void OnDblClick(QObject *Sender);
    void OnMouseLeave(QObject *Sender);
    void OnMouseEnter(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The panel was resized: places the frame again, raising OnResize once per dimension.
    virtual void Resize();

    void MyButtonClick(QObject *Sender);
    void MyButtonDblClick(QObject *Sender);
    void MyButtonMouseLeave(QObject *Sender);
    void MyButtonMouseEnter(QObject *Sender);
    void MyButtonMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                           int Y);
    void MyButtonMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void MyButtonMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

private:
    TShape *FShape = nullptr;
    TOstrelSimpleSpeedButton *FButton = nullptr;
    int FShapeIndent = 3;
};
