#include "controls/Osflatmaskedit.h"

#include "controls/Editrelay.h"
#include "controls/Passwordstyle.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tmaskedit.h"

#include <QCoreApplication>
#include <QKeyEvent>

TOsFlatMaskEdit::TOsFlatMaskEdit(QWidget *parent) : TOsFlatPanel(parent)
{
    FInnerPanel = new TPanel(this);
    FInnerPanel->SetBevelOuter(bvNone);
    FInnerPanel->SetAlign(alClient);
    FMaskEdit = new TMaskEdit(FInnerPanel);
    FMaskEdit->SetEditMask(QString());
    // Without a mask the box starts empty, not with what the default mask showed.
    FMaskEdit->clear();
    FMaskEdit->move(-2, -3);
    FMaskEdit->installEventFilter(this);
    FRelay = new TEditRelay(
        FMaskEdit,
        {[this](int &key, Qt::KeyboardModifiers shift) { emit OnKeyDown(this, key, shift); },
         [this](int &key, Qt::KeyboardModifiers shift) { emit OnKeyUp(this, key, shift); },
         [this](QChar &key) { emit OnKeyPress(this, key); }, nullptr,
         [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
             emit OnMouseDown(this, button, shift, x, y);
         },
         [this](Qt::KeyboardModifiers shift, int x, int y) { emit OnMouseMove(this, shift, x, y); },
         [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
             emit OnMouseUp(this, button, shift, x, y);
         },
         [this] { emit OnClick(this); }, [this] { emit OnDblClick(this); }});
    connect(FMaskEdit, &QLineEdit::textChanged, this, [this] { MyChange(this); });
    Resize();
}

QString TOsFlatMaskEdit::GetEditMask() const
{
    return FMaskEdit->EditMask();
}

void TOsFlatMaskEdit::SetEditMask(const QString &mask)
{
    FMaskEdit->SetEditMask(mask);
    if (mask.isEmpty())
        SetMaxLength(FMaxLength);
}

