#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// What an installation of the program holds, and the tools that look at it, for the tests of desktop/.

inline const QString DesktopId = QStringLiteral("org.example.Vexilo");
inline const QString DocumentType = QStringLiteral("application/x-vexilo-order");

inline QList<int> IconSizes()
{
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

// Every file under the prefix, relative to it, sorted.
inline QStringList InstalledFiles()
{
    QStringList files = {QStringLiteral("bin/vexilo"),
                         QStringLiteral("libexec/vexilo/libvexilo-download.so"),
                         QStringLiteral("share/applications/%1.desktop").arg(DesktopId),
                         QStringLiteral("share/doc/vexilo/changelog.gz"),
                         QStringLiteral("share/doc/vexilo/copyright"),
                         QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(DesktopId),
                         QStringLiteral("share/man/man1/vexilo.1.gz"),
                         QStringLiteral("share/metainfo/%1.metainfo.xml").arg(DesktopId),
                         QStringLiteral("share/mime/packages/vexilo.xml"),
                         QStringLiteral("share/vexilo/enp.ini")};
    for (int size : IconSizes())
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(DesktopId);
#ifdef VEXILO_DESIGNER_INSTALLED
    files << QStringLiteral(VEXILO_DESIGNER_INSTALLED);
#endif
    files.sort();
    return files;
}

struct TToolRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;

    QString All() const { return Out + Err; }
};

inline TToolRun RunTool(const QString &program, const QStringList &arguments,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                        int timeout = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TToolRun run;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        run.Err = QStringLiteral("<%1 did not finish: %2>").arg(program, process.errorString());
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The tools come from Debian packages that scripts/test installs; a missing one fails the test, naming it.
inline QString MissingTools(const QList<std::pair<const char *, const char *>> &toolsAndPackages)
{
    QStringList missing;
    for (const auto &[tool, package] : toolsAndPackages)
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(QLatin1String(tool), QLatin1String(package));
    return missing.isEmpty() ? QString()
                             : QStringLiteral("not installed: %1; scripts/test installs them")
                                   .arg(missing.join(QStringLiteral(", ")));
}
