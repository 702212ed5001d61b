// Documents with a hostile purpose, in the main window as the user meets them: one line of 1 MB or
// 10 MB (words, or one word without a blank), or 10 MB of short lines. Open (read, fill, show and paint), a
// key typed into the purpose, a page scrolled, the order printed to PDF. peak_MB is the largest growth of the
// resident set above where it stood before the step.
//
// On 2 busy cores, wall time (processor time) and peak_MB, before the box held long lines in pieces and
// after:
//   open 10 MB line          5466 ms (4202) 419 MB    ->  322 ms (247) 70 MB
//   open 1 MB word          42996 ms (22425) 46 MB    ->   39 ms  (20)  2 MB
//   open 10 MB word         not done after 10 min     ->  385 ms (239) 70 MB
//   open 10 MB short lines  63447 ms (38469) 50 MB    -> 1107 ms (649) 82 MB
//   key + backspace, 10 MB  52964 ms (13821)          ->   15 ms   (8)
//   page down, 10 MB line    3228 ms (1322) 345 MB    ->    1 ms   (1)
//   print, 10 MB line        7720 ms (3417) 365 MB    ->  201 ms (200) 40 MB
#include "app/Blank_main.h"
#include "document/Treadwritefields.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "print/Blank_print.h"
#include "ui_Blank_main.h"

#include "bench/Peakmemory.h"
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

enum TShape
{
    OneLine1MB,
    OneLine10MB,
    OneWord1MB, // not a blank in it
    OneWord10MB,
    ShortLines10MB
};

qsizetype PurposeSize(TShape shape)
{
    return (shape == OneLine1MB || shape == OneWord1MB ? 1 : 10) * 1024 * 1024;
}

// The purpose as the window gives it back: words and blanks, one letter repeated, or a CR LF after every
// 60 characters.
QString Purpose(TShape shape)
{
    const QString word = QStringLiteral("Оплата по счету № 12 ");
    QString text;
    const qsizetype size = PurposeSize(shape);
    text.reserve(size + 64);
    if (shape == ShortLines10MB) {
        const QString line = QStringLiteral("Оплата по счету № 12 от 15.05.2000 за канцелярские товары.");
        while (text.size() < size)
            text += line + QStringLiteral("\r\n");
    } else if (shape == OneWord1MB || shape == OneWord10MB) {
        text.fill(QChar(0x0436), size);
    } else {
        while (text.size() < size)
            text += word;
    }
    return text;
}

// The window with its document written to disk, shown as the user sees it.
struct TSession
{
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    TFormVexilo Window;
    QString Path;
    QString Text;
    qsizetype FileSize = 0;

    explicit TSession(TShape shape) : Path(Dir.filePath(QStringLiteral("purpose.vxl"))), Text(Purpose(shape))
    {
        std::array<QString, TBlankFields::FieldCount> texts;
        texts[TBlankFields::PurposeField] = Text;
        TReadWriteFields(texts, Path).WriteFields();
        FileSize = QFileInfo(Path).size();
        Window.show();
        Settle();
    }

    static void Settle() { QApplication::processEvents(); }

    QPlainTextEdit *Memo() const { return Window.Form().Memo1; }
    bool Whole() const
    {
        return TBlankFields(Window.FieldControls()).GetFieldText(TBlankFields::PurposeField) == Text;
    }
};

// Runs step once per iteration after prepare (not timed) and reports the largest growth of the resident set.
void BM_OpenPurpose(benchmark::State &state)
{
    TSession session(TShape(state.range(0)));
    MeasurePeak(
        state, session.FileSize,
        [&] {
            session.Window.BtnNewClick();
            session.Settle();
        },
        [&] {
            session.Window.OpenDocument(session.Path);
            session.Settle();
        });
    if (!session.Whole())
        state.SkipWithError("purpose not whole");
}

void SendKey(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// A letter typed in the middle of the text, and taken back, each with its repaint.
void BM_TypeInPurpose(benchmark::State &state)
{
    TSession session(TShape(state.range(0)));
    session.Window.OpenDocument(session.Path);
    session.Settle();
    QPlainTextEdit *memo = session.Memo();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(int(memo->document()->characterCount() / 2));
    memo->setTextCursor(cursor);
    MeasurePeak(
        state, session.FileSize, [] {},
        [&] {
            SendKey(memo, Qt::Key_A, QStringLiteral("а"));
            session.Settle();
            SendKey(memo, Qt::Key_Backspace);
            session.Settle();
        });
    if (!session.Whole())
        state.SkipWithError("purpose not whole");
}

// A page down through the purpose, with its repaint; back to the start when the end is reached.
void BM_ScrollPurpose(benchmark::State &state)
{
    TSession session(TShape(state.range(0)));
    session.Window.OpenDocument(session.Path);
    session.Settle();
    QPlainTextEdit *memo = session.Memo();
    MeasurePeak(
        state, session.FileSize,
        [&] {
            if (memo->textCursor().atEnd())
                memo->moveCursor(QTextCursor::Start);
        },
        [&] {
            SendKey(memo, Qt::Key_PageDown);
            session.Settle();
        });
}

// The order with this purpose painted into a PDF document, as every print, preview page and export does.
void BM_PrintPurpose(benchmark::State &state)
{
    TSession session(TShape(state.range(0)));
    session.Window.OpenDocument(session.Path);
    session.Settle();
    MeasurePeak(
        state, session.FileSize, [] {},
        [&] {
            TQRListForm form;
            TBlankFields(session.Window.FieldControls()).FillForm(form, *session.Window.PrintFont);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            form.WritePdf(buffer);
            benchmark::DoNotOptimize(buffer.size());
        });
}

void Shapes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("shape")->DenseRange(OneLine1MB, ShortLines10MB)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenPurpose)->Apply(Shapes)->Iterations(3);
BENCHMARK(BM_TypeInPurpose)->Apply(Shapes)->Iterations(5);
BENCHMARK(BM_ScrollPurpose)->Apply(Shapes)->Iterations(20);
BENCHMARK(BM_PrintPurpose)->Apply(Shapes)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps its settings: in a folder of this run, not the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TApplication application(argc, argv);
    TApplication::SetTitle(QStringLiteral("Vexilo"));
    TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
