#include "platform/Tmaskedit.h"

#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString DefaultMask = QStringLiteral("!99/99/0000;1; ");
constexpr int UnlimitedLength = 32767;

struct TMaskPosition
{
    enum TKind
    {
        Literal,
        DateSeparator,
        Digit,
        DigitOrSign,
        Letter,
        Alphanumeric,
        Character
    };
    TKind Kind = Literal;
    QChar Char;
    int Case = 0; // > 0 upper, < 0 lower
    // "0", "L", "A" and "C": the value is incomplete while it is blank.
    bool Required = false;
};

// A run of editable positions between literals.
struct TPart
{
    int Start;
    int End;
    int Width() const { return End - Start; }
};

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Text reaching the box by routes other than our own is brought into shape here.
class TMaskValidator final : public QValidator
{
public:
    TMaskValidator(std::function<QString(const QString &)> shape, QObject *parent)
        : QValidator(parent), FShape(std::move(shape))
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const QString shaped = FShape(input);
        if (shaped != input) {
            input = shaped;
            pos = std::clamp(pos, 0, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

private:
    std::function<QString(const QString &)> FShape;
};

} // namespace

// The text, the cursor and the selection while an edit is worked out.
struct TEditState
{
    QString Text;
    int Cursor = 0;
    int SelStart = 0;
    int SelEnd = 0;
};

struct TEditMaskLayout
{
    std::vector<TMaskPosition> Positions;
    std::vector<TPart> Parts;
    bool LeadingBlanks = false;
    bool SaveLiterals = true;
    QChar Blank = QLatin1Char('_');
    // The case of the positions the mask leaves to any case.
    int CharCase = 0;

    static TEditMaskLayout Parse(const QString &mask);

    bool IsMasked() const { return !Positions.empty(); }
    int Length() const { return static_cast<int>(Positions.size()); }
    bool IsEditable(int i) const
    {
        const auto kind = Positions[static_cast<size_t>(i)].Kind;
        return kind != TMaskPosition::Literal && kind != TMaskPosition::DateSeparator;
    }
    QChar LiteralAt(int i) const;
    bool IsLiteralChar(QChar c) const;
    // The character as position i takes it (case applied), or a null character when it is refused there.
    QChar Accept(int i, QChar c) const;
    int NextEditable(int from) const;
    int PreviousEditable(int before) const;

    QString EmptyText() const;
    bool Conforms(const QString &text) const;
    QString Normalise(const QString &input) const;
    // The text to edit from: the current text with the literals as they are now.
    QString Refresh(const QString &text) const;

    void PlaceInPart(QString &text, const TPart &part, const QString &chars) const;
    // With "!", what was typed of a part stands at its end: " 1" for a day begun with "1".
    void SettlePart(QString &text, const TPart &part) const;
    QString Settle(const QString &text) const;
    // The part a cursor position belongs to (its end included), or nullptr.
    const TPart *PartAtCursor(int cursor) const;
    void BlankRange(QString &text, int from, int to) const;
    void BlankSelection(TEditState &state) const;
    bool Type(TEditState &state, QChar c) const;
    bool TypeSeparator(TEditState &state, QChar c) const;
    void Erase(TEditState &state, bool forward) const;
};

TEditMaskLayout TEditMaskLayout::Parse(const QString &mask)
{
    TEditMaskLayout layout;
    qsizetype end = 0;
    for (bool escaped = false; end < mask.size(); ++end) {
        if (escaped)
            escaped = false;
        else if (mask.at(end) == QLatin1Char('\\'))
            escaped = true;
        else if (mask.at(end) == QLatin1Char(';'))
            break;
    }
    if (end < mask.size()) {
        const QString rest = mask.mid(end + 1);
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        layout.SaveLiterals = (semicolon < 0 ? rest : rest.left(semicolon)) != QLatin1String("0");
        if (semicolon >= 0 && semicolon + 1 < rest.size())
            layout.Blank = rest.at(semicolon + 1);
    }

    int letterCase = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = mask.at(i);
        const QChar next = i + 1 < end ? mask.at(i + 1) : QChar();
        TMaskPosition position;
        position.Case = letterCase;
        switch (c.unicode()) {
        case '!':
            layout.LeadingBlanks = true;
            continue;
        case '>':
        case '<':
            if (c == QLatin1Char('<') && next == QLatin1Char('>')) {
                letterCase = 0;
                ++i;
            } else {
                letterCase = c == QLatin1Char('>') ? 1 : -1;
            }
            continue;
        case '\\':
            if (next.isNull())
                continue;
            position.Char = next;
            ++i;
            break;
        case '0':
        case '9':
            position.Kind = TMaskPosition::Digit;
            position.Required = c == QLatin1Char('0');
            break;
        case '#':
            position.Kind = TMaskPosition::DigitOrSign;
            break;
        case 'L':
        case 'l':
            position.Kind = TMaskPosition::Letter;
            position.Required = c.isUpper();
            break;
        case 'A':
        case 'a':
            position.Kind = TMaskPosition::Alphanumeric;
            position.Required = c.isUpper();
            break;
        case 'C':
        case 'c':
            position.Kind = TMaskPosition::Character;
            position.Required = c.isUpper();
            break;
        case '/':
            position.Kind = TMaskPosition::DateSeparator;
            break;
        default:
            position.Char = c;
            break;
        }
        layout.Positions.push_back(position);
    }

