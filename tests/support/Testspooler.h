#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

#include <cups/cups.h>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

// The print tests' own spooler (scripts/spooler, started by CTest before them): whether there is one, and the
// jobs it holds. The tests ask it through a connection of their own, so they still see it while the
// application is pointed elsewhere.

namespace TestSpooler {

// The printers the script sets up.
inline const QString DefaultPrinter = QStringLiteral("VexiloPdf");
inline const QString OtherPrinter = QStringLiteral("VexiloPdf2");
inline const QString StoppedPrinter = QStringLiteral("VexiloStopped");
inline const QString RejectingPrinter = QStringLiteral("VexiloRejecting");

inline QString Dir()
{
    return qEnvironmentVariable("VEXILO_SPOOLER");
}

inline QString Socket()
{
    return Dir() + QStringLiteral("/cups.sock");
}

// Why the tests cannot print here; "" when they can.
inline QString MissingReason()
{
    if (Dir().isEmpty())
        return QStringLiteral("no spooler of the tests: run them through ctest, which starts one");
    QFile reason(Dir() + QStringLiteral("/skip-reason"));
    if (reason.open(QIODevice::ReadOnly))
        return QStringLiteral("no spooler: ") + QString::fromUtf8(reason.readAll()).trimmed();
    return QString();
}

struct TJob
{
    int Id = 0;
    QString Printer;
    QString Title;
    ipp_jstate_t State = IPP_JSTATE_PENDING;
};

// A connection to the spooler of the tests whatever CUPS_SERVER says.
class TConnection
{
public:
    TConnection()
        : FHttp(httpConnect2(Socket().toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                             30000, nullptr))
    {
        if (!FHttp)
            qFatal("the spooler at %s does not answer", qPrintable(Socket()));
    }
    ~TConnection() { httpClose(FHttp); }
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;
    http_t *Http() const { return FHttp; }

private:
    http_t *FHttp;
};

// Every job the spooler has had since it started, finished ones too. A spooler that stops answering ends the
// test program: an empty list would pass every check that nothing was printed.
inline QList<TJob> Jobs()
{
    const TConnection connection;
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(connection.Http(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        qFatal("the spooler lists no jobs: %s", cupsLastErrorString());
    QList<TJob> result;
    for (int i = 0; i < count; ++i)
        result.append(
            {jobs[i].id, QString::fromUtf8(jobs[i].dest), QString::fromUtf8(jobs[i].title), jobs[i].state});
    cupsFreeJobs(count, jobs);
    std::sort(result.begin(), result.end(), [](const TJob &a, const TJob &b) { return a.Id < b.Id; });
    return result;
}

inline int LastJobId()
{
    const QList<TJob> jobs = Jobs();
    return jobs.isEmpty() ? 0 : jobs.last().Id;
}

// The jobs given after the one numbered lastId, in the order they came.
inline QList<TJob> JobsAfter(int lastId)
{
    QList<TJob> jobs = Jobs();
    jobs.removeIf([lastId](const TJob &job) { return job.Id <= lastId; });
    return jobs;
}

inline bool Ended(const TJob &job)
{
    return job.State >= IPP_JSTATE_CANCELED;
}

// Waits until the jobs after lastId have all ended (printed, cancelled or aborted) and lists them. A job
// takes the spooler a second or two; the wait gives up after a minute.
inline QList<TJob> JobsEndedAfter(int lastId)
{
    const QDeadlineTimer deadline(60000);
    QList<TJob> jobs = JobsAfter(lastId);
    while (!std::all_of(jobs.begin(), jobs.end(), Ended) && !deadline.hasExpired()) {
        QTest::qWait(100);
        jobs = JobsAfter(lastId);
    }
    return jobs;
}

// One attribute of a job as the spooler holds it, as text; "" when it has none.
inline QString JobAttribute(int id, const char *name)
{
    const TConnection connection;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(connection.Http(), request, "/");
    QString value;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[1024];
        ippAttributeString(attribute, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

// The document of a job as the spooler received it.
inline QString SpooledDocument(int id)
{
    return Dir() + QStringLiteral("/spool/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
}

// The number of pages of a PDF file, or -1 when pdfinfo (poppler-utils) cannot read one there.
inline int PdfPages(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

inline bool HavePdfinfo()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// The folder the PDF printers write into: the "Out" of the system's cups-pdf settings, where ${HOME} is the
// home of the job's owner (our user), not the test's HOME.
inline QString PrinterOutputDir()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (config.open(QIODevice::ReadOnly)) {
        static const QRegularExpression outLine(QStringLiteral("^Out\\s+(.+?)\\s*$"),
                                                QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = outLine.match(QString::fromUtf8(config.readAll()));
        if (match.hasMatch())
            out = match.captured(1);
    }
    const passwd *user = getpwuid(getuid());
    return out.replace(QStringLiteral("${HOME}"),
                       user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath());
}

// The file the PDF printer wrote for a job, named "<title>-job_<id>.pdf". Job numbers start again with every
// spooler, so a file of that name older than the job is an earlier run's. "" when there is none.
inline QString PrinterOutput(int id, const QDateTime &notBefore)
{
    const QFileInfoList files =
        QDir(PrinterOutputDir())
            .entryInfoList({QStringLiteral("*-job_%1.pdf").arg(id)}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        if (file.lastModified() >= notBefore.addSecs(-1))
            return file.filePath();
    }
    return QString();
}

} // namespace TestSpooler
