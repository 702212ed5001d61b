#pragma once

#include "controls/Ostrelflatcomboform.h"

#include <QFont>
#include <QPoint>
#include <QStringList>
#include <QStyle>

class QListWidget;
class QPainter;
class TOwnerDrawDelegate;
class QScrollArea;

// A combo box of the library's own pieces: the flat edit shows the chosen row's text, and the drop-down
// holds the whole list in a scroll box, at most DropDownCount rows high. The list is driven by the
// keyboard from the edit and from the open drop-down, and follows the mouse (hot tracking).
class TOstrelFlatComboBox : public TOstrelFlatComboForm
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ GetItems WRITE SetItems)
    Q_PROPERTY(int DropDownCount READ GetDropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ GetItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool Sorted READ GetSorted WRITE SetSorted)
    Q_PROPERTY(TListBoxStyle Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(uint ComboBoxColor READ GetComboBoxColor WRITE SetComboBoxColor)
    Q_PROPERTY(QString ComboBoxHint READ GetComboBoxHint WRITE SetComboBoxHint)
    Q_PROPERTY(QFont ComboBoxFont READ GetComboBoxFont WRITE SetComboBoxFont)
    Q_PROPERTY(bool ComboBoxHotTrack READ GetComboBoxHotTrack WRITE SetComboBoxHotTrack)

public:
    // Rows drawn by the list, or by OnDrawItem at ItemHeight, or by OnDrawItem at OnMeasureItem's heights.
    enum TListBoxStyle
    {
        lbStandard,
        lbOwnerDrawFixed,
        lbOwnerDrawVariable
    };
    Q_ENUM(TListBoxStyle)

    explicit TOstrelFlatComboBox(QWidget *parent = nullptr);
    ~TOstrelFlatComboBox() override;

    QStringList GetItems() const;
    void SetItems(const QStringList &items);
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count) { FDropDownCount = qMax(1, count); }
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    TColor GetComboBoxColor() const { return FComboBoxColor; }
    void SetComboBoxColor(uint color);
    QString GetComboBoxHint() const;
    void SetComboBoxHint(const QString &hint);
    QFont GetComboBoxFont() const;
    void SetComboBoxFont(const QFont &font);
    bool GetComboBoxHotTrack() const { return FComboBoxHotTrack; }
    void SetComboBoxHotTrack(bool hotTrack) { FComboBoxHotTrack = hotTrack; }

    // The selected row, -1 for none; selecting a row takes its text into the edit.
    int GetItemIndex() const;
    void SetItemIndex(int index);

    // At most DropDownCount rows high, less for a shorter list.
    void SetDropDownHeight();

    QListWidget *List() const { return FList; }
    QScrollArea *ScrollBox() const { return FScrollBox; }
    int TopItem() const { return FTopItem; }

signals:
    void OnMeasureItem(QObject *Control, int Index, int &Height);
    void OnDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect, QStyle::State State);
    void OnComboBoxClick(QObject *Sender);
    void OnComboBoxMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnComboBoxMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                             int Y);
    void OnComboBoxMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                           int Y);
    void OnComboBoxKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

protected:
    void MyKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void MyButtonDown(QObject *Sender) override;
    void MyChange(QObject *Sender) override;
    void MyMeasureItem(QObject *Control, int Index, int &Height);
    void MyDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect, QStyle::State State);
    void MyComboBoxClick(QObject *Sender);
    void MyComboBoxMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void MyComboBoxMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                             int Y);
    void MyComboBoxMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                           int Y);
    // Returns whether the key is used up here (Enter, Space, Escape).
    bool MyComboBoxKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Commit();
    void SelectRow(int row);
    void ScrollRows(int rows);
    void ApplyItemHeight();
    int ListHeight() const;

    TComboForm *FForm = nullptr;
    TOwnerDrawDelegate *FDelegate = nullptr;
    TListBoxStyle FStyle = lbStandard;
    QScrollArea *FScrollBox = nullptr;
    QListWidget *FList = nullptr;
    int FTopItem = 0;
    // Set by the keys' scrolling, with where the pointer stood: a move there is no move of the user's.
    bool FSkipMove = false;
    QPoint FSkipMoveAt;
    int FDropDownCount = 8;
    int FItemHeight = 13;
    bool FSorted = false;
    TColor FComboBoxColor;
    bool FComboBoxHotTrack = true;
    bool FCommitting = false;
};
