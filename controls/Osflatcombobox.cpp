#include "controls/Osflatcombobox.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"
#include "controls/Ownerdrawdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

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
    SetStyle(csDropDown);
    connect(FComboBox, &QComboBox::activated, this, [this] {
        OnMyClick(FComboBox);
        OnMyChange(FComboBox);
    });
    WatchList();
    Resize();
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
    FComboBox->setEditable(style == csDropDown);
    if (style == csOwnerDrawFixed || style == csOwnerDrawVariable)
        FDelegate->SetDraw([this](QPainter *canvas, int index, const QRect &rect, QStyle::State state) {
            OnMyDrawItem(FComboBox, canvas, index, rect, state);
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
    if (QLineEdit *edit = FComboBox->lineEdit()) {
        SetMaxLength(FMaxLength);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            ApplyCharCase();
            OnMyChange(FComboBox);
        });
    }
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

// Wide enough that the combo box's arrow, with the separator some styles draw before it, lies right of
// the inner panel; the wider of that and the control's width + 3.
void TOsFlatComboBox::OnMyMeasureItem(QObject *Control, int Index, int &Height)
{
    emit OnMeasureItem(Control, Index, Height);
}

void TOsFlatComboBox::OnMyDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect,
                                   QStyle::State State)
{
    emit OnDrawItem(Control, Canvas, Index, Rect, State);
}

void TOsFlatComboBox::Resize()
{
    TOsFlatComboPanel::Resize();
    const QSize size(width() + 3, height() + 5);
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
