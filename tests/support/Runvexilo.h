#pragma once

#include "tests/support/Testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// The built program run as a script runs it, and what it left behind.

// How a run of the program ended.
struct TRun
{
    int ExitCode = -1; // -1: it crashed, or did not finish
    QString Out;
    QString Err;

    QStringList ErrLines() const { return Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs the program (the built one unless another is given) with the arguments in folder (the test's own when
// empty). A hang guard of a minute kills it.
inline TRun RunVexilo(const QStringList &arguments, const QProcessEnvironment &environment,
                      const QString &folder = QString(),
                      const QString &program = QStringLiteral(VEXILO_EXECUTABLE))
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.Err = QStringLiteral("<did not finish>");
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Everything in a folder: each file with its bytes, each folder by name.
inline QMap<QString, QByteArray> Contents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        contents.insert(QDir(folder).relativeFilePath(entry.filePath()),
                        entry.isDir() ? QByteArray("<folder>") : ReadAll(entry.filePath()));
    }
    return contents;
}
