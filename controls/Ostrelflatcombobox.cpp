#include "controls/Ostrelflatcombobox.h"

#include "controls/Comboformunit.h"
#include "controls/Ownerdrawdelegate.h"

#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

TOstrelFlatComboBox::TOstrelFlatComboBox(QWidget *parent) : TOstrelFlatComboForm(parent)
{
    FForm = new TComboForm(this);
    SetComboForm(FForm);
    FScrollBox = new QScrollArea(FForm);
    FScrollBox->setProperty("Align", alClient);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setWidgetResizable(true);
    FScrollBox->setFocusPolicy(Qt::NoFocus);
    FList = new QListWidget;
    FList->setFrameShape(QFrame::NoFrame);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FDelegate = new TOwnerDrawDelegate(FList);
    FList->setItemDelegate(FDelegate);
    // The edit keeps the focus; the open drop-down hands the keys to the list.
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setMouseTracking(true);
    FScrollBox->setWidget(FList);
    FForm->SetKeyTarget(FList);
    FForm->AlignControls();
    FItemHeight = FList->fontMetrics().height();
    FComboBoxColor = TColor::FromQColor(FList->palette().color(QPalette::Base));
    ApplyItemHeight();
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);
    connect(FList, &QListWidget::clicked, this, [this] { MyComboBoxClick(FList); });
}

TOstrelFlatComboBox::~TOstrelFlatComboBox()
{
    FList->removeEventFilter(this);
    FList->viewport()->removeEventFilter(this);
}

QStringList TOstrelFlatComboBox::GetItems() const
{
    QStringList items;
    for (int row = 0; row < FList->count(); ++row)
        items << FList->item(row)->text();
    return items;
}

void TOstrelFlatComboBox::SetItems(const QStringList &items)
{
    FList->clear();
    FList->addItems(items);
    if (FSorted)
        FList->sortItems();
    ApplyItemHeight();
}

void TOstrelFlatComboBox::SetItemHeight(int height)
{
    FItemHeight = qMax(1, height);
    ApplyItemHeight();
}

void TOstrelFlatComboBox::SetSorted(bool sorted)
{
    FSorted = sorted;
    if (sorted)
        FList->sortItems();
}

void TOstrelFlatComboBox::SetComboBoxColor(uint color)
{
    FComboBoxColor = color;
    QPalette palette = FList->palette();
    palette.setColor(QPalette::Base, FComboBoxColor.ToQColor(palette));
    FList->setPalette(palette);
}

QString TOstrelFlatComboBox::GetComboBoxHint() const
{
    return FList->toolTip();
}

void TOstrelFlatComboBox::SetComboBoxHint(const QString &hint)
{
    FList->setToolTip(hint);
}

QFont TOstrelFlatComboBox::GetComboBoxFont() const
{
    return FList->font();
}

void TOstrelFlatComboBox::SetComboBoxFont(const QFont &font)
{
    FList->setFont(font);
}

int TOstrelFlatComboBox::GetItemIndex() const
{
    const int row = FList->currentRow();
    return row >= 0 && FList->item(row)->isSelected() ? row : -1;
}

void TOstrelFlatComboBox::SetItemIndex(int index)
{
    SelectRow(index);
    if (GetItemIndex() >= 0)
        Commit();
}

void TOstrelFlatComboBox::SelectRow(int row)
{
    if (row < 0 || row >= FList->count()) {
        FList->clearSelection();
        FList->setCurrentRow(-1);
        return;
    }
    FList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// The text of the selected row into the edit, and one change for the user, whether or not the text differs.
void TOstrelFlatComboBox::Commit()
{
    const int index = GetItemIndex();
    if (index < 0)
        return;
    FCommitting = true;
    SetText(FList->item(index)->text());
    FCommitting = false;
    emit OnChange(this);
}

void TOstrelFlatComboBox::SetStyle(TListBoxStyle style)
{
    FStyle = style;
    if (style == lbStandard)
        FDelegate->SetDraw(nullptr);
    else
        FDelegate->SetDraw([this](QPainter *canvas, int index, const QRect &rect, QStyle::State state) {
            MyDrawItem(FList, canvas, index, rect, state);
        });
    if (style == lbOwnerDrawVariable)
        FDelegate->SetMeasure([this](int index) {
            int height = FItemHeight;
            MyMeasureItem(FList, index, height);
            return height;
        });
    else
        FDelegate->SetMeasure(nullptr);
    ApplyItemHeight();
}

void TOstrelFlatComboBox::MyMeasureItem(QObject *Control, int Index, int &Height)
{
    emit OnMeasureItem(Control, Index, Height);
}

void TOstrelFlatComboBox::MyDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect,
                                     QStyle::State State)
{
    emit OnDrawItem(Control, Canvas, Index, Rect, State);
}

void TOstrelFlatComboBox::ApplyItemHeight()
{
    FDelegate->SetItemHeight(FItemHeight);
    FList->doItemsLayout();
    FList->setFixedHeight(ListHeight());
}

// All rows at once: ItemHeight each, or what the owner measured.
int TOstrelFlatComboBox::ListHeight() const
{
    if (FStyle != lbOwnerDrawVariable)
        return FList->count() * FItemHeight;
    int height = 0;
    for (int row = 0; row < FList->count(); ++row)
        height += FList->sizeHintForRow(row);
    return height;
}

