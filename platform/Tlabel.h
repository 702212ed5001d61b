#pragma once

#include "platform/Tcolor.h"

#include <QLabel>

// A label as forms are drawn with: a font colour and a face colour of its own (form colours, so a system
// colour follows the desktop scheme), transparent or opaque, and a click.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(uint Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)

public:
    explicit TLabel(QWidget *parent = nullptr);

    TColor GetFontColor() const { return FFontColor; }
    void SetFontColor(uint color);
    TColor GetColor() const { return FColor; }
    void SetColor(uint color);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

signals:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TColor FFontColor = clWindowText;
    TColor FColor = clBtnFace;
    bool FTransparent = false;
    bool FPressed = false;
};
