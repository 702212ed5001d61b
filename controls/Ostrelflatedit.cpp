#include "controls/Ostrelflatedit.h"

#include "controls/Editrelay.h"
#include "controls/Passwordstyle.h"

#include "platform/Tdoscodepage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

namespace {

QString WithoutNonDosCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (TDosCodePage::CanEncode(c))
            kept += c;
    }
    return kept;
}

// Pasted, dropped and set texts lose what the DOS code page lacks; typed characters are refused earlier.
class TDosTextValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const QString kept = WithoutNonDosCharacters(input);
        if (kept.size() != input.size()) {
            pos -= static_cast<int>(input.left(pos).size() - WithoutNonDosCharacters(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }
};

// The widgets of a window in the order Tab visits them (those that take no focus included).
QList<QWidget *> FocusChain(QWidget *window)
{
    QList<QWidget *> chain;
    QWidget *w = window;
    do {
        chain.append(w);
        w = w->nextInFocusChain();
    } while (w && w != window);
    return chain;
}

bool Within(QWidget *widget, QWidget *container)
{
    return widget == container || container->isAncestorOf(widget);
}

// The children of a parent in the order Tab reaches them: a container where the first widget inside it that
// takes the focus stands.
QList<QWidget *> TabSiblings(QWidget *parent)
{
    const QList<QWidget *> chain = FocusChain(parent->window());
    QList<std::pair<qsizetype, QWidget *>> placed;
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(child);
        if (!sibling || sibling->isWindow())
            continue;
        qsizetype at = chain.indexOf(sibling);
        for (qsizetype i = 0; i < chain.size(); ++i) {
            if (Within(chain[i], sibling) && chain[i]->focusPolicy() != Qt::NoFocus) {
                at = i;
                break;
            }
        }
        placed.append({at, sibling});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QWidget *> siblings;
    for (const auto &entry : placed)
        siblings.append(entry.second);
    return siblings;
}

} // namespace

TOstrelFlatEdit::TOstrelFlatEdit(QWidget *parent) : TOsFlatPanel(parent)
{
    FEdit = new QLineEdit(this);
    FEdit->setFrame(false);
    FEdit->setProperty("Align", alClient);
    FEditColor = TColor::FromQColor(FEdit->palette().color(QPalette::Base));
    FEdit->installEventFilter(this);
    new TEditRelay(FEdit,
                   {[this](int &key, Qt::KeyboardModifiers shift) { MyKeyDown(this, key, shift); },
                    [this](int &key, Qt::KeyboardModifiers shift) { MyKeyUp(this, key, shift); },
                    [this](QChar &key) { MyKeyPress(this, key); },
                    [this](QChar key) { return FOEMConvert && !TDosCodePage::CanEncode(key); },
                    [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                        MyMouseDown(this, button, shift, x, y);
                    },
                    [this](Qt::KeyboardModifiers shift, int x, int y) { MyMouseMove(this, shift, x, y); },
                    [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                        MyMouseUp(this, button, shift, x, y);
                    },
                    [this] { MyClick(this); }, [this] { MyDblClick(this); }});
    connect(FEdit, &QLineEdit::textChanged, this, [this] { MyChange(this); });
    connect(FEdit, &QLineEdit::textEdited, this, [this] { ApplyCharCase(); });
    Resize();
}

void TOstrelFlatEdit::SetText(const QString &text)
{
    FEdit->setText(text);
    ApplyCharCase();
}

void TOstrelFlatEdit::SetColor(uint color)
{
    FEditColor = color;
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Base, FEditColor.ToQColor(palette));
    FEdit->setPalette(palette);
}

