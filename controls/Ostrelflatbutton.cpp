#include "controls/Ostrelflatbutton.h"

TOstrelFlatButton::TOstrelFlatButton(QWidget *parent) : TPanel(parent)
{
    // The shape first, so that it lies beneath the button.
    FShape = new TShape(this);
    SetShapeBrush(TBrush{clWhite, Qt::NoBrush});
    SetShapePen(TPen{clBtnShadow, 1, Qt::SolidLine});
    FButton = new TOstrelSimpleSpeedButton(this);
    FButton->setProperty("Align", TPanel::alClient);
    SetBevelOuter(bvNone);
    SetHeight(22);
    SetWidth(75);
    SetShapeIndent(3);
    connect(FButton, &TOstrelSimpleSpeedButton::OnClick, this, &TOstrelFlatButton::MyButtonClick);
    connect(FButton, &TOstrelSimpleSpeedButton::OnMouseLeave, this, &TOstrelFlatButton::MyButtonMouseLeave);
    connect(FButton, &TOstrelSimpleSpeedButton::OnMouseEnter, this, &TOstrelFlatButton::MyButtonMouseEnter);
    connect(FButton, &TSpeedButton::OnDblClick, this, &TOstrelFlatButton::MyButtonDblClick);
    connect(FButton, &TSpeedButton::OnMouseDown, this, &TOstrelFlatButton::MyButtonMouseDown);
    connect(FButton, &TSpeedButton::OnMouseMove, this, &TOstrelFlatButton::MyButtonMouseMove);
    connect(FButton, &TSpeedButton::OnMouseUp, this, &TOstrelFlatButton::MyButtonMouseUp);
}

void TOstrelFlatButton::SetShapeBrushColor(uint value)
{
    TBrush brush = GetShapeBrush();
    brush.Color = value;
    SetShapeBrush(brush);
}

void TOstrelFlatButton::SetShapeBrushStyle(Qt::BrushStyle value)
{
    TBrush brush = GetShapeBrush();
    brush.Style = value;
    SetShapeBrush(brush);
}

void TOstrelFlatButton::SetShapePenColor(uint value)
{
    TPen pen = GetShapePen();
    pen.Color = value;
    SetShapePen(pen);
}

void TOstrelFlatButton::SetShapePenWidth(int value)
{
    TPen pen = GetShapePen();
    pen.Width = value;
    SetShapePen(pen);
}

void TOstrelFlatButton::SetShapePenStyle(Qt::PenStyle value)
{
    TPen pen = GetShapePen();
    pen.Style = value;
    SetShapePen(pen);
}

void TOstrelFlatButton::SetShapeIndent(int value)
{
    FShapeIndent = value;
    FShape->setGeometry(value, value, width() - 2 * value, height() - 2 * value);
}

void TOstrelFlatButton::SetWidth(int value)
{
    resize(value, height());
    // A hidden panel gets its resize event only when shown: dock the button now.
    AlignControls();
    SetShapeIndent(FShapeIndent);
    emit OnResize(this);
}

void TOstrelFlatButton::SetHeight(int value)
{
    resize(width(), value);
    AlignControls();
    SetShapeIndent(FShapeIndent);
    emit OnResize(this);
}

void TOstrelFlatButton::Resize()
{
    SetWidth(width());
    SetHeight(height());
}

void TOstrelFlatButton::resizeEvent(QResizeEvent *event)
{
    TPanel::resizeEvent(event);
    Resize();
}

void TOstrelFlatButton::paintEvent(QPaintEvent *event)
{
    TPanel::paintEvent(event);
    SetShapeIndent(FShapeIndent);
}

void TOstrelFlatButton::MyButtonClick(QObject *)
{
    emit OnClick(this);
}

void TOstrelFlatButton::MyButtonDblClick(QObject *)
{
    emit OnDblClick(this);
}

void TOstrelFlatButton::MyButtonMouseLeave(QObject *)
{
    emit OnMouseLeave(this);
}

void TOstrelFlatButton::MyButtonMouseEnter(QObject *)
{
    emit OnMouseEnter(this);
}

void TOstrelFlatButton::MyButtonMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                          int X, int Y)
{
    emit OnMouseDown(this, Button, Shift, X, Y);
}

void TOstrelFlatButton::MyButtonMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    emit OnMouseMove(this, Shift, X, Y);
}

void TOstrelFlatButton::MyButtonMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                        int Y)
{
    emit OnMouseUp(this, Button, Shift, X, Y);
}