void TOstrelFlatComboBox::SetDropDownHeight()
{
    FForm->SetClientHeight(FItemHeight * FDropDownCount);
    FList->setFixedHeight(ListHeight());
    if (FList->height() < FForm->ClientHeight())
        FForm->SetClientHeight(FList->height());
}

void TOstrelFlatComboBox::ScrollRows(int rows)
{
    FSkipMove = true;
    FSkipMoveAt = QCursor::pos();
    QScrollBar *bar = FScrollBox->verticalScrollBar();
    bar->setValue(bar->value() + rows * FItemHeight);
}

void TOstrelFlatComboBox::MyButtonDown(QObject *)
{
    SetDropDownHeight();
    emit OnButtonDown(this);
}

void TOstrelFlatComboBox::MyChange(QObject *)
{
    if (!FCommitting)
        emit OnChange(this);
}

void TOstrelFlatComboBox::MyKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    const int count = FList->count();
    const int index = GetItemIndex();
    const bool alt = Shift & Qt::AltModifier;
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        if (count > 0)
            SetItemIndex(0);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        if (count > 0)
            SetItemIndex(count - 1);
        break;
    case Qt::Key_Up:
        if (alt)
            ComboFormShow();
        else if (index > 0)
            SetItemIndex(index - 1);
        break;
    case Qt::Key_Down:
        if (alt)
            ComboFormShow();
        else if (index + 1 < count)
            SetItemIndex(index + 1);
        break;
    default:
        break;
    }
    emit OnKeyDown(this, Key, Shift);
}

bool TOstrelFlatComboBox::MyComboBoxKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    const int count = FList->count();
    const int visible = FDropDownCount;
    const int index = GetItemIndex();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (index >= 0)
            Commit();
        ComboFormHide();
        return true;
    case Qt::Key_Escape:
        ComboFormHide();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        ScrollRows(-count);
        FTopItem = 0;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        ScrollRows(count);
        FTopItem = qMax(0, count - visible);
        break;
    case Qt::Key_Up:
        if (index - 1 < FTopItem) {
            ScrollRows(-1);
            if (FTopItem > 0)
                FTopItem = index - 1;
        }
        break;
    case Qt::Key_Down:
        if (index > FTopItem + visible - 2) {
            ScrollRows(1);
            if (count > FTopItem + visible)
                FTopItem = index - visible + 2;
        }
        break;
    default:
        break;
    }
    emit OnComboBoxKeyDown(this, Key, Shift);
    return false;
}

void TOstrelFlatComboBox::MyComboBoxClick(QObject *)
{
    emit OnComboBoxClick(FList);
}

void TOstrelFlatComboBox::MyComboBoxMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Only a move to where the pointer stood as the keys scrolled is the list sliding under a still pointer;
    // Qt sends none for that, so the next move is most often the user's own, and is followed.
    const bool listSlid = FSkipMove && FList->viewport()->mapToGlobal(QPoint(X, Y)) == FSkipMoveAt;
    FSkipMove = false;
    if (FComboBoxHotTrack && !listSlid) {
        const QModelIndex at = FList->indexAt(QPoint(X, Y));
        SelectRow(at.isValid() ? at.row() : -1);
    }
    emit OnComboBoxMouseMove(FList, Shift, X, Y);
}

void TOstrelFlatComboBox::MyComboBoxMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                              int X, int Y)
{
    emit OnComboBoxMouseDown(this, Button, Shift, X, Y);
}

void TOstrelFlatComboBox::MyComboBoxMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                            int X, int Y)
{
    if (Button == Qt::LeftButton) {
        ComboFormHide();
        if (GetItemIndex() >= 0)
            Commit();
    }
    emit OnComboBoxMouseUp(this, Button, Shift, X, Y);
}

bool TOstrelFlatComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        if (MyComboBoxKeyDown(FList, code, key->modifiers()) || (code == 0 && key->key() != 0))
            return true;
        // With no row selected the list would start every move at the first row; the end keys go to the last.
        if (GetItemIndex() < 0 && (code == Qt::Key_End || code == Qt::Key_PageDown) && FList->count() > 0) {
            SelectRow(FList->count() - 1);
            return true;
        }
        return false;
    }
    if (watched == Edit() && event->type() == QEvent::Wheel) {
        // The wheel over the closed box steps through the rows as Up and Down do.
        const int notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
        const int count = FList->count();
        if (notches != 0 && count > 0)
            SetItemIndex(qBound(0, GetItemIndex() - notches, count - 1));
        return true;
    }
    if (watched == FList->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel: {
            // The list is as high as all its rows: the scroll box around it is what scrolls, three rows a
            // notch.
            const int notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
            QScrollBar *bar = FScrollBox->verticalScrollBar();
            bar->setValue(bar->value() - notches * 3 * FItemHeight);
            FTopItem = bar->value() / FItemHeight;
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            MyComboBoxMouseMove(FList, mouse->modifiers(), at.x(), at.y());
            // Without a button the list would only hover; the selection is ours.
            return mouse->buttons() == Qt::NoButton;
        }
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            MyComboBoxMouseDown(FList, mouse->button(), mouse->modifiers(), at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            MyComboBoxMouseUp(FList, mouse->button(), mouse->modifiers(), at.x(), at.y());
            break;
        }
        default:
            break;
        }
    }
    return TOstrelFlatComboForm::eventFilter(watched, event);
}
