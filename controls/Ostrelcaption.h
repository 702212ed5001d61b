#pragma once

#include "controls/Ostrelsimplespeedbutton.h"
#include "platform/Tpanel.h"

#include <array>

// A caption bar: a hot-tracking caption button in the middle, and on each side two raised lines, one above
// the other, from the button to the edge.
class TOstrelCaption : public TPanel
{
    Q_OBJECT
    Q_PROPERTY(int LineHeight READ GetLineHeight WRITE SetLineHeight)
    Q_PROPERTY(QString Caption READ GetButtonCaption WRITE SetButtonCaption)
    Q_PROPERTY(int CaptionWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(uint HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(QMenu *DropdownMenu READ GetDropdownMenu WRITE SetDropdownMenu DESIGNABLE false)
    // Designer keeps the size in the geometry.
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth DESIGNABLE false)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight DESIGNABLE false)
    // The caption button takes its font from the bar, the colour too.
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)

public:
    explicit TOstrelCaption(QWidget *parent = nullptr);

    int GetLineHeight() const { return FLineHeight; }
    void SetLineHeight(int value);
    QString GetButtonCaption() const { return FButton->text(); }
    void SetButtonCaption(const QString &value) { FButton->setText(value); }
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    bool GetHotTrack() const { return FButton->GetHotTrack(); }
    void SetHotTrack(bool value) { FButton->SetHotTrack(value); }
    TColor GetHotTrackColor() const { return FButton->GetHotTrackColor(); }
    void SetHotTrackColor(uint value) { FButton->SetHotTrackColor(value); }
    QMenu *GetDropdownMenu() const { return FButton->GetDropdownMenu(); }
    void SetDropdownMenu(QMenu *value) { FButton->SetDropdownMenu(value); }
    int GetWidth() const { return width(); }
    void SetWidth(int value);
    int GetHeight() const { return height(); }
    void SetHeight(int value);
    TColor GetFontColor() const { return TPanel::GetFontColor(); }
    void SetFontColor(uint value);

    TOstrelSimpleSpeedButton *Button() const { return FButton; }
    // Upper left, lower left, upper right, lower right.
    const std::array<TPanel *, 4> &Lines() const { return FLines; }

signals:
    void OnResize(QObject *Sender);
    void OnMouseLeave(QObject *Sender);
    void OnMouseEnter(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Lays the children out again for the panel's size, raising OnResize once per dimension.
    virtual void Resize();
    virtual void CMMouseLeave();
    virtual void CMMouseEnter();

private:
    std::array<TPanel *, 4> FLines{};
    TOstrelSimpleSpeedButton *FButton = nullptr;
    int FLineHeight = 3;
    int FButtonWidth = 57;
    bool FPainting = false;
};
