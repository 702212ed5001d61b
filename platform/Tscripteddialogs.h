#pragma once

#include "platform/Tdialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

// One call of the dialogs seam as a scripted run saw it.
struct TDialogCall
{
    enum class TKind
    {
        MessageBox,
        OpenFile,
        SaveFile,
        Print,
        Font,
        OpenUrl,
        Choose,
        Progress,
        OpenFiles,
        Dialog,
        Password
    };

    TKind Kind = TKind::MessageBox;
    QString Text;    // message box, or the line of a progress box
    QString Caption; // message box caption, the title of a file dialog, or the window title of a dialog
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons;
    QString FileName; // the name a file dialog started from
    QString Filter;
    QString DefaultExtension;
    QFont Font;   // the font the font dialog started from
    QColor Color; // and its colour
    QUrl Url;
    QString ObjectName;      // a dialog of the program's own
    QString Prompt;          // chooser: the line above the table
    QStringList Columns;     // its headings
    QList<QStringList> Rows; // and its rows
};

// The dialogs seam for tests: answers from a script, records every call, never blocks.
// Constructing one installs it; destroying it puts Qt's dialogs back.
// Unscripted calls: a message box answers its first button (Ok, Cancel, Yes, No, ...), every other
// dialog is cancelled, and an address "opens".
class TScriptedDialogs : public TDialogs
{
public:
    TScriptedDialogs();
    ~TScriptedDialogs() override;
    TScriptedDialogs(const TScriptedDialogs &) = delete;
    TScriptedDialogs &operator=(const TScriptedDialogs &) = delete;

    void AnswerMessage(TMsgButton button) { FMessageAnswers.enqueue(button); }
    void AnswerOpen(std::optional<QString> path) { FOpenAnswers.enqueue(std::move(path)); }
    void AnswerSave(std::optional<QString> path) { FSaveAnswers.enqueue(std::move(path)); }
    // copies = nothing cancels. A non-empty pdfFile makes the printer write that PDF file; a non-empty
    // printerName picks that printer of the system, as the user would in the dialog.
    void AnswerPrint(std::optional<int> copies, const QString &pdfFile = QString(),
                     const QString &printerName = QString());
    // color: the colour picked with the font; an invalid one leaves the colour the dialog opened with.
    void AnswerFont(std::optional<QFont> font, const QColor &color = QColor());
    void SetOpenUrlResult(bool result) { FOpenUrlResult = result; }
    // row = nothing cancels the chooser.
    void AnswerChoose(std::optional<int> row) { FChooseAnswers.enqueue(row); }
    // paths = nothing cancels the dialog of several files.
    void AnswerOpenFiles(std::optional<QStringList> paths) { FOpenFilesAnswers.enqueue(std::move(paths)); }
    // The next dialog of the program's own is handed to handler, which may fill it in and press its buttons
    // as the user would, and returns the dialog's result (QDialog::Accepted or Rejected). The dialog is not
    // shown. Unscripted dialogs are rejected.
    void AnswerExec(std::function<int(QDialog &)> handler) { FExecAnswers.enqueue(std::move(handler)); }
    // password = nothing cancels the box.
    void AnswerPassword(std::optional<QString> password) { FPasswordAnswers.enqueue(std::move(password)); }
    // The next progress box is cancelled at its step-th step (1 for the first); unscripted ones never are.
    void CancelProgressAt(int step) { FProgressCancels.enqueue(step); }
    // Every step of every progress box so far: done, then total.
    QList<std::pair<qint64, qint64>> ProgressSteps;

    // Runs inside every call, before it answers: lets a test look at the application while a box is up.
    std::function<void(const TDialogCall &)> OnCall;

    const QList<TDialogCall> &Calls() const { return FCalls; }
    QList<TDialogCall> Calls(TDialogCall::TKind kind) const;
    QList<TDialogCall> MessageBoxes() const { return Calls(TDialogCall::TKind::MessageBox); }
    void Clear() { FCalls.clear(); }

    TMsgButton MessageBox(QWidget *parent, const QString &text, const QString &caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    std::optional<QString> OpenFileName(QWidget *parent, const QString &title, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> SaveFileName(QWidget *parent, const QString &title, const QString &fileName,
                                        const QString &filter, const QString &defaultExtension) override;
    std::optional<int> PrintDialog(QWidget *parent, QPrinter &printer) override;
    std::optional<TFontChoice> FontDialog(QWidget *parent, const QFont &initial,
                                          const QColor &initialColor) override;
    bool OpenUrl(const QUrl &url) override;
    std::optional<int> ChooseItem(QWidget *parent, const QString &caption, const QString &prompt,
                                  const QStringList &columns, const QList<QStringList> &rows) override;
    // Recorded with the caption and the line; each step is recorded in ProgressSteps.
    std::unique_ptr<TProgress> Progress(QWidget *parent, const QString &caption,
                                        const QString &text) override;
    std::optional<QStringList> OpenFileNames(QWidget *parent, const QString &title, const QString &fileName,
                                             const QString &filter) override;
    int Exec(QDialog &dialog) override;
    // Recorded with the caption and the prompt (in Text).
    std::optional<QString> Password(QWidget *parent, const QString &caption, const QString &prompt) override;

private:
    void Record(const TDialogCall &call);

    struct TPrintAnswer
    {
        std::optional<int> Copies;
        QString PdfFile;
        QString PrinterName;
    };

    QList<TDialogCall> FCalls;
    QQueue<TMsgButton> FMessageAnswers;
    QQueue<std::optional<QString>> FOpenAnswers;
    QQueue<std::optional<QString>> FSaveAnswers;
    QQueue<TPrintAnswer> FPrintAnswers;
    QQueue<std::optional<TFontChoice>> FFontAnswers;
    QQueue<std::optional<int>> FChooseAnswers;
    QQueue<int> FProgressCancels;
    QQueue<std::optional<QStringList>> FOpenFilesAnswers;
    QQueue<std::function<int(QDialog &)>> FExecAnswers;
    QQueue<std::optional<QString>> FPasswordAnswers;
    bool FOpenUrlResult = true;
};