    for (int i = 0; i < layout.Length(); ++i) {
        if (!layout.IsEditable(i))
            continue;
        if (!layout.Parts.empty() && layout.Parts.back().End == i)
            ++layout.Parts.back().End;
        else
            layout.Parts.push_back({i, i + 1});
    }
    return layout;
}

QChar TEditMaskLayout::LiteralAt(int i) const
{
    const TMaskPosition &position = Positions[static_cast<size_t>(i)];
    if (position.Kind != TMaskPosition::DateSeparator)
        return position.Char;
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    return separator.isNull() ? QLatin1Char('/') : separator;
}

bool TEditMaskLayout::IsLiteralChar(QChar c) const
{
    for (int i = 0; i < Length(); ++i) {
        if (!IsEditable(i) && LiteralAt(i) == c)
            return true;
    }
    return false;
}

QChar TEditMaskLayout::Accept(int i, QChar c) const
{
    const TMaskPosition &position = Positions[static_cast<size_t>(i)];
    const int letterCase = position.Case != 0 ? position.Case : CharCase;
    const QChar value = letterCase > 0 ? c.toUpper() : letterCase < 0 ? c.toLower() : c;
    bool accepted = false;
    switch (position.Kind) {
    case TMaskPosition::Digit:
        accepted = IsAsciiDigit(value);
        break;
    case TMaskPosition::DigitOrSign:
        accepted = IsAsciiDigit(value) || value == QLatin1Char('+') || value == QLatin1Char('-');
        break;
    case TMaskPosition::Letter:
        accepted = value.isLetter();
        break;
    case TMaskPosition::Alphanumeric:
        accepted = value.isLetter() || IsAsciiDigit(value);
        break;
    case TMaskPosition::Character:
        accepted = value.isPrint();
        break;
    case TMaskPosition::Literal:
    case TMaskPosition::DateSeparator:
        break;
    }
    // The document is stored in code page 1251; what it cannot hold does not get in.
    return accepted && TCodePage::CanEncode(value) ? value : QChar();
}

int TEditMaskLayout::NextEditable(int from) const
{
    int i = std::max(from, 0);
    while (i < Length() && !IsEditable(i))
        ++i;
    return i;
}

int TEditMaskLayout::PreviousEditable(int before) const
{
    int i = std::min(before, Length()) - 1;
    while (i >= 0 && !IsEditable(i))
        --i;
    return i;
}

QString TEditMaskLayout::EmptyText() const
{
    QString text(Length(), Blank);
    for (int i = 0; i < Length(); ++i) {
        if (!IsEditable(i))
            text[i] = LiteralAt(i);
    }
    return text;
}

