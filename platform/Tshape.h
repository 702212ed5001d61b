#pragma once

#include "platform/Tbrush.h"
#include "platform/Tpen.h"

#include <QWidget>

// A rectangle drawn with a pen and filled with a brush over the whole of the widget, the outline inside its
// edge. It takes no mouse: a click falls through to what lies beneath it.
class TShape : public QWidget
{
    Q_OBJECT

public:
    explicit TShape(QWidget *parent = nullptr);

    TPen GetPen() const { return FPen; }
    void SetPen(const TPen &pen);
    TBrush GetBrush() const { return FBrush; }
    void SetBrush(const TBrush &brush);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TPen FPen;
    TBrush FBrush;
};