void TOstrelFlatEdit::SetTabStop(bool tabStop)
{
    FEdit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

qint16 TOstrelFlatEdit::GetTabOrder() const
{
    if (!parentWidget())
        return -1;
    return static_cast<qint16>(TabSiblings(parentWidget()).indexOf(this));
}

void TOstrelFlatEdit::SetTabOrder(qint16 order)
{
    if (!parentWidget())
        return;
    QList<QWidget *> siblings = TabSiblings(parentWidget());
    siblings.removeOne(this);
    siblings.insert(qBound(qsizetype(0), qsizetype(order), siblings.size()), this);
    // Qt moves a widget with everything inside it only when the widget takes the focus itself and passes it
    // to a child; containers are made so for the moment. The policy goes before the proxy, since a policy set
    // while there is a proxy is passed on to it.
    const QList<QWidget *> chain = FocusChain(window());
    QList<QWidget *> lent;
    for (QWidget *sibling : siblings) {
        if (sibling->focusPolicy() != Qt::NoFocus || sibling->focusProxy())
            continue;
        const auto inside = std::find_if(chain.begin(), chain.end(), [sibling](QWidget *w) {
            return w != sibling && sibling->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus;
        });
        sibling->setFocusPolicy(Qt::TabFocus);
        if (inside != chain.end())
            sibling->setFocusProxy(*inside);
        lent.append(sibling);
    }
    for (qsizetype i = 1; i < siblings.size(); ++i)
        QWidget::setTabOrder(siblings[i - 1], siblings[i]);
    for (QWidget *sibling : lent) {
        sibling->setFocusProxy(nullptr);
        sibling->setFocusPolicy(Qt::NoFocus);
    }
}

void TOstrelFlatEdit::SetOEMConvert(bool convert)
{
    if (convert == FOEMConvert)
        return;
    FOEMConvert = convert;
    if (!convert) {
        const QValidator *validator = FEdit->validator();
        FEdit->setValidator(nullptr);
        delete validator;
        return;
    }
    FEdit->setValidator(new TDosTextValidator(FEdit));
    const QString kept = WithoutNonDosCharacters(FEdit->text());
    if (kept != FEdit->text())
        FEdit->setText(kept);
}

void TOstrelFlatEdit::SetMaxLength(int length)
{
    FMaxLength = qMax(0, length);
    // 0 is "no limit"; the line edit's own largest limit stands for it.
    FEdit->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

void TOstrelFlatEdit::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    ApplyCharCase();
}

void TOstrelFlatEdit::SetPasswordChar(const QString &passwordChar)
{
    FPasswordChar = passwordChar.left(1);
    TPasswordStyle::Apply(FEdit, FPasswordChar);
}

void TOstrelFlatEdit::SetSelLength(int length)
{
    FEdit->setSelection(GetSelStart(), length);
}

int TOstrelFlatEdit::GetSelStart() const
{
    return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

void TOstrelFlatEdit::SetSelStart(int start)
{
    FEdit->setCursorPosition(start);
}

bool TOstrelFlatEdit::Focused() const
{
    return FEdit->hasFocus();
}

void TOstrelFlatEdit::ApplyCharCase()
{
    if (FCharCase == ecNormal)
        return;
    const QString text = FEdit->text();
    const QString cased = FCharCase == ecUpperCase ? text.toUpper() : text.toLower();
    if (cased == text)
        return;
    const int cursor = FEdit->cursorPosition();
    FEdit->setText(cased);
    FEdit->setCursorPosition(cursor);
}

void TOstrelFlatEdit::MyChange(QObject *)
{
    emit OnChange(this);
}

void TOstrelFlatEdit::MyKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyDown(this, Key, Shift);
}

void TOstrelFlatEdit::MyKeyUp(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyUp(this, Key, Shift);
}

void TOstrelFlatEdit::MyKeyPress(QObject *, QChar &Key)
{
    emit OnKeyPress(this, Key);
}

void TOstrelFlatEdit::MyMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                  int Y)
{
    emit OnMouseDown(this, Button, Shift, X, Y);
}

void TOstrelFlatEdit::MyMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    emit OnMouseMove(this, Shift, X, Y);
}

void TOstrelFlatEdit::MyMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    emit OnMouseUp(this, Button, Shift, X, Y);
}

void TOstrelFlatEdit::MyClick(QObject *)
{
    emit OnClick(this);
}

void TOstrelFlatEdit::MyDblClick(QObject *)
{
    emit OnDblClick(this);
}

bool TOstrelFlatEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FEdit)
        return TOsFlatPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        if (!FHideSelection && FEdit->hasSelectedText()) {
            const int start = FEdit->selectionStart();
            const int length = FEdit->selectionLength();
            QMetaObject::invokeMethod(
                FEdit, [this, start, length] { FEdit->setSelection(start, length); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusIn:
        if (!FAutoSelect)
            QMetaObject::invokeMethod(FEdit, &QLineEdit::deselect, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void TOstrelFlatEdit::SetWidth(int width)
{
    resize(width, height());
    Resize();
}

void TOstrelFlatEdit::SetHeight(int height)
{
    resize(width(), height);
    Resize();
}

void TOstrelFlatEdit::resizeEvent(QResizeEvent *event)
{
    TOsFlatPanel::resizeEvent(event);
    Resize();
}

void TOstrelFlatEdit::Resize()
{
    AlignControls();
    if (size() == FLastSize)
        return;
    FLastSize = size();
    emit OnResize(this);
}