bool TEditMaskLayout::Conforms(const QString &text) const
{
    if (text.size() != Length())
        return false;
    for (int i = 0; i < Length(); ++i) {
        const QChar c = text.at(i);
        if (IsEditable(i) ? c != Blank && Accept(i, c) != c : c != LiteralAt(i))
            return false;
    }
    return true;
}

void TEditMaskLayout::PlaceInPart(QString &text, const TPart &part, const QString &chars) const
{
    BlankRange(text, part.Start, part.End);
    const qsizetype count = std::min<qsizetype>(chars.size(), part.Width());
    const int first = LeadingBlanks ? part.End - static_cast<int>(count) : part.Start;
    for (int k = 0; k < count; ++k) {
        const QChar value = Accept(first + k, chars.at(k));
        text[first + k] = value.isNull() ? Blank : value;
    }
}

void TEditMaskLayout::SettlePart(QString &text, const TPart &part) const
{
    if (!LeadingBlanks || text.size() != Length())
        return;
    QString typed;
    for (int i = part.Start; i < part.End; ++i) {
        if (text.at(i) != Blank)
            typed += text.at(i);
    }
    PlaceInPart(text, part, typed);
}

QString TEditMaskLayout::Settle(const QString &text) const
{
    QString settled = text;
    for (const TPart &part : Parts)
        SettlePart(settled, part);
    return settled;
}

const TPart *TEditMaskLayout::PartAtCursor(int cursor) const
{
    for (const TPart &part : Parts) {
        if (part.Start <= cursor && cursor <= part.End)
            return &part;
    }
    return nullptr;
}

QString TEditMaskLayout::Normalise(const QString &input) const
{
    QString result = EmptyText();
    if (Parts.empty())
        return result;

    const bool hasLiterals =
        std::any_of(input.begin(), input.end(), [this](QChar c) { return IsLiteralChar(c); });
    if (hasLiterals) {
        // Part by part: the literals of the input tell where each part ends.
        qsizetype at = 0;
        const auto skipLiterals = [&](int most) {
            for (int n = 0; n < most && at < input.size() && IsLiteralChar(input.at(at)); ++n)
                ++at;
        };
        skipLiterals(Parts.front().Start);
        for (size_t g = 0; g < Parts.size(); ++g) {
            const TPart &part = Parts[g];
            QString chars;
            for (; at < input.size() && !IsLiteralChar(input.at(at)); ++at) {
                const QChar c = input.at(at);
                for (int i = part.Start; i < part.End; ++i) {
                    if (!Accept(i, c).isNull()) {
                        chars += c;
                        break;
                    }
                }
            }
            PlaceInPart(result, part, chars);
            if (at >= input.size())
                break;
            skipLiterals(std::max((g + 1 < Parts.size() ? Parts[g + 1].Start : Length()) - part.End, 1));
        }
        return result;
    }

    int editableCount = 0;
    for (const TPart &part : Parts)
        editableCount += part.Width();
    if (input.size() == editableCount) {
        // The shape of a value kept without its literals: position by position.
        int i = NextEditable(0);
        for (const QChar c : input) {
            const QChar value = Accept(i, c);
            result[i] = value.isNull() ? Blank : value;
            i = NextEditable(i + 1);
        }
        return result;
    }

    int i = NextEditable(0);
    for (qsizetype k = 0; k < input.size() && i < Length(); ++k) {
        const QChar value = Accept(i, input.at(k));
        if (value.isNull())
            continue;
        result[i] = value;
        i = NextEditable(i + 1);
    }
    return result;
}

QString TEditMaskLayout::Refresh(const QString &text) const
{
    if (text.size() != Length())
        return Normalise(text);
    QString result = text;
    for (int i = 0; i < Length(); ++i) {
        if (!IsEditable(i)) {
            result[i] = LiteralAt(i);
        } else if (text.at(i) != Blank) {
            const QChar value = Accept(i, text.at(i));
            if (value.isNull())
                return Normalise(text);
            result[i] = value;
        }
    }
    return result;
}

