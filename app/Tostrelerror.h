#pragma once

#include <QDateTime>
#include <QString>

// What went wrong, where, and what the user should do about it.
struct TOstrelErrorStruct
{
    QString ClassName;
    QString MethodName;
    QString Text;
    QString Advice;
};

// The error log: shows a failure to the user, then appends one line about it to the log file.
class TOstrelError
{
public:
    TOstrelError(const QString &logFileName, double version, double auxNumber);

    // Never throws: a failure to write the log is told in a second box. A missing folder of the log is made.
    void Message(TOstrelErrorStruct error);

    // "Text (Class::Method)! Advice"
    static QString ComposeText(const TOstrelErrorStruct &error);
    // The log line of a message text at a moment, line feed included.
    QString LogLine(const QString &messageText, const QDateTime &moment) const;
    // The log of a program kept in programFolder: beside the program when the user may write there (a build
    // run from its folder), otherwise $XDG_STATE_HOME/Vexilo/Errors.log. An installed program never writes
    // beside itself, even for a user who could.
    static QString LogFileNameFor(const QString &programFolder);

    QString LogFileName;
    double Version;
    double AuxNumber;
};

// The one log of the process: set by the main window's create handler, deleted at the end of main().
extern TOstrelError *ErrorLog;
