// Jobs handed to a real spooler (the tests' own, see scripts/spooler): what it gets, and the printers that
// must not get anything.
#include "platform/Exception.h"
#include "platform/Tprintspooler.h"
#include "tests/support/Testspooler.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSpooler;

class TestPrintSpooler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FFiles;
    QString FPage;

private slots:
    void initTestCase()
    {
        if (const QString why = MissingReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(FFiles.isValid());
        FPage = FFiles.filePath(QStringLiteral("page.pdf"));
        QPdfWriter writer(FPage);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.drawText(QPointF(500, 500), QStringLiteral("Платежное поручение"));
        QVERIFY(painter.end());
    }

    void JobNamedAfterTheTitle_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("queue");
        QTest::newRow("latin") << DefaultPrinter << QStringLiteral("Order 15") << 1 << DefaultPrinter;
        QTest::newRow("cyrillic") << OtherPrinter << QStringLiteral("Платёжное поручение № 42 «срочно»") << 1
                                  << OtherPrinter;
        QTest::newRow("copies stay one job")
            << DefaultPrinter << QStringLiteral("Три экземпляра") << 3 << DefaultPrinter;
        // An instance of the user's own printer options prints on its queue.
        QTest::newRow("instance") << DefaultPrinter + QStringLiteral("/draft") << QStringLiteral("Черновик")
                                  << 1 << DefaultPrinter;
    }

    void JobNamedAfterTheTitle()
    {
        QFETCH(QString, printer);
        QFETCH(QString, title);
        QFETCH(int, copies);
        QFETCH(QString, queue);
        const int last = LastJobId();
        const QDateTime submitted = QDateTime::currentDateTime();

        const int id = TPrintSpooler::Submit(printer, FPage, title, copies);

        QVERIFY(id > last);
        const QList<TJob> jobs = JobsEndedAfter(last);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].Id, id);
        QCOMPARE(jobs[0].Title, title);
        QCOMPARE(jobs[0].Printer, queue);
        QCOMPARE(jobs[0].State, IPP_JSTATE_COMPLETED);
        QCOMPARE(JobAttribute(id, "copies"), copies > 1 ? QString::number(copies) : QString());
        QCOMPARE(JobAttribute(id, "media"), QStringLiteral("A4"));
        QCOMPARE(JobAttribute(id, "sides"), QStringLiteral("one-sided"));
        if (!HavePdfinfo())
            QSKIP("no pdfinfo (poppler-utils) to read the printed files");
        QCOMPARE(PdfPages(SpooledDocument(id)), 1);
        // The printer made a PDF file of the page.
        const QString output = PrinterOutput(id, submitted);
        QVERIFY2(!output.isEmpty(), qPrintable(PrinterOutputDir()));
        QCOMPARE(PdfPages(output), 1);
        QFile::remove(output);
    }

    void RefusedJobs_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown printer") << QStringLiteral("VexiloNoSuchPrinter") << false
                                         << QStringLiteral("Принтер «VexiloNoSuchPrinter» не найден");
        QTest::newRow("stopped printer")
            << StoppedPrinter << false << QStringLiteral("Принтер «VexiloStopped» остановлен.");
        QTest::newRow("printer rejecting jobs")
            << RejectingPrinter << false << QStringLiteral("Принтер «VexiloRejecting» не принимает заданий.");
        QTest::newRow("no printer") << QString() << false << QStringLiteral("Не выбран принтер.");
        QTest::newRow("file gone") << DefaultPrinter << true
                                   << QStringLiteral("Принтер «VexiloPdf» не принял задание");
    }

    void RefusedJobs()
    {
        QFETCH(QString, printer);
        QFETCH(bool, missingFile);
        QFETCH(QString, message);
        const int last = LastJobId();
        const QString file = missingFile ? FFiles.filePath(QStringLiteral("gone.pdf")) : FPage;

        QString thrown;
        try {
            TPrintSpooler::Submit(printer, file, QStringLiteral("Отказ"));
        } catch (const Exception &e) {
            thrown = e.Message();
        }

        QVERIFY2(thrown.startsWith(message), qPrintable(thrown));
        // Nothing is left waiting on any printer for someone to start it.
        for (const TJob &job : JobsAfter(last))
            QVERIFY2(
                job.State == IPP_JSTATE_CANCELED || job.State == IPP_JSTATE_ABORTED,
                qPrintable(
                    QStringLiteral("job %1 on %2, state %3").arg(job.Id).arg(job.Printer).arg(job.State)));
    }
};

QTEST_MAIN(TestPrintSpooler)
#include "tst_tprintspooler.moc"
