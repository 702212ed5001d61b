#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The rows of a list drawn and measured by the list's owner: each row is painted by Draw (when set and
// drawing is on) and is Measure's height high (when set), else as a plain row of ItemHeight.
class TOwnerDrawDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using TDraw = std::function<void(QPainter *canvas, int index, const QRect &rect, QStyle::State state)>;
    using TMeasure = std::function<int(int index)>;

    explicit TOwnerDrawDelegate(QObject *parent = nullptr);

    void SetDraw(TDraw draw) { FDraw = std::move(draw); }
    void SetMeasure(TMeasure measure) { FMeasure = std::move(measure); }
    // 0 leaves the height to the style.
    void SetItemHeight(int height) { FItemHeight = height; }
    int ItemHeight() const { return FItemHeight; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TDraw FDraw;
    TMeasure FMeasure;
    int FItemHeight = 0;
};
