#include "platform/Tscripteddialogs.h"

#include <QDialog>
#include <QPrinter>

TScriptedDialogs::TScriptedDialogs()
{
    TDialogs::Install(this);
}

TScriptedDialogs::~TScriptedDialogs()
{
    if (&TDialogs::Instance() == this)
        TDialogs::Install(nullptr);
}

void TScriptedDialogs::AnswerPrint(std::optional<int> copies, const QString &pdfFile,
                                   const QString &printerName)
{
    FPrintAnswers.enqueue({copies, pdfFile, printerName});
}

QList<TDialogCall> TScriptedDialogs::Calls(TDialogCall::TKind kind) const
{
    QList<TDialogCall> result;
    for (const TDialogCall &call : FCalls) {
        if (call.Kind == kind)
            result.append(call);
    }
    return result;
}

void TScriptedDialogs::Record(const TDialogCall &call)
{
    FCalls.append(call);
    if (OnCall)
        OnCall(call);
}

TMsgButton TScriptedDialogs::MessageBox(QWidget *, const QString &text, const QString &caption, TMsgIcon icon,
                                        TMsgButtons buttons)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::MessageBox;
    call.Text = text;
    call.Caption = caption;
    call.Icon = icon;
    call.Buttons = buttons;
    Record(call);
    if (!FMessageAnswers.isEmpty())
        return FMessageAnswers.dequeue();
    for (unsigned bit = 1; bit <= unsigned(TMsgButton::Ignore); bit <<= 1) {
        if (buttons.testFlag(TMsgButton(bit)))
            return TMsgButton(bit);
    }
    return TMsgButton::Ok;
}

std::optional<QString> TScriptedDialogs::OpenFileName(QWidget *, const QString &title,
                                                      const QString &fileName, const QString &filter)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::OpenFile;
    call.Caption = title;
    call.FileName = fileName;
    call.Filter = filter;
    Record(call);
    return FOpenAnswers.isEmpty() ? std::nullopt : FOpenAnswers.dequeue();
}

std::optional<QString> TScriptedDialogs::SaveFileName(QWidget *, const QString &title,
                                                      const QString &fileName, const QString &filter,
                                                      const QString &defaultExtension)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::SaveFile;
    call.Caption = title;
    call.FileName = fileName;
    call.Filter = filter;
    call.DefaultExtension = defaultExtension;
    Record(call);
    return FSaveAnswers.isEmpty() ? std::nullopt : FSaveAnswers.dequeue();
}

std::optional<int> TScriptedDialogs::PrintDialog(QWidget *, QPrinter &printer)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Print;
    Record(call);
    if (FPrintAnswers.isEmpty())
        return std::nullopt;
    const TPrintAnswer answer = FPrintAnswers.dequeue();
    if (answer.Copies && !answer.PrinterName.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(answer.PrinterName);
    }
    if (answer.Copies && !answer.PdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.PdfFile);
    }
    if (answer.Copies)
        printer.setCopyCount(*answer.Copies);
    return answer.Copies;
}

void TScriptedDialogs::AnswerFont(std::optional<QFont> font, const QColor &color)
{
    FFontAnswers.enqueue(font ? std::optional<TFontChoice>(TFontChoice{*font, color}) : std::nullopt);
}

std::optional<TFontChoice> TScriptedDialogs::FontDialog(QWidget *, const QFont &initial,
                                                        const QColor &initialColor)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Font;
    call.Font = initial;
    call.Color = initialColor;
    Record(call);
    if (FFontAnswers.isEmpty())
        return std::nullopt;
    std::optional<TFontChoice> answer = FFontAnswers.dequeue();
    if (answer && !answer->Color.isValid())
        answer->Color = initialColor;
    return answer;
}

bool TScriptedDialogs::OpenUrl(const QUrl &url)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::OpenUrl;
    call.Url = url;
    Record(call);
    return FOpenUrlResult;
}

std::optional<int> TScriptedDialogs::ChooseItem(QWidget *, const QString &caption, const QString &prompt,
                                                const QStringList &columns, const QList<QStringList> &rows)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Choose;
    call.Caption = caption;
    call.Prompt = prompt;
    call.Columns = columns;
    call.Rows = rows;
    Record(call);
    return FChooseAnswers.isEmpty() ? std::nullopt : FChooseAnswers.dequeue();
}

namespace {

class TScriptedProgress : public TDialogs::TProgress
{
public:
    TScriptedProgress(QList<std::pair<qint64, qint64>> &steps, int cancelAt)
        : FSteps(steps), FCancelAt(cancelAt)
    {
    }

    bool Step(qint64 done, qint64 total) override
    {
        FSteps.append({done, total});
        ++FCount;
        return FCancelAt <= 0 || FCount < FCancelAt;
    }

private:
    QList<std::pair<qint64, qint64>> &FSteps;
    int FCancelAt;
    int FCount = 0;
};

} // namespace

std::unique_ptr<TDialogs::TProgress> TScriptedDialogs::Progress(QWidget *, const QString &caption,
                                                                const QString &text)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Progress;
    call.Caption = caption;
    call.Text = text;
    Record(call);
    return std::make_unique<TScriptedProgress>(ProgressSteps,
                                               FProgressCancels.isEmpty() ? 0 : FProgressCancels.dequeue());
}

std::optional<QStringList> TScriptedDialogs::OpenFileNames(QWidget *, const QString &title,
                                                           const QString &fileName, const QString &filter)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::OpenFiles;
    call.Caption = title;
    call.FileName = fileName;
    call.Filter = filter;
    Record(call);
    return FOpenFilesAnswers.isEmpty() ? std::nullopt : FOpenFilesAnswers.dequeue();
}

int TScriptedDialogs::Exec(QDialog &dialog)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Dialog;
    call.Caption = dialog.windowTitle();
    call.ObjectName = dialog.objectName();
    Record(call);
    if (FExecAnswers.isEmpty())
        return QDialog::Rejected;
    const int result = FExecAnswers.dequeue()(dialog);
    dialog.setResult(result);
    return result;
}

std::optional<QString> TScriptedDialogs::Password(QWidget *, const QString &caption, const QString &prompt)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Password;
    call.Caption = caption;
    call.Text = prompt;
    Record(call);
    return FPasswordAnswers.isEmpty() ? std::nullopt : FPasswordAnswers.dequeue();
}
