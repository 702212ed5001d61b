#include "controls/Osflatcombobox.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"
#include "controls/Ownerdrawdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TOsFlatComboBox::TOsFlatComboBox(QWidget *parent) : TOsFlatComboPanel(parent)
{
    FWhiteStrip = new TPanel(this);
    FWhiteStrip->SetBevelOuter(bvNone);
    FWhiteStrip->setGeometry(-1, 0, 6, height());
    FWhiteStrip->SetAlign(alRight);
    FWhiteStrip->SetColor(clWhite);
    FWhiteStrip->lower();
    FInnerPanel = new TPanel(this);
    FInnerPanel->SetBevelOuter(bvNone);
    FInnerPanel->SetAlign(alClient);
    FInnerPanel->lower();
    FComboBox = new QComboBox(FInnerPanel);
    FComboBox->move(-2, -3);
    FComboBox->setMaxVisibleItems(15);
    FDelegate = new TOwnerDrawDelegate(FComboBox);
    FComboBox->setItemDelegate(FDelegate);
    FItemHeight = FComboBox->fontMetrics().height() + 2;
    FDelegate->SetItemHeight(FItemHeight);
    connect(FComboBox, &QComboBox::activated, this, [this] {
        OnMyClick(FComboBox);
        OnMyChange(FComboBox);
    });
    FComboBox->installEventFilter(this);
    FSimpleList = new QListView(FInnerPanel);
    FSimpleList->setFrameShape(QFrame::NoFrame);
    FSimpleList->setModel(FComboBox->model());
    FSimpleList->setItemDelegate(FDelegate);
    FSimpleList->setFocusPolicy(Qt::ClickFocus);
    FSimpleList->hide();
    connect(FSimpleList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { SimpleListChosen(current.row()); });
    connect(FComboBox, &QComboBox::currentIndexChanged, this, &TOsFlatComboBox::ShowIndexInSimpleList);
    SetStyle(csDropDown);
    WatchList();
    Resize();
}

// The strip is the field's face between its text and the button: disabled, the field shows the palette's
// disabled face, and a white strip would stand out of it.
void TOsFlatComboBox::changeEvent(QEvent *event)
{
    TOsFlatComboPanel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        FWhiteStrip->SetColor(
            isEnabled() ? clWhite : TColor::FromQColor(palette().color(QPalette::Disabled, QPalette::Base)));
}

// The list is a pop-up window of the combo box's own; its showing and hiding are the drop-down and close-up.
void TOsFlatComboBox::WatchList()
{
    FList = FComboBox->view()->window();
    FList->installEventFilter(this);
}

void TOsFlatComboBox::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    if (style == csSimple)
        FComboBox->hidePopup();
    FComboBox->setEditable(style == csDropDown || style == csSimple);
    // Nothing drops down from a simple box: its list is always there.
    FSimpleList->setVisible(style == csSimple);
    Button()->setVisible(style != csSimple);
    FWhiteStrip->setVisible(style != csSimple);
    if (style == csOwnerDrawFixed || style == csOwnerDrawVariable)
        FDelegate->SetDraw([this](QPainter *canvas, int index, const QRect &rect, QStyle::State state) {
            DrawItem(canvas, index, rect, state);
        });
    else
        FDelegate->SetDraw(nullptr);
    if (style == csOwnerDrawVariable)
        FDelegate->SetMeasure([this](int index) {
            int height = FItemHeight;
            OnMyMeasureItem(FComboBox, index, height);
            return height;
        });
    else
        FDelegate->SetMeasure(nullptr);
    Resize();
    WatchEdit();
    // The list of a simple box shows the row the text begins; the text itself stays as typed.
    if (style == csSimple) {
        FComboBox->setCompleter(nullptr);
    } else if (FComboBox->isEditable() && !FComboBox->completer()) {
        auto *completer = new QCompleter(FComboBox->model(), FComboBox);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        FComboBox->setCompleter(completer);
    }
    FComboBox->update();
}

// The combo box makes a new line edit each time it becomes editable; each is hooked once.
void TOsFlatComboBox::WatchEdit()
{
    QLineEdit *edit = FComboBox->lineEdit();
    if (!edit || edit == FWatchedEdit)
        return;
    FWatchedEdit = edit;
    SetMaxLength(FMaxLength);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        ApplyCharCase();
        FindTypedInSimpleList();
        OnMyChange(FComboBox);
    });
}

void TOsFlatComboBox::DrawItem(QPainter *canvas, int index, const QRect &rect, QStyle::State state)
{
    FCanvas = canvas;
    OnMyDrawItem(FComboBox, canvas, index, rect, state);
    FCanvas = nullptr;
}