void TOsFlatMaskEdit::SetMaxLength(int length)
{
    FMaxLength = qMax(0, length);
    // A mask sets the length itself; 0 is "no limit".
    if (FMaskEdit->EditMask().isEmpty())
        FMaskEdit->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

QString TOsFlatMaskEdit::GetText() const
{
    return FMaskEdit->Value();
}

void TOsFlatMaskEdit::SetText(const QString &text)
{
    FMaskEdit->setText(text);
}

TOsFlatMaskEdit::TEditCharCase TOsFlatMaskEdit::GetCharCase() const
{
    const int letterCase = FMaskEdit->CharCase();
    return letterCase > 0 ? ecUpperCase : letterCase < 0 ? ecLowerCase : ecNormal;
}

void TOsFlatMaskEdit::SetCharCase(TEditCharCase charCase)
{
    FMaskEdit->SetCharCase(charCase == ecUpperCase ? 1 : charCase == ecLowerCase ? -1 : 0);
}

void TOsFlatMaskEdit::SetPasswordChar(const QString &passwordChar)
{
    FPasswordChar = passwordChar.left(1);
    TPasswordStyle::Apply(FMaskEdit, FPasswordChar);
}

bool TOsFlatMaskEdit::GetReadOnly() const
{
    return FMaskEdit->isReadOnly();
}

void TOsFlatMaskEdit::SetReadOnly(bool readOnly)
{
    FMaskEdit->setReadOnly(readOnly);
}

QString TOsFlatMaskEdit::GetEditText() const
{
    return FMaskEdit->text();
}

void TOsFlatMaskEdit::SetEditText(const QString &text)
{
    FMaskEdit->setText(text);
}

bool TOsFlatMaskEdit::GetModified() const
{
    return FMaskEdit->isModified();
}

void TOsFlatMaskEdit::SetModified(bool modified)
{
    FMaskEdit->setModified(modified);
}

int TOsFlatMaskEdit::GetSelLength() const
{
    return FMaskEdit->selectionLength();
}

int TOsFlatMaskEdit::GetSelStart() const
{
    return FMaskEdit->hasSelectedText() ? FMaskEdit->selectionStart() : FMaskEdit->cursorPosition();
}

void TOsFlatMaskEdit::SetSelStart(int start)
{
    FMaskEdit->setCursorPosition(start);
}

QString TOsFlatMaskEdit::GetSelText() const
{
    return FMaskEdit->selectedText();
}

void TOsFlatMaskEdit::SetSelLength(int length)
{
    FMaskEdit->setSelection(GetSelStart(), qMax(0, length));
}

void TOsFlatMaskEdit::SetSelText(const QString &text)
{
    FMaskEdit->ReplaceSelection(text);
}

void TOsFlatMaskEdit::Clear()
{
    FMaskEdit->clear();
}

void TOsFlatMaskEdit::ValidateEdit()
{
    const int missing = FMaskEdit->FirstMissing();
    if (missing < 0)
        return;
    FMaskEdit->setFocus();
    FMaskEdit->setCursorPosition(missing);
    throw Exception(QStringLiteral("Значение введено не полностью: заполните все обязательные позиции."));
}

void TOsFlatMaskEdit::ClearUndo()
{
    // Setting the text anew forgets the edits made so far; what shows and the selection stay.
    const bool modified = FMaskEdit->isModified();
    const bool selected = FMaskEdit->hasSelectedText();
    const int start = FMaskEdit->selectionStart();
    const int length = FMaskEdit->selectionLength();
    const int cursor = FMaskEdit->cursorPosition();
    FMaskEdit->QLineEdit::setText(FMaskEdit->text());
    if (selected)
        FMaskEdit->setSelection(start, length);
    else
        FMaskEdit->setCursorPosition(cursor);
    FMaskEdit->setModified(modified);
}

int TOsFlatMaskEdit::GetSelTextBuf(char *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const QByteArray bytes = TCodePage::EncodeLossy(FMaskEdit->selectedText()).left(size - 1);
    std::copy(bytes.cbegin(), bytes.cend(), buffer);
    buffer[bytes.size()] = '\0';
    return static_cast<int>(bytes.size());
}

void TOsFlatMaskEdit::SetSelTextBuf(const char *buffer)
{
    FMaskEdit->ReplaceSelection(buffer ? TCodePage::Decode(buffer, qstrlen(buffer)) : QString());
}

void TOsFlatMaskEdit::ClearSelection()
{
    // Through the mask, as the Delete key erases.
    if (!FMaskEdit->hasSelectedText())
        return;
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    FRelay->SendUnrelayed(erase);
}

void TOsFlatMaskEdit::CopyToClipboard()
{
    FMaskEdit->copy();
}

void TOsFlatMaskEdit::CutToClipboard()
{
    FMaskEdit->cut();
}

void TOsFlatMaskEdit::PasteFromClipboard()
{
    FMaskEdit->paste();
}

void TOsFlatMaskEdit::SelectAll()
{
    FMaskEdit->selectAll();
}

void TOsFlatMaskEdit::Undo()
{
    FMaskEdit->undo();
}

void TOsFlatMaskEdit::MyChange(QObject *)
{
    emit OnChange(this);
}

bool TOsFlatMaskEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FMaskEdit && event->type() == QEvent::FocusIn && !FAutoSelect)
        QMetaObject::invokeMethod(FMaskEdit, &QLineEdit::deselect, Qt::QueuedConnection);
    return TOsFlatPanel::eventFilter(watched, event);
}

void TOsFlatMaskEdit::SetWidth(int width)
{
    resize(width, height());
    Resize();
}

void TOsFlatMaskEdit::SetHeight(int height)
{
    resize(width(), height);
    Resize();
}

void TOsFlatMaskEdit::resizeEvent(QResizeEvent *event)
{
    TOsFlatPanel::resizeEvent(event);
    Resize();
}

void TOsFlatMaskEdit::Resize()
{
    AlignControls();
    FMaskEdit->resize(FInnerPanel->width() + 4, FInnerPanel->height() + 4);
    if (size() == FLastSize)
        return;
    FLastSize = size();
    emit OnResize(this);
}