void TEditMaskLayout::BlankRange(QString &text, int from, int to) const
{
    for (int i = std::max(from, 0); i < std::min(to, Length()); ++i) {
        if (IsEditable(i))
            text[i] = Blank;
    }
}

void TEditMaskLayout::BlankSelection(TEditState &state) const
{
    if (state.SelStart < state.SelEnd) {
        BlankRange(state.Text, state.SelStart, state.SelEnd);
        state.Cursor = state.SelStart;
    }
    state.SelStart = state.SelEnd = state.Cursor;
}

bool TEditMaskLayout::Type(TEditState &state, QChar c) const
{
    TEditState work = state;
    BlankSelection(work);
    const int i = NextEditable(work.Cursor);
    if (i < Length()) {
        const QChar value = Accept(i, c);
        if (!value.isNull()) {
            work.Text[i] = value;
            work.Cursor = NextEditable(i + 1);
            state = work;
            return true;
        }
    }
    if (!TypeSeparator(work, c))
        return false;
    state = work;
    return true;
}

// A literal typed inside a part closes it: what was typed of the part moves to its end (with "!") and the
// cursor goes to the next part. Typed right after the literal, where the cursor already stands once the
// part is full, it is taken as already passed.
bool TEditMaskLayout::TypeSeparator(TEditState &state, QChar c) const
{
    if (!IsLiteralChar(c))
        return false;
    int g = -1;
    bool inside = false;
    for (int k = 0; k < static_cast<int>(Parts.size()); ++k) {
        if (Parts[k].Start <= state.Cursor && state.Cursor < Parts[k].End) {
            g = k;
            inside = true;
            break;
        }
        if (Parts[k].End <= state.Cursor)
            g = k;
    }
    if (g < 0)
        return false;
    const TPart &part = Parts[static_cast<size_t>(g)];
    const auto literalsHold = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (LiteralAt(i) == c)
                return true;
        }
        return false;
    };
    const bool atStart = inside && state.Cursor == part.Start;
    if (atStart && literalsHold(g > 0 ? Parts[static_cast<size_t>(g - 1)].End : 0, part.Start))
        return true;
    if (g + 1 >= static_cast<int>(Parts.size()))
        return false;
    const TPart &next = Parts[static_cast<size_t>(g + 1)];
    if (!literalsHold(part.End, next.Start))
        return false;
    if (!atStart) {
        QString typed;
        for (int i = part.Start; i < (inside ? state.Cursor : part.End); ++i) {
            if (state.Text.at(i) != Blank)
                typed += state.Text.at(i);
        }
        PlaceInPart(state.Text, part, typed);
    }
    state.Cursor = state.SelStart = state.SelEnd = next.Start;
    return true;
}

void TEditMaskLayout::Erase(TEditState &state, bool forward) const
{
    if (state.SelStart < state.SelEnd) {
        BlankSelection(state);
    } else if (forward) {
        const int i = NextEditable(state.Cursor);
        if (i < Length())
            state.Text[i] = Blank;
    } else {
        const int i = PreviousEditable(state.Cursor);
        if (i >= 0) {
            state.Text[i] = Blank;
            state.Cursor = state.SelStart = state.SelEnd = i;
        }
    }
}

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent), FLayout(std::make_unique<TEditMaskLayout>())
{
    setValidator(new TMaskValidator(
        [this](const QString &text) {
            if (!FLayout->IsMasked())
                return FCharCase > 0 ? text.toUpper() : FCharCase < 0 ? text.toLower() : text;
            return FLayout->Conforms(text) ? text : FLayout->Normalise(text);
        },
        this));
    SetEditMask(DefaultMask);
    // A part the cursor leaves is finished: what was typed of it moves to its end.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int old, int now) {
        if (FSettling || !IsEditing())
            return;
        const TPart *left = FLayout->PartAtCursor(old);
        if (!left || left == FLayout->PartAtCursor(now))
            return;
        TEditState state = CurrentState();
        FLayout->SettlePart(state.Text, *left);
        if (state.Text != text())
            Settle(state);
    });
}