// The field of a closed owner-drawn box shows its row as OnDrawItem draws it, on the colours of a
// selected row while the box has the focus.
bool TOsFlatComboBox::PaintClosedField()
{
    QStylePainter painter(FComboBox);
    QStyleOptionComboBox option;
    option.initFrom(FComboBox);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = FComboBox->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, FComboBox);
    const bool focused = FComboBox->hasFocus();
    const QPalette &palette = FComboBox->palette();
    painter.setClipRect(field);
    painter.setFont(FComboBox->font());
    painter.setBrush(palette.brush(focused ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette.color(focused ? QPalette::HighlightedText : QPalette::Text));
    painter.fillRect(field, painter.brush());
    QStyle::State state = option.state & (QStyle::State_Enabled | QStyle::State_HasFocus);
    if (focused)
        state |= QStyle::State_Selected;
    const int index = FComboBox->currentIndex();
    if (index >= 0) {
        painter.save();
        DrawItem(&painter, index, field, state);
        painter.restore();
    }
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(FComboBox);
        focus.rect = field;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    return true;
}

void TOsFlatComboBox::ShowIndexInSimpleList(int index)
{
    const QScopedValueRollback<bool> syncing(FSyncingSimpleList, true);
    const QModelIndex row = FComboBox->model()->index(index, 0);
    FSimpleList->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    if (row.isValid())
        FSimpleList->scrollTo(row);
}

// Typing in a simple box shows the first row that begins with the text, leaving the text as typed.
void TOsFlatComboBox::FindTypedInSimpleList()
{
    if (FStyle != csSimple)
        return;
    const QString text = FComboBox->lineEdit()->text();
    const int found = text.isEmpty() ? -1 : FComboBox->findText(text, Qt::MatchStartsWith);
    ShowIndexInSimpleList(found);
}

void TOsFlatComboBox::SimpleListChosen(int row)
{
    if (FSyncingSimpleList || FStyle != csSimple || row < 0)
        return;
    FComboBox->setCurrentIndex(row);
    OnMyClick(FComboBox);
    OnMyChange(FComboBox);
}

void TOsFlatComboBox::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    ApplyCharCase();
}

void TOsFlatComboBox::ApplyCharCase()
{
    QLineEdit *edit = FComboBox->lineEdit();
    if (!edit || FCharCase == ecNormal)
        return;
    const QString text = edit->text();
    const QString cased = FCharCase == ecUpperCase ? text.toUpper() : text.toLower();
    if (cased == text)
        return;
    const int cursor = edit->cursorPosition();
    edit->setText(cased);
    edit->setCursorPosition(cursor);
}

int TOsFlatComboBox::GetDropDownCount() const
{
    return FComboBox->maxVisibleItems();
}

void TOsFlatComboBox::SetDropDownCount(int count)
{
    FComboBox->setMaxVisibleItems(qMax(1, count));
}

void TOsFlatComboBox::SetItemHeight(int height)
{
    FItemHeight = qMax(1, height);
    FDelegate->SetItemHeight(FItemHeight);
}

int TOsFlatComboBox::GetItemIndex() const
{
    return FComboBox->currentIndex();
}

void TOsFlatComboBox::SetItemIndex(int index)
{
    FComboBox->setCurrentIndex(index >= 0 && index < FComboBox->count() ? index : -1);
}

QStringList TOsFlatComboBox::GetItems() const
{
    QStringList items;
    for (int i = 0; i < FComboBox->count(); ++i)
        items << FComboBox->itemText(i);
    return items;
}

void TOsFlatComboBox::SetItems(const QStringList &items)
{
    const QString text = GetText();
    FComboBox->clear();
    FComboBox->addItems(items);
    if (FSorted)
        FComboBox->model()->sort(0);
    FComboBox->setCurrentIndex(-1);
    if (FComboBox->isEditable())
        FComboBox->setEditText(text);
}

