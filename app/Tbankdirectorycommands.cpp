/*
 * Serves the two directory commands of the BIK submenu and keeps its first, disabled item showing
 * the directory in use. Each command sets the shared busy flag, gets the directory's source (a
 * chosen file or the downloaded bytes) and hands a reader to Install. Install reads and installs
 * it, and only then replaces the window's directory, updates the state line and reports in the
 * status bar and a box. Any Exception from the dialog's source, the download or the reading goes
 * to Refuse and leaves the window's directory as it was.
 */
#include "app/Tbankdirectorycommands.h"

#include "directory/Tbankdirectory.h"
#include "directory/Tbankdirectorydownload.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tquote.h"
#include "settings/Tdirectoryoptions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <QUrl>

namespace {

const QString Caption = QStringLiteral("Vexilo - Справочник БИК");

// "участник", "участника", "участников" after a number.
QString Participants(int count)
{
    // Worked through: 21 gives "участник", 23 "участника", 12 "участников" (the 11-14 rule wins
    // over the last digit), 1627 gives "участников" because its last digit is 7.
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("участников");
    if (last == 1)
        return QStringLiteral("участник");
    if (last >= 2 && last <= 4)
        return QStringLiteral("участника");
    return QStringLiteral("участников");
}

// Clears a flag however the command ends.
class TBusy
{
public:
    // The destructor clears the flag on a return or an exception alike; copying is deleted so that
    // no copy's destructor could clear it early.
    explicit TBusy(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TBusy() { FFlag = false; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    bool &FFlag;
};

} // namespace

TBankDirectoryCommands::TBankDirectoryCommands(QWidget *window, TBankDirectory &directory, QAction *state,
                                               QAction *load, QAction *update)
    : QObject(window), FWindow(window), FDirectory(directory), FState(state)
{
    connect(load, &QAction::triggered, this, &TBankDirectoryCommands::LoadFromFile);
    connect(update, &QAction::triggered, this, &TBankDirectoryCommands::UpdateFromInternet);
    FState->setEnabled(false);
    ShowState();
}

QString TBankDirectoryCommands::StateText(const TBankDirectory &directory)
{
    if (directory.IsEmpty())
        return QStringLiteral("Справочник не загружен");
    return QStringLiteral("Справочник от %1 (%2)")
        .arg(directory.BusinessDay().toString(QStringLiteral("dd.MM.yyyy")))
        .arg(directory.Count());
}

QString TBankDirectoryCommands::LoadedText(const TBankDirectory &directory)
{
    return QStringLiteral("Справочник БИК от %1 загружен: %2 %3.")
        .arg(directory.BusinessDay().toString(QStringLiteral("dd.MM.yyyy")))
        .arg(directory.Count())
        .arg(Participants(directory.Count()));
}

void TBankDirectoryCommands::ShowState()
{
    FState->setText(StateText(FDirectory));
}

bool TBankDirectoryCommands::LoadFromFile()
{
    if (FBusy)
        return false;
    const TBusy busy(FBusy);
    const std::optional<QString> chosen =
        TDialogs::Instance().OpenFileName(FWindow, QStringLiteral("Справочник БИК"), FFileName,
                                          QStringLiteral("Справочник БИК (*.zip *.xml);;All files (*)"));
    if (!chosen)
        return false;
    // Kept absolute so the next open dialog starts from this file.
    FFileName = QFileInfo(*chosen).absoluteFilePath();
    const QString path = FFileName;
    // Install calls the reader before it returns, so capturing path by reference is sound.
    return Install([&path] { return TBankDirectory::FromFile(path); }, QDir::toNativeSeparators(path));
}

bool TBankDirectoryCommands::UpdateFromInternet()
{
    if (FBusy)
        return false;
    const TBusy busy(FBusy);
    // Read from the settings at each update, so a changed address counts from the next command.
    const QString address = TDirectoryOptions(TDirectoryOptions::DirectoryKey()).Address;
    QByteArray bytes;
    bool cancelled = false;
    // The progress box lives only inside the try block and is gone before Refuse opens its box.
    try {
        const std::unique_ptr<TDialogs::TProgress> progress = TDialogs::Instance().Progress(
            FWindow, Caption, QStringLiteral("Загрузка справочника БИК: %1").arg(address));
        bytes =
            TBankDirectoryDownload::Fetch(QUrl(address), [&progress, &cancelled](qint64 done, qint64 total) {
                // A false Step means the user cancelled; it is remembered so the catch can tell a
                // cancel from a failure.
                cancelled = !progress->Step(done, total);
                return !cancelled;
            });
    } catch (const Exception &e) {
        // The user's own cancel needs no box.
        if (!cancelled)
            Refuse(address, e.Message());
        return false;
    }
    return Install([&bytes] { return TBankDirectory::FromBytes(bytes); }, address);
}

bool TBankDirectoryCommands::Install(const std::function<TBankDirectory()> &read, const QString &source)
{
    try {
        const TBankDirectory directory = read();
        // Installing before the assignment means a throw from read or Install leaves FDirectory
        // untouched.
        directory.Install();
        FDirectory = directory;
    } catch (const Exception &e) {
        Refuse(source, e.Message());
        return false;
    }
    ShowState();
    const QString loaded = LoadedText(FDirectory);
    emit Status(loaded);
    TDialogs::Instance().MessageBox(FWindow, loaded, Caption, TMsgIcon::Information, TMsgButton::Ok);
    return true;
}

void TBankDirectoryCommands::Refuse(const QString &source, const QString &why)
{
    // Three paragraphs: the source, the reason, and which directory stays in use.
    TDialogs::Instance().MessageBox(
        FWindow,
        QStringLiteral("%1\n\n%2\n\n%3")
            .arg(source, why,
                 FDirectory.IsEmpty()
                     ? QStringLiteral("Справочник БИК по-прежнему не загружен.")
                     : QStringLiteral("В работе остается справочник БИК от %1.")
                           .arg(FDirectory.BusinessDay().toString(QStringLiteral("dd.MM.yyyy")))),
        Caption, TMsgIcon::Error, TMsgButton::Ok);
}
