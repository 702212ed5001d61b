// The masked edit: under any mask, any run of typing, deleting, moving, selecting, pasting and setting keeps
// the box in the shape of its mask: the text as long as the empty box, every literal where the mask puts it.
#include "fuzz/Tfuzztargets.h"

#include "platform/Tmaskedit.h"

#include "fuzz/Tfuzzinput.h"
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace {

// The masks the program's boxes use, and a few that exercise the rest of the syntax.
const char *const Masks[] = {
    "!99/99/0000;1;_", "!99/99/0000;1; ",   "99:99:99;1;_", "000-000-000 00;0;_", ">LL<ll;1;*",
    "!#999;0; ",       "\\(999\\) 000;1;_", "aaaAAA;0;.",   "CCcc-99;1;_",        "",
};

QString Text(TFuzzInput &provider, size_t length)
{
    const std::string bytes = provider.String(length);
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

void Key(TMaskEdit &edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&edit, &press);
}

void CheckShape(const TMaskEdit &edit, const QString &empty, QChar blank, const char *step)
{
    // A mask that gives no positions leaves a plain line edit, whatever its text.
    if (empty.isEmpty())
        return;
    const QString text = edit.text();
    TFuzzTargets::Check(text.size() == empty.size(),
                        QStringLiteral("after %1 the text «%2» lost the mask's shape «%3»")
                            .arg(QLatin1String(step), text, empty));
    for (qsizetype i = 0; i < empty.size(); ++i) {
        if (empty.at(i) != blank)
            TFuzzTargets::Check(text.at(i) == empty.at(i),
                                QStringLiteral("after %1 the literal at %2 of «%3» is gone")
                                    .arg(QLatin1String(step))
                                    .arg(i)
                                    .arg(text));
    }
    edit.Value();
    edit.FirstMissing();
}

} // namespace

void FuzzMaskEdit(const uint8_t *data, size_t size)
{
    TFuzzInput provider(data, size);
    TMaskEdit edit;
    QString mask;
    const bool ownMask = provider.Bool();
    if (ownMask)
        mask = Text(provider, 40);
    else
        mask = QString::fromLatin1(Masks[provider.Range(0, std::size(Masks) - 1)]);
    const TFuzzTargets::TClock timer;
    edit.SetEditMask(mask);
    const QString empty = edit.EmptyText();
    // The blank character is the mask's last ";x", "_" when none is given.
    const qsizetype semicolon = mask.lastIndexOf(QLatin1Char(';'));
    const QChar blank = mask.count(QLatin1Char(';')) >= 2 && semicolon + 1 < mask.size()
                            ? mask.at(semicolon + 1)
                            : QLatin1Char('_');
    // Under a mask of the input's own only the length is checked: its blank may stand as a literal too.
    const bool literalsKnown = !ownMask;
    const QString shape = literalsKnown ? empty : QString(empty.size(), QChar(u'\x01'));
    const QChar shapeBlank = literalsKnown ? blank : QChar(u'\x01');
    CheckShape(edit, shape, shapeBlank, "the mask");

    while (provider.Remaining() > 0) {
        const char *step = "";
        switch (provider.Range(0, 14)) {
        case 0: {
            const QString typed = Text(provider, 4);
            Key(edit, typed.isEmpty() ? 0 : typed.at(0).toUpper().unicode(), Qt::NoModifier, typed);
            step = "typing";
            break;
        }
        case 1:
            Key(edit, Qt::Key_Backspace);
            step = "Backspace";
            break;
        case 2:
            Key(edit, Qt::Key_Delete);
            step = "Delete";
            break;
        case 3:
            Key(edit, Qt::Key_Left, provider.Bool() ? Qt::ShiftModifier : Qt::NoModifier);
            step = "Left";
            break;
        case 4:
            Key(edit, Qt::Key_Right, provider.Bool() ? Qt::ShiftModifier : Qt::NoModifier);
            step = "Right";
            break;
        case 5:
            Key(edit, provider.Bool() ? Qt::Key_Home : Qt::Key_End);
            step = "Home/End";
            break;
        case 6:
            edit.setCursorPosition(provider.Range(-2, 64));
            step = "a cursor move";
            break;
        case 7:
            edit.setSelection(provider.Range(-2, 64), provider.Range(-64, 64));
            step = "a selection";
            break;
        case 8:
            edit.ReplaceSelection(Text(provider, 16));
            step = "ReplaceSelection";
            break;
        case 9:
            edit.setText(Text(provider, 32));
            step = "setText";
            break;
        case 10:
            QApplication::clipboard()->setText(Text(provider, 16));
            edit.paste();
            step = "paste";
            break;
        case 11:
            edit.cut();
            step = "cut";
            break;
        case 12:
            edit.clear();
            step = "clear";
            break;
        case 13:
            edit.SetCharCase(provider.Range(-1, 1));
            step = "a case change";
            break;
        case 14:
            Key(edit, Qt::Key_Z, Qt::ControlModifier);
            step = "Ctrl+Z";
            break;
        }
        CheckShape(edit, shape, shapeBlank, step);
    }
    TFuzzTargets::CheckTime(timer.ElapsedMs(), size);
}
