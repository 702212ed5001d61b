// The window's print commands against a real spooler (the tests' own, see scripts/spooler): which jobs
// reach which printer under which name, and what the user is told when none can.
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testspooler.h"
#include "ui_Blank_main.h"

#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace TestSpooler;

namespace {

const QString PrintError = QStringLiteral("Ошибка печати файла!");
const QString PrintErrorCaption = QStringLiteral("Vexilo - Ошибка печати!");
const QString NoPrinterCaption = QStringLiteral("Vexilo - Нет принтера");

QString Title(const QString &number)
{
    return QStringLiteral("Платежное поручение № ") + number;
}

QString Describe(const QList<TDialogCall> &boxes)
{
    QStringList lines;
    for (const TDialogCall &box : boxes)
        lines << box.Caption + QStringLiteral(": ") + box.Text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestPrintCommands : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FHome;
    QTemporaryDir FDocs;
    QByteArray FServer;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TFormVexilo> FWindow;
    int FLastJob = 0;
    QDateTime FStarted;

    const Ui::TFormVexilo &Ui() const { return FWindow->Form(); }

    void NewWindow()
    {
        FWindow = std::make_unique<TFormVexilo>();
        FDialogs->Clear();
    }

    // The command as the user gives it: the menu item, its shortcut, or the tool button.
    void Run(const QString &command)
    {
        if (command == QLatin1String("Ctrl+P")) {
            FWindow->show();
            FWindow->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
            QTest::keyClick(FWindow.get(), Qt::Key_P, Qt::ControlModifier);
        } else if (command == QLatin1String("BtnPrint")) {
            Ui().BtnPrint->click();
        } else {
            QCOMPARE(command, QStringLiteral("Print1"));
            Ui().Print1->trigger();
        }
    }

private slots:
    void initTestCase()
    {
        if (const QString why = MissingReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        FServer = qgetenv("CUPS_SERVER");
    }

    void init()
    {
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        FDialogs = std::make_unique<TScriptedDialogs>();
        NewWindow();
        ErrorLog->LogFileName = FDocs.filePath(QStringLiteral("Errors.log"));
        FLastJob = LastJobId();
        FStarted = QDateTime::currentDateTime();
    }

    void cleanup()
    {
        FWindow.reset();
        FDialogs.reset();
        qputenv("CUPS_SERVER", FServer);
        cupsSetServer(nullptr);
        // The PDF printers' files of this test's jobs, so that runs do not pile them up. A test that printed
        // has waited for its jobs.
        for (const TJob &job : JobsAfter(FLastJob)) {
            if (const QString output = PrinterOutput(job.Id, FStarted); !output.isEmpty())
                QFile::remove(output);
        }
    }

    // Each copy is a print run of its own, named after the order's number, on the printer the dialog chose.
    void PrintGivesAJobPerCopy_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("printer"); // "" leaves the dialog's printer as it came
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("queue");
        QTest::newRow("three copies") << QStringLiteral("4711") << QString() << 3 << DefaultPrinter;
        QTest::newRow("printer chosen") << QStringLiteral("12") << OtherPrinter << 2 << OtherPrinter;
        QTest::newRow("no number") << QString() << QString() << 1 << DefaultPrinter;
    }

    void PrintGivesAJobPerCopy()
    {
        QFETCH(QString, number);
        QFETCH(QString, printer);
        QFETCH(int, copies);
        QFETCH(QString, queue);
        Ui().Edit1->setText(number);
        FDialogs->AnswerPrint(copies, QString(), printer);

        Ui().Print1->trigger();

        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), 1);
        QVERIFY2(FDialogs->MessageBoxes().isEmpty(), qPrintable(Describe(FDialogs->MessageBoxes())));
        const QList<TJob> jobs = JobsEndedAfter(FLastJob);
        QCOMPARE(jobs.size(), copies);
        for (const TJob &job : jobs) {
            QCOMPARE(job.Title, Title(number));
            QCOMPARE(job.Printer, queue);
            QCOMPARE(job.State, IPP_JSTATE_COMPLETED);
            // One copy a job: the dialog's count must not be multiplied by the spooler as well.
            QCOMPARE(JobAttribute(job.Id, "copies"), QString());
        }
    }

    void CommandsAndTheDialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("jobs");
        // The dialog is cancelled whenever it shows.
        QTest::newRow("menu item") << QStringLiteral("Print1") << 1 << 0;
        QTest::newRow("Ctrl+P") << QStringLiteral("Ctrl+P") << 1 << 0;
        QTest::newRow("tool button") << QStringLiteral("BtnPrint") << 0 << 1;
    }

    void CommandsAndTheDialog()
    {
        QFETCH(QString, command);
        QFETCH(int, dialogs);
        QFETCH(int, jobs);
        Ui().Edit1->setText(QStringLiteral("7"));
        FDialogs->AnswerPrint(std::nullopt);

        Run(command);

        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), dialogs);
        QVERIFY2(FDialogs->MessageBoxes().isEmpty(), qPrintable(Describe(FDialogs->MessageBoxes())));
        // The spooler has the job as soon as the command returns.
        QCOMPARE(JobsAfter(FLastJob).size(), jobs);
        for (const TJob &job : JobsEndedAfter(FLastJob)) {
            QCOMPARE(job.Title, Title(QStringLiteral("7")));
            QCOMPARE(job.Printer, DefaultPrinter);
            QCOMPARE(job.State, IPP_JSTATE_COMPLETED);
        }
    }

    // Every copy is tried and fails on its own; nothing waits in a queue for the printer to come back.
    void RefusingPrinterFailsEveryCopy_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("stopped") << StoppedPrinter;
        QTest::newRow("rejecting jobs") << RejectingPrinter;
    }

    void RefusingPrinterFailsEveryCopy()
    {
        QFETCH(QString, printer);
        Ui().Edit1->setText(QStringLiteral("8"));
        FDialogs->AnswerPrint(3, QString(), printer);

        Ui().Print1->trigger();

        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), 3);
        for (const TDialogCall &box : boxes) {
            QCOMPARE(box.Text, PrintError);
            QCOMPARE(box.Caption, PrintErrorCaption);
            QCOMPARE(box.Icon, TMsgIcon::Error);
            QCOMPARE(box.Buttons, TMsgButtons(TMsgButton::Ok));
        }
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }

    // A PDF file chosen in the dialog gets all copies as pages of one file, and the spooler nothing.
    void PdfFileGetsAPagePerCopy()
    {
        if (!HavePdfinfo())
            QSKIP("no pdfinfo (poppler-utils) to read the file");
        const QString path = FDocs.filePath(QStringLiteral("order.pdf"));
        FDialogs->AnswerPrint(3, path);

        Ui().Print1->trigger();

        QCOMPARE(PdfPages(path), 3);
        QVERIFY2(FDialogs->MessageBoxes().isEmpty(), qPrintable(Describe(FDialogs->MessageBoxes())));
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }

    // A field the form cuts is named once before the copies are printed; No prints nothing.
    void ClippedOrderWarnedOnce()
    {
        if (!HavePdfinfo())
            QSKIP("no pdfinfo (poppler-utils) to read the file");
        Ui().Memo1->setPlainText(QStringList(400, QStringLiteral("слово")).join(QLatin1Char(' ')));
        const QString path = FDocs.filePath(QStringLiteral("cut.pdf"));
        FDialogs->AnswerPrint(2, path);
        FDialogs->AnswerMessage(TMsgButton::No);
        Ui().Print1->trigger();
        QCOMPARE(FDialogs->MessageBoxes().size(), 1);
        QVERIFY2(FDialogs->MessageBoxes().first().Text.contains(
                     QStringLiteral("Назначение платежа: не помещается в бланк.")),
                 qPrintable(FDialogs->MessageBoxes().first().Text));
        QVERIFY(!QFileInfo::exists(path));

        FDialogs->Clear();
        FDialogs->AnswerPrint(2, path);
        FDialogs->AnswerMessage(TMsgButton::Yes);
        Ui().Print1->trigger();
        QCOMPARE(FDialogs->MessageBoxes().size(), 1);
        QCOMPARE(PdfPages(path), 2);
    }

    void NoPrinterInstalled_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<TMsgIcon>("icon");
        QTest::addColumn<int>("dialogs");
        // The tool button cannot print at all; the menu still offers a PDF file (here the dialog is
        // cancelled).
        QTest::newRow("tool button") << QStringLiteral("BtnPrint") << TMsgIcon::Error << 0;
        QTest::newRow("menu item") << QStringLiteral("Print1") << TMsgIcon::Information << 1;
    }

    void NoPrinterInstalled()
    {
        QFETCH(QString, command);
        QFETCH(TMsgIcon, icon);
        QFETCH(int, dialogs);
        qputenv("CUPS_SERVER", FDocs.filePath(QStringLiteral("none/cups.sock")).toUtf8());
        cupsSetServer(nullptr);
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        NewWindow();

        Run(command);

        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].Caption, NoPrinterCaption);
        QCOMPARE(boxes[0].Icon, icon);
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), dialogs);
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestPrintCommands test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_blank_main_print.moc"