void TMaskEdit::Settle(const TEditState &state)
{
    const bool selected = hasSelectedText();
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    Apply(state);
    if (selected) {
        const QScopedValueRollback<bool> applying(FSettling, true);
        setSelection(start, length);
    }
}

void TMaskEdit::focusOutEvent(QFocusEvent *event)
{
    if (IsEditing()) {
        TEditState state = CurrentState();
        state.Text = FLayout->Settle(state.Text);
        if (state.Text != text())
            Settle(state);
    }
    QLineEdit::focusOutEvent(event);
}

TMaskEdit::~TMaskEdit() = default;

void TMaskEdit::SetEditMask(const QString &mask)
{
    FEditMask = mask;
    *FLayout = TEditMaskLayout::Parse(mask);
    FLayout->CharCase = FCharCase;
    setMaxLength(UnlimitedLength);
    if (FLayout->IsMasked()) {
        QLineEdit::setText(FLayout->Normalise(text()));
        // Keeps QLineEdit's own insertions (which we do not route) from lengthening the text.
        setMaxLength(FLayout->Length());
    }
}

QString TMaskEdit::Value() const
{
    if (!FLayout->IsMasked())
        return text();
    const QString current = FLayout->Settle(FLayout->Refresh(text()));
    if (FLayout->SaveLiterals)
        return current;
    QString value;
    for (int i = 0; i < FLayout->Length() && i < current.size(); ++i) {
        if (FLayout->IsEditable(i))
            value += current.at(i);
    }
    return value;
}

void TMaskEdit::SetCharCase(int letterCase)
{
    FCharCase = letterCase > 0 ? 1 : letterCase < 0 ? -1 : 0;
    FLayout->CharCase = FCharCase;
    const QString current = text();
    QString cased = FCharCase > 0 ? current.toUpper() : FCharCase < 0 ? current.toLower() : current;
    if (FLayout->IsMasked())
        cased = FLayout->Refresh(current);
    if (cased == current)
        return;
    const int cursor = cursorPosition();
    QLineEdit::setText(cased);
    setCursorPosition(cursor);
}

int TMaskEdit::FirstMissing() const
{
    if (!FLayout->IsMasked())
        return -1;
    const QString current = FLayout->Settle(FLayout->Refresh(text()));
    for (int i = 0; i < FLayout->Length(); ++i) {
        if (FLayout->Positions[static_cast<size_t>(i)].Required && current.at(i) == FLayout->Blank)
            return i;
    }
    return -1;
}

void TMaskEdit::ReplaceSelection(const QString &text)
{
    if (!IsEditing()) {
        insert(text);
        return;
    }
    TEditState state = CurrentState();
    FLayout->BlankSelection(state);
    for (const QChar c : text)
        FLayout->Type(state, c);
    Apply(state);
}

QString TMaskEdit::EmptyText() const
{
    return FLayout->IsMasked() ? FLayout->EmptyText() : QString();
}

void TMaskEdit::setText(const QString &text)
{
    QLineEdit::setText(FLayout->IsMasked() ? FLayout->Normalise(text) : text);
}

void TMaskEdit::clear()
{
    setText(QString());
}

void TMaskEdit::cut()
{
    if (!IsEditing()) {
        QLineEdit::cut();
        return;
    }
    if (!hasSelectedText())
        return;
    copy();
    TEditState state = CurrentState();
    FLayout->BlankSelection(state);
    Apply(state);
}

void TMaskEdit::paste()
{
    if (!IsEditing()) {
        QLineEdit::paste();
        return;
    }
    TypeText(QGuiApplication::clipboard()->text());
}

bool TMaskEdit::IsEditing() const
{
    return FLayout->IsMasked() && !isReadOnly();
}

TEditState TMaskEdit::CurrentState() const
{
    TEditState state;
    state.Text = FLayout->Refresh(text());
    state.Cursor = std::min(cursorPosition(), FLayout->Length());
    if (hasSelectedText()) {
        state.SelStart = std::min(selectionStart(), FLayout->Length());
        state.SelEnd = std::min(selectionEnd(), FLayout->Length());
    } else {
        state.SelStart = state.SelEnd = state.Cursor;
    }
    return state;
}

