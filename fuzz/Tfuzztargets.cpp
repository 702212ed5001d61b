/*
 * Keeps the table of targets and the one-time setup of the process that runs them. Prepare
 * isolates the process in a temporary home, then builds the application and regional settings that
 * the targets rely on. Check and CheckTime turn a broken property or a slow parse into a TFailure,
 * and TClock measures only this thread's processor time.
 */
#include "fuzz/Tfuzztargets.h"

#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <ctime>

namespace {

// Made once by Prepare and never deleted, so the folder lasts for the whole process.
QTemporaryDir *ScratchFolder = nullptr;

qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Processor time used by this thread, in nanoseconds.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

const QList<TFuzzTargets::TTarget> &TFuzzTargets::All()
{
    static const QList<TTarget> targets{
        {"profile", FuzzProfile},
        {"document", FuzzDocument},
        {"registry", FuzzRegistry},
        {"exchange", FuzzExchange},
        {"amount", FuzzAmount},
        {"maskedit", FuzzMaskEdit},
        {"bankdirectory", FuzzBankDirectory},
    };
    return targets;
}

const TFuzzTargets::TTarget *TFuzzTargets::Find(const QString &name)
{
    for (const TTarget &target : All()) {
        // The pointer returned points into the static list, so it stays valid for the whole
        // process.
        if (name == QLatin1String(target.Name))
            return &target;
    }
    return nullptr;
}

void TFuzzTargets::Prepare(int &argc, char **argv)
{
    // A second call does nothing, so the environment and the application are set up only once.
    if (ScratchFolder)
        return;
    ScratchFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vexilo-fuzz-XXXXXX"));
    if (!ScratchFolder->isValid())
        throw TFailure("no scratch folder");
    // Nothing a target does may reach the user's own settings.
    const QByteArray home = ScratchFolder->path().toUtf8();
    // Home, config, data and runtime paths all lie inside the scratch folder.
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_RUNTIME_DIR", home);
    // A platform the caller has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // An application that already exists is reused rather than replaced.
    if (!QApplication::instance())
        new TApplication(argc, argv);
    TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
    // Every message box answers its first button and no dialog ever waits for a user.
    new TScriptedDialogs;
}

QString TFuzzTargets::Scratch()
{
    return ScratchFolder ? ScratchFolder->path() : QDir::tempPath();
}

void TFuzzTargets::Check(bool condition, const QString &what)
{
    if (!condition)
        throw TFailure(what.toStdString());
}

TFuzzTargets::TClock::TClock() : FStartNs(ThreadCpuNs()) {}

qint64 TFuzzTargets::TClock::ElapsedMs() const
{
    return (ThreadCpuNs() - FStartNs) / 1000000;
}

void TFuzzTargets::CheckTime(qint64 elapsedMs, size_t size)
{
    // A 1 MiB input gives 1000 + 1024 = 2024 ms. The division truncates, so each started kilobyte
    // adds nothing until it is complete.
    const qint64 bound = 1000 + qint64(size / 1024);
    Check(elapsedMs <= bound,
          QStringLiteral("%1 ms for %2 bytes, the bound is %3 ms").arg(elapsedMs).arg(size).arg(bound));
}
