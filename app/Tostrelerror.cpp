/*
 * Shows error messages to the user, appends each one to a log file, and works out where that log
 * lives. Message first composes and shows the text, then writes one line built by LogLine to
 * LogFileName; the version numbers given to the constructor end every line.
 */
#include "app/Tostrelerror.h"

#include "platform/Tcodepage.h"
#include "platform/Tdialogs.h"
#include "platform/Tfileaccess.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TOstrelError *ErrorLog = nullptr;

namespace {

const QString ErrorCaption = QStringLiteral("Ошибка!");

} // namespace

TOstrelError::TOstrelError(const QString &logFileName, double version, double auxNumber)
    : LogFileName(logFileName), Version(version), AuxNumber(auxNumber)
{
}

QString TOstrelError::ComposeText(const TOstrelErrorStruct &error)
{
    return error.Text + QStringLiteral(" (") + error.ClassName + QStringLiteral("::") + error.MethodName +
           QStringLiteral(")! ") + error.Advice;
}

QString TOstrelError::LogLine(const QString &messageText, const QDateTime &moment) const
{
    const TRegionalSettings &regional = TRegionalSettings::Instance();
    // Each line reads "date | time : text (version|aux)" in the regional formats and ends with a
    // line feed.
    return regional.DateToStr(moment.date()) + QStringLiteral(" | ") + regional.TimeToStr(moment.time()) +
           QStringLiteral(" : ") + messageText + QStringLiteral(" (") + FloatToStr(Version) +
           QLatin1Char('|') + FloatToStr(AuxNumber) + QStringLiteral(")\n");
}

QString TOstrelError::LogFileNameFor(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    // A desktop file under ../share/applications, relative to the program folder, marks an
    // installed program: for a program in /usr/bin that file would be
    // /usr/share/applications/<id>.desktop.
    const bool installed = QFileInfo::exists(programFolder + QStringLiteral("/../share/applications/") +
                                             TProductInfo::DesktopId() + QStringLiteral(".desktop"));
    if (folder.isDir() && folder.isWritable() && !TFileAccess::IsReadOnly(programFolder) && !installed)
        return folder.absoluteFilePath() + QStringLiteral("/Errors.log");
    // The base directory rules: an unset or relative XDG_STATE_HOME counts as the default. (Qt knows the
    // state folder only from 6.7 on.)
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QLatin1Char('/') + TProductInfo::Title() + QStringLiteral("/Errors.log");
}

void TOstrelError::Message(TOstrelErrorStruct error)
{
    QString text;
    // If the text cannot be composed or shown, nothing is logged and the method returns quietly.
    try {
        text = ComposeText(error);
        TDialogs::Instance().MessageBox(nullptr, text, ErrorCaption, TMsgIcon::Error, TMsgButton::Ok);
    } catch (...) {
        return;
    }
    try {
        // Append only: an existing log is never emptied, whatever kept it from opening.
        QDir().mkpath(QFileInfo(LogFileName).absolutePath());
        QFile file(LogFileName);
        const QByteArray line = TCodePage::EncodeLossy(LogLine(text, QDateTime::currentDateTime()));
        // A short write or a failed flush also counts as a failure; throw 0 only jumps to the
        // catch below, which tells the user that the log could not be written.
        if (TFileAccess::IsReadOnly(LogFileName) || !file.open(QIODevice::Append) ||
            file.write(line) != line.size() || !file.flush())
            throw 0;
    } catch (...) {
        try {
            TDialogs::Instance().MessageBox(
                nullptr, QStringLiteral("Ошибка (TOstrelError::Message)! Сообщите автору программы!"),
                ErrorCaption, TMsgIcon::Error, TMsgButton::Ok);
        } catch (...) {
        }
    }
}
