#pragma once

#include "controls/Osflatcombopanel.h"

#include <QPainter>
#include <QStringList>
#include <QStyle>

class QComboBox;
class QLineEdit;
class QListView;
class TOwnerDrawDelegate;

// A platform combo box in the flat frame: its border and its own arrow are clipped away, and the flat
// button opens the combo box's own list. The button stays sunk exactly while that list is open.
class TOsFlatComboBox : public TOsFlatComboPanel
{
    Q_OBJECT
    // What an OnDrawItem handler draws with while a row or the closed box's field is being drawn; none
    // otherwise.
    Q_PROPERTY(QPainter *Canvas READ GetCanvas DESIGNABLE false STORED false)
    Q_PROPERTY(TComboBoxStyle Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(TEditCharCase CharCase READ GetCharCase WRITE SetCharCase)
    Q_PROPERTY(int DropDownCount READ GetDropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ GetItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QStringList Items READ GetItems WRITE SetItems)
    Q_PROPERTY(int MaxLength READ GetMaxLength WRITE SetMaxLength)
    Q_PROPERTY(int SelLength READ GetSelLength WRITE SetSelLength)
    Q_PROPERTY(int SelStart READ GetSelStart WRITE SetSelStart)
    Q_PROPERTY(QString SelText READ GetSelText WRITE SetSelText)
    Q_PROPERTY(bool Sorted READ GetSorted WRITE SetSorted)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)

public:
    // A text to type in with a list (csDropDown), the same with the list always shown under it and no button
    // (csSimple), or a list only: drawn by the list (csDropDownList), or its rows and the closed box's field
    // by OnDrawItem at ItemHeight (csOwnerDrawFixed) or at OnMeasureItem's heights (csOwnerDrawVariable).
    enum TComboBoxStyle
    {
        csDropDown,
        csSimple,
        csDropDownList,
        csOwnerDrawFixed,
        csOwnerDrawVariable
    };
    Q_ENUM(TComboBoxStyle)

    enum TEditCharCase
    {
        ecNormal,
        ecUpperCase,
        ecLowerCase
    };
    Q_ENUM(TEditCharCase)

    explicit TOsFlatComboBox(QWidget *parent = nullptr);

    QPainter *GetCanvas() const { return FCanvas; }

    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    // The case typed text is turned to.
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    int GetDropDownCount() const;
    void SetDropDownCount(int count);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    int GetItemIndex() const;
    void SetItemIndex(int index);
    QStringList GetItems() const;
    void SetItems(const QStringList &items);
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    int GetSelLength() const;
    // Selects that many characters of the edit from the selection's start.
    void SetSelLength(int length);
    int GetSelStart() const;
    void SetSelStart(int start);
    QString GetSelText() const;
    // Replaces the edit's selection.
    void SetSelText(const QString &text);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool sorted);
    QString GetText() const;
    void SetText(const QString &text);

    bool GetDroppedDown() const;
    void SetDroppedDown(bool droppedDown);
    void Clear();
    void SelectAll();
    bool Focused() const override;

    QComboBox *ComboBox() const { return FComboBox; }
    QWidget *InnerPanel() const { return FInnerPanel; }
    QWidget *WhiteStrip() const { return FWhiteStrip; }
    // The list shown under the edit in the csSimple style.
    QListView *SimpleList() const { return FSimpleList; }

signals:
    void OnClick(QObject *Sender);
    void OnChange(QObject *Sender);
    void OnCloseUp(QObject *Sender);
    void OnMeasureItem(QObject *Control, int Index, int &Height);
    void OnDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect, QStyle::State State);

protected:
    // The flat button opened: open the combo box's list.
    void DropDown(QObject *Sender);
    void MyDropDown(QObject *Sender) override;
    void OnMyClick(QObject *Sender);
    void OnMyChange(QObject *Sender);
    void OnMyDropDown(QObject *Sender);
    void OnMyCloseUp(QObject *Sender);
    void OnMyMeasureItem(QObject *Control, int Index, int &Height);
    void OnMyDrawItem(QObject *Control, QPainter *Canvas, int Index, const QRect &Rect, QStyle::State State);

    void Resize() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FollowList();
    void ApplyCharCase();
    void WatchList();
    void WatchEdit();
    void DrawItem(QPainter *canvas, int index, const QRect &rect, QStyle::State state);
    bool PaintClosedField();
    void ShowIndexInSimpleList(int index);
    void FindTypedInSimpleList();
    void SimpleListChosen(int row);

    TPanel *FWhiteStrip = nullptr;
    TPanel *FInnerPanel = nullptr;
    QComboBox *FComboBox = nullptr;
    QWidget *FList = nullptr;
    QListView *FSimpleList = nullptr;
    QLineEdit *FWatchedEdit = nullptr;
    QPainter *FCanvas = nullptr;
    bool FSyncingSimpleList = false;
    TOwnerDrawDelegate *FDelegate = nullptr;
    int FItemHeight = 0;
    TComboBoxStyle FStyle = csDropDown;
    TEditCharCase FCharCase = ecNormal;
    int FMaxLength = 0;
    bool FSorted = false;
};
