#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. It is read before the application object is made, so that the commands
// that need no window need no display either.
class TCommandLine
{
public:
    enum class TAction
    {
        Window,
        Help,
        Version,
        ExportPdf,
        Export1C,
        Import1C,
        Check,
        UpdateBanks,
        Error
    };

    // The arguments as the process got them, the program's own name first.
    explicit TCommandLine(const QStringList &arguments);

    static QString HelpText();
    static QString VersionText();
    static QString UsageLine();

    TAction Action = TAction::Window;
    QString PdfFile;
    // The exchange file that --export-1c writes or --import-1c reads.
    QString ExchangeFile;
    // The folder --import-1c writes the documents into.
    QString Folder;
    // The orders of --pdf, --export-1c and --check, in the order given.
    QStringList OrderFiles;
    // The order to open in the window (TAction::Window; empty: none).
    QString OrderFile;
    // The BIK directory --update-banks loads: a file, or an address starting with http:// or https://.
    QString BankSource;
    // Why the command line was refused (TAction::Error).
    QString Error;
};