void TOsFlatComboBox::SetMaxLength(int length)
{
    FMaxLength = qMax(0, length);
    if (QLineEdit *edit = FComboBox->lineEdit())
        edit->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

int TOsFlatComboBox::GetSelLength() const
{
    return FComboBox->lineEdit() ? FComboBox->lineEdit()->selectionLength() : 0;
}

int TOsFlatComboBox::GetSelStart() const
{
    const QLineEdit *edit = FComboBox->lineEdit();
    if (!edit)
        return 0;
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TOsFlatComboBox::SetSelStart(int start)
{
    if (QLineEdit *edit = FComboBox->lineEdit())
        edit->setCursorPosition(start);
}

QString TOsFlatComboBox::GetSelText() const
{
    return FComboBox->lineEdit() ? FComboBox->lineEdit()->selectedText() : QString();
}

void TOsFlatComboBox::SetSelLength(int length)
{
    if (QLineEdit *edit = FComboBox->lineEdit())
        edit->setSelection(GetSelStart(), qMax(0, length));
}

void TOsFlatComboBox::SetSelText(const QString &text)
{
    if (QLineEdit *edit = FComboBox->lineEdit())
        edit->insert(text);
}

void TOsFlatComboBox::SetSorted(bool sorted)
{
    FSorted = sorted;
    FComboBox->setInsertPolicy(sorted ? QComboBox::InsertAlphabetically : QComboBox::InsertAtBottom);
    if (sorted)
        FComboBox->model()->sort(0);
}

QString TOsFlatComboBox::GetText() const
{
    return FComboBox->currentText();
}

void TOsFlatComboBox::SetText(const QString &text)
{
    if (FComboBox->isEditable()) {
        FComboBox->setEditText(text);
        return;
    }
    // A list only shows one of its rows.
    FComboBox->setCurrentIndex(FComboBox->findText(text));
}

bool TOsFlatComboBox::GetDroppedDown() const
{
    return FList->isVisible();
}

void TOsFlatComboBox::SetDroppedDown(bool droppedDown)
{
    if (droppedDown == GetDroppedDown())
        return;
    if (droppedDown) {
        if (FStyle == csSimple)
            return;
        TComboForm::CloseOpenDropDowns();
        FComboBox->showPopup();
    } else {
        FComboBox->hidePopup();
    }
}

void TOsFlatComboBox::Clear()
{
    FComboBox->clear();
    FComboBox->clearEditText();
}

void TOsFlatComboBox::SelectAll()
{
    if (QLineEdit *edit = FComboBox->lineEdit())
        edit->selectAll();
}

bool TOsFlatComboBox::Focused() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == FComboBox || FComboBox->isAncestorOf(focused));
}

void TOsFlatComboBox::MyDropDown(QObject *Sender)
{
    DropDown(Sender);
}

void TOsFlatComboBox::DropDown(QObject *)
{
    SetDroppedDown(true);
}

// The button follows the list, whichever opened or closed it.
void TOsFlatComboBox::FollowList()
{
    if (GetDroppedDown() && !IsDroppedDown())
        ComboFormShow();
    else if (!GetDroppedDown() && IsDroppedDown())
        ComboFormHide();
}

void TOsFlatComboBox::OnMyClick(QObject *)
{
    FollowList();
    emit OnClick(this);
}

void TOsFlatComboBox::OnMyChange(QObject *)
{
    FollowList();
    emit OnChange(this);
}

void TOsFlatComboBox::OnMyDropDown(QObject *)
{
    FollowList();
    emit OnDropDown(this);
}

void TOsFlatComboBox::OnMyCloseUp(QObject *)
{
    FollowList();
    emit OnCloseUp(this);
}

void TOsFlatComboBox::OnMyMeasureItem(QObject *Control, int Index, int &Height)
{
    emit OnMeasureItem(Control, Index, Height);
}

void TOsFlatComboBox::OnMyDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect,
                                   QStyle::State State)
{
    emit OnDrawItem(Control, Canvas, Index, Rect, State);
}

// Wide enough that the combo box's arrow, with the separator some styles draw before it, lies right of
// the inner panel; the wider of that and the control's width + 3.
void TOsFlatComboBox::Resize()
{
    TOsFlatComboPanel::Resize();
    // A simple box: the edit's row at the top, the list in the rest.
    const int row =
        FStyle == csSimple ? qMin(FComboBox->fontMetrics().height() + 4, FInnerPanel->height()) : height();
    if (FStyle == csSimple)
        FSimpleList->setGeometry(0, row + 1, FInnerPanel->width(), qMax(0, FInnerPanel->height() - row - 1));
    const QSize size(width() + 3, row + 5);
    QStyleOptionComboBox option;
    option.initFrom(FComboBox);
    option.editable = FComboBox->isEditable();
    option.rect = QRect(QPoint(0, 0), size);
    const QRect field = FComboBox->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, FComboBox);
    const int beyondField = size.width() - 1 - field.right();
    FComboBox->resize(qMax(size.width(), FInnerPanel->width() + 2 + beyondField), size.height());
}

bool TOsFlatComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FComboBox) {
        if (event->type() == QEvent::Paint && (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable))
            return PaintClosedField();
        if (event->type() == QEvent::KeyPress && FStyle == csSimple) {
            // The keys that would drop the list down.
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F4 || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
                                             key->modifiers() & Qt::AltModifier))
                return true;
        }
    }
    if (watched == FList) {
        switch (event->type()) {
        case QEvent::Show:
            OnMyDropDown(FComboBox);
            break;
        case QEvent::Hide:
            OnMyCloseUp(FComboBox);
            break;
        case QEvent::MouseButtonPress: {
            // A press on the flat button only closes the list; replayed, its click would open it again.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint onButton = Button()->mapFromGlobal(mouse->globalPosition().toPoint());
            if (Button()->rect().contains(onButton))
                FList->setAttribute(Qt::WA_NoMouseReplay);
            break;
        }
        default:
            break;
        }
    }
    return TOsFlatComboPanel::eventFilter(watched, event);
}