// Replaces only the span that differs, through QLineEdit's own insertion, so that one edit is one
// change signal, counts as the user's edit and can be undone.
void TMaskEdit::Apply(const TEditState &state)
{
    // The cursor moves while an edit is applied; only the user's own moves finish a part.
    const QScopedValueRollback<bool> applying(FSettling, true);
    const QString old = text();
    if (state.Text != old) {
        if (old.size() == state.Text.size()) {
            int first = 0;
            while (old.at(first) == state.Text.at(first))
                ++first;
            int last = static_cast<int>(old.size()) - 1;
            while (old.at(last) == state.Text.at(last))
                --last;
            setSelection(first, last - first + 1);
            insert(state.Text.mid(first, last - first + 1));
        } else {
            QLineEdit::setText(state.Text);
        }
    }
    setCursorPosition(state.Cursor);
}

void TMaskEdit::TypeText(const QString &typed)
{
    TEditState state = CurrentState();
    bool accepted = false;
    for (const QChar c : typed)
        accepted = FLayout->Type(state, c) || accepted;
    if (accepted)
        Apply(state);
}

void TMaskEdit::Erase(bool forward)
{
    TEditState state = CurrentState();
    FLayout->Erase(state, forward);
    Apply(state);
}

void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (!IsEditing()) {
        const QString typed = event->text();
        const QString cased = FCharCase > 0 ? typed.toUpper() : FCharCase < 0 ? typed.toLower() : typed;
        if (cased == typed || isReadOnly()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Cased before it gets in, so that typing stays one undo step a key.
        QKeyEvent casedEvent(event->type(), event->key(), event->modifiers(), cased, event->isAutoRepeat(),
                             static_cast<quint16>(event->count()));
        QLineEdit::keyPressEvent(&casedEvent);
        event->setAccepted(casedEvent.isAccepted());
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        Erase(false);
        return;
    case Qt::Key_Delete:
        Erase(true);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!typed.isEmpty() && typed.at(0).isPrint() && modifiers != Qt::ControlModifier &&
        modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) {
        TypeText(typed);
        return;
    }
    // Any other editing key of QLineEdit would shift the text; it does nothing here.
    event->ignore();
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!IsEditing()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty())
        TypeText(event->commitString());
    event->accept();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu *TMaskEdit::CreateEditMenu()
{
    if (!IsEditing())
        return createStandardContextMenu();

    auto *menu = new QMenu(this);
    const auto add = [menu](const char *caption, QKeySequence::StandardKey key, const char *name,
                            bool enabled) {
        QString text = QLineEdit::tr(caption);
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!shortcut.isEmpty())
            text += QLatin1Char('\t') + shortcut;
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    const bool selected = hasSelectedText();
    connect(add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable()), &QAction::triggered, this,
            &QLineEdit::undo);
    connect(add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable()), &QAction::triggered, this,
            &QLineEdit::redo);
    menu->addSeparator();
    connect(add("Cu&t", QKeySequence::Cut, "edit-cut", selected), &QAction::triggered, this, &TMaskEdit::cut);
    connect(add("&Copy", QKeySequence::Copy, "edit-copy", selected), &QAction::triggered, this,
            &QLineEdit::copy);
    connect(add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty()),
            &QAction::triggered, this, &TMaskEdit::paste);
    connect(add("Delete", QKeySequence::UnknownKey, "edit-delete", selected), &QAction::triggered, this,
            [this] { Erase(true); });
    menu->addSeparator();
    connect(add("Select All", QKeySequence::SelectAll, "select-all", !text().isEmpty()), &QAction::triggered,
            this, &QLineEdit::selectAll);
    return menu;
}

void TMaskEdit::dropEvent(QDropEvent *event)
{
    if (!IsEditing() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    TypeText(event->mimeData()->text());
    event->acceptProposedAction();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection clipboard where the press put the cursor.
    if (IsEditing() && event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        TypeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
