// The window's command of several orders against the tests' own spooler (see scripts/spooler): the
// documents picked together become one job of a page each, or one preview; a document that cannot be read
// stops everything.
#include "app/Tmultiprint.h"
#include "document/Treadwritefields.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Tregistryfont.h"
#include "tests/support/Pdftext.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Testspooler.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace TestSpooler;

// Lets TMultiPrint::TMode be a column in the data tables below.
Q_DECLARE_METATYPE(TMultiPrint::TMode)

namespace {

// The number tells the orders apart on paper.
const QStringList Numbers = {QStringLiteral("7311"), QStringLiteral("7312"), QStringLiteral("7313")};

// Builds one line per box, caption then text, for the failure message when a test finds more or
// fewer boxes than it expects.
QString Describe(const QList<TDialogCall> &boxes)
{
    QStringList lines;
    for (const TDialogCall &box : boxes)
        lines << box.Caption + QStringLiteral(": ") + box.Text;
    return lines.join(QLatin1Char('\n'));
}

// Only visible QPrintPreviewDialog windows count, so a preview that has already closed is ignored.
QList<QPrintPreviewDialog *> Previews()
{
    QList<QPrintPreviewDialog *> previews;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(widget); preview && preview->isVisible())
            previews << preview;
    }
    return previews;
}

// Runs look once a preview is up, from inside the preview's own event loop.
void WhenPreviewShows(const std::function<void()> &look)
{
    // Run blocks while the preview is open, so this is armed before Run is called. The timer polls
    // every 10 ms, and the elapsed timer is shared so the copied lambda keeps it alive. If no
    // preview appears within 30000 ms, look still runs, and its checks fail instead of the test
    // hanging.
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, look, started] {
        // A hang guard: the preview comes up within milliseconds.
        if (Previews().isEmpty() && started->elapsed() < 30000)
            return;
        timer->stop();
        timer->deleteLater();
        look();
    });
    timer->start();
}

} // namespace

class TestMultiPrint : public QObject
{
    Q_OBJECT

private:
    // Becomes XDG_CONFIG_HOME in initTestCase, so the settings the tests read and write go into a
    // temporary folder.
    QTemporaryDir FHome;
    // Holds the order documents written in initTestCase, 0.vxl to 3.vxl, and the PDF files that
    // are printed to.
    QTemporaryDir FDocs;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    TPrintFont FFont;
    // The spooler's last job id and the time, both taken before each test, so JobsAfter and
    // cleanup see only that test's jobs.
    int FLastJob = 0;
    QDateTime FStarted;

    QString Order(int i) const { return FDocs.filePath(QStringLiteral("%1.vxl").arg(i)); }

    QStringList Orders(const QList<int> &orders) const
    {
        QStringList paths;
        for (int i : orders)
            paths << Order(i);
        return paths;
    }

    // Page p of the document holds the order orders[p mod n], and no other order's number.
    static void CheckPages(const QString &path, const QList<int> &orders, int pages)
    {
        const TPdfText pdf(path);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, pages);
        // Words are grouped by page, and each of the three numbers must appear on a page exactly
        // when it is that page's order. With orders {2, 0, 1} in two copies, page 4 has index 3,
        // and 3 mod 3 = 0, so it holds order 2, number 7313.
        QList<QStringList> words(pages);
        for (const TPdfWord &word : pdf.Words)
            words[word.Page].append(word.Text);
        for (int page = 0; page < pages; ++page) {
            for (int i = 0; i < Numbers.size(); ++i) {
                const bool own = i == orders.at(page % orders.size());
                QVERIFY2(words.at(page).contains(Numbers.at(i)) == own,
                         qPrintable(QStringLiteral("page %1, number %2").arg(page + 1).arg(Numbers.at(i))));
            }
        }
    }

private slots:
    // Skips the whole class when the spooler or pdfinfo is missing. XDG_CONFIG_HOME is set before
    // the print font is read, so the font comes from FHome. Four documents are written: i = 0 to 2
    // get numbers 7311 to 7313 and field 21 set to "0". For i = 3, Numbers.value falls back to
    // 7314, and the document keeps the sample's field 21.
    void initTestCase()
    {
        if (const QString why = MissingReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (!HavePdfinfo())
            QSKIP("no pdfinfo (poppler-utils) to read the printed files");
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        FFont = TRegistryFont(TRegistryFont::PrintFontKey()).Font;
        // The sample's UIN does not fit the classic form's Код: these orders have none, the last one has it.
        for (int i = 0; i <= Numbers.size(); ++i) {
            std::array<QString, 24> texts = SampleTaxOrder();
            texts[0] = Numbers.value(i, QStringLiteral("7314"));
            if (i < Numbers.size())
                texts[21] = QStringLiteral("0");
            TReadWriteFields writer(texts, Order(i));
            QVERIFY2(writer.WriteFields(), qPrintable(writer.WriteError()));
        }
    }

    void init()
    {
        // A fresh TScriptedDialogs for each test, so answers and recorded calls never carry over
        // from one test to the next.
        FDialogs = std::make_unique<TScriptedDialogs>();
        FLastJob = LastJobId();
        FStarted = QDateTime::currentDateTime();
    }

    // Deletes the output files of the jobs this test sent, found through the job ids after
    // FLastJob and the start time.
    void cleanup()
    {
        FDialogs.reset();
        for (const TJob &job : JobsAfter(FLastJob)) {
            if (const QString output = PrinterOutput(job.Id, FStarted); !output.isEmpty())
                QFile::remove(output);
        }
    }

    // One job of a page per order, the copies collated in it (1, 2, 3, 1, 2, 3); a single page is left to
    // the printer to repeat. A PDF file chosen in the dialog gets the same pages, and the spooler nothing.
    void PrintsOneJob_data()
    {
        QTest::addColumn<QList<int>>("orders");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<TMultiPrint::TMode>("mode");
        using M = TMultiPrint::TMode;
        // In Ask mode the scripted Yes chooses printing, whereas PreviewShowsEveryOrder answers No
        // to get the preview.
        QTest::newRow("three, two copies") << QList<int>{0, 1, 2} << 2 << false << M::Print;
        QTest::newRow("three, asked") << QList<int>{2, 0, 1} << 1 << false << M::Ask;
        QTest::newRow("one, three copies") << QList<int>{1} << 3 << false << M::Print;
        QTest::newRow("three, two copies, PDF file") << QList<int>{0, 1, 2} << 2 << true << M::Print;
        QTest::newRow("two, PDF file, asked") << QList<int>{2, 0} << 1 << true << M::Ask;
    }

    // All answers are queued before Run: the files, the Yes in Ask mode, then the print dialog's
    // copies and, for the PDF rows, the file. The old PDF is removed first, so a file left by an
    // earlier row cannot pass.
    void PrintsOneJob()
    {
        QFETCH(QList<int>, orders);
        QFETCH(int, copies);
        QFETCH(bool, toFile);
        QFETCH(TMultiPrint::TMode, mode);
        const QString file = FDocs.filePath(QStringLiteral("orders.pdf"));
        QFile::remove(file);
        FDialogs->AnswerOpenFiles(Orders(orders));
        if (mode == TMultiPrint::TMode::Ask)
            FDialogs->AnswerMessage(TMsgButton::Yes);
        FDialogs->AnswerPrint(copies, toFile ? file : QString());

        QVERIFY(TMultiPrint::Run(nullptr, FFont, mode));

        const QList<TDialogCall> picks = FDialogs->Calls(TDialogCall::TKind::OpenFiles);
        QCOMPARE(picks.size(), 1);
        QVERIFY2(picks.first().Filter.contains(QStringLiteral("*.vxl")), qPrintable(picks.first().Filter));
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), 1);
        QCOMPARE(FDialogs->MessageBoxes().size(), mode == TMultiPrint::TMode::Ask ? 1 : 0);
        if (toFile) {
            // The page count is orders × copies; e.g. three orders in two copies give six pages,
            // ordered 1, 2, 3, 1, 2, 3.
            CheckPages(file, orders, orders.size() * copies);
            QCOMPARE(JobsAfter(FLastJob).size(), 0);
            return;
        }
        const QList<TJob> jobs = JobsEndedAfter(FLastJob);
        QCOMPARE(jobs.size(), 1);
        const TJob &job = jobs.first();
        QCOMPARE(job.Printer, DefaultPrinter);
        QCOMPARE(job.State, IPP_JSTATE_COMPLETED);
        QCOMPARE(job.Title, orders.size() == 1
                                ? QStringLiteral("Платежное поручение № ") + Numbers.at(orders.first())
                                : QStringLiteral("Платежные поручения (%1)").arg(orders.size()));
        // A single order is spooled as one page, with the copies attribute set only when copies
        // are above one. Several orders go collated inside the document, so the attribute stays
        // empty.
        if (orders.size() == 1) {
            QCOMPARE(JobAttribute(job.Id, "copies"), copies > 1 ? QString::number(copies) : QString());
            CheckPages(SpooledDocument(job.Id), orders, 1);
        } else {
            QCOMPARE(JobAttribute(job.Id, "copies"), QString());
            CheckPages(SpooledDocument(job.Id), orders, orders.size() * copies);
        }
    }

    void PreviewShowsEveryOrder_data()
    {
        QTest::addColumn<TMultiPrint::TMode>("mode");
        QTest::newRow("preview") << TMultiPrint::TMode::Preview;
        QTest::newRow("asked") << TMultiPrint::TMode::Ask;
    }

    // Preview mode and Ask with No both end in one preview of three pages, one per order, titled
    // with the count. The look closes the preview so that Run returns, and no print dialog or job
    // follows. caption and pages are captured by reference, which holds because the look runs
    // before Run returns.
    void PreviewShowsEveryOrder()
    {
        QFETCH(TMultiPrint::TMode, mode);
        FDialogs->AnswerOpenFiles(Orders({0, 1, 2}));
        FDialogs->AnswerMessage(TMsgButton::No);
        QString caption;
        int pages = 0;
        WhenPreviewShows([&] {
            QPrintPreviewDialog *preview = Previews().value(0);
            QVERIFY(preview);
            caption = preview->windowTitle();
            if (auto *pagesView = preview->findChild<QPrintPreviewWidget *>())
                pages = pagesView->pageCount();
            preview->close();
        });

        QVERIFY(TMultiPrint::Run(nullptr, FFont, mode));

        QCOMPARE(pages, 3);
        QCOMPARE(caption, QStringLiteral("Платежные поручения (3)"));
        QVERIFY(Previews().isEmpty());
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), 0);
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }

    // One box names the document; no dialog, no job, no preview follows.
    void UnreadableDocumentPrintsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "не найден";
        QTest::newRow("junk") << "junk"
                              << "не является файлом формата";
    }

    void UnreadableDocumentPrintsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The unreadable document sits between two good ones. For "missing" nothing is written, so
        // the path does not exist; for "junk", bytes that are not an order are written. Although
        // the mode is Ask, the single box is the error, so the files are read before any question
        // is asked.
        const QString bad = FDocs.filePath(QStringLiteral("Поручение %1.vxl").arg(kind));
        if (kind == QLatin1String("junk"))
            WriteAll(bad, QByteArray("junk \x01\x02\x03 not an order\r\n"));
        FDialogs->AnswerOpenFiles(QStringList{Order(0), bad, Order(2)});
        FDialogs->AnswerPrint(1);

        QVERIFY(!TMultiPrint::Run(nullptr, FFont, TMultiPrint::TMode::Ask));

        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QVERIFY2(boxes.size() == 1, qPrintable(Describe(boxes)));
        QCOMPARE(boxes.first().Icon, TMsgIcon::Error);
        QVERIFY2(boxes.first().Text.contains(QDir::toNativeSeparators(bad)), qPrintable(boxes.first().Text));
        QVERIFY2(boxes.first().Text.contains(reason), qPrintable(boxes.first().Text));
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), 0);
        QVERIFY(Previews().isEmpty());
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }

    // Whichever question is cancelled, nothing reaches the spooler.
    void CancelledAnywherePrintsNothing_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<TMsgButton>("question");
        QTest::addColumn<int>("printDialogs");
        QTest::newRow("the documents") << false << TMsgButton::Yes << 0;
        QTest::newRow("print or preview") << true << TMsgButton::Cancel << 0;
        QTest::newRow("the print dialog") << true << TMsgButton::Yes << 1;
    }

    void CancelledAnywherePrintsNothing()
    {
        // printDialogs records how far each run gets: no files picked, Cancel at the question, or
        // Yes followed by a cancelled print dialog. Only the last row reaches the print dialog,
        // and no row reaches the spooler.
        QFETCH(bool, pick);
        QFETCH(TMsgButton, question);
        QFETCH(int, printDialogs);
        FDialogs->AnswerOpenFiles(pick ? std::optional<QStringList>(Orders({0, 1})) : std::nullopt);
        FDialogs->AnswerMessage(question);
        FDialogs->AnswerPrint(std::nullopt);

        QVERIFY(!TMultiPrint::Run(nullptr, FFont));

        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), printDialogs);
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }

    // A field the form cuts is named with its document once for the whole job, before the print dialog; No
    // prints nothing. The preview shows the page as it is, without asking.
    void CutFieldWarnedOnce_data()
    {
        QTest::addColumn<TMsgButton>("answer");
        QTest::addColumn<int>("jobs");
        QTest::newRow("printed") << TMsgButton::Yes << 1;
        QTest::newRow("not printed") << TMsgButton::No << 0;
    }

    void CutFieldWarnedOnce()
    {
        QFETCH(TMsgButton, answer);
        QFETCH(int, jobs);
        // cut is 3, the document that keeps the sample's field 21. Whatever the answer, one
        // warning names that document and the field Код, and names neither of the others. Yes
        // prints all three orders in one job of three pages; No makes Run return false before any
        // print dialog.
        const int cut = Numbers.size();
        FDialogs->AnswerOpenFiles(Orders({0, cut, 1}));
        FDialogs->AnswerMessage(answer);
        FDialogs->AnswerPrint(1);

        QCOMPARE(TMultiPrint::Run(nullptr, FFont, TMultiPrint::TMode::Print), jobs == 1);

        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QVERIFY2(boxes.size() == 1, qPrintable(Describe(boxes)));
        QCOMPARE(boxes.first().Icon, TMsgIcon::Warning);
        QVERIFY2(boxes.first().Text.contains(QDir::toNativeSeparators(Order(cut)) + QStringLiteral(": Код")),
                 qPrintable(boxes.first().Text));
        QVERIFY2(!boxes.first().Text.contains(QDir::toNativeSeparators(Order(0))),
                 qPrintable(boxes.first().Text));
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Print).size(), jobs);
        const QList<TJob> printed = JobsEndedAfter(FLastJob);
        QCOMPARE(printed.size(), jobs);
        if (jobs == 1)
            QCOMPARE(PdfPages(SpooledDocument(printed.first().Id)), 3);
    }

    // A printer that refuses the job: the user is told why, once, and nothing waits in its queue.
    void RefusedJobIsTold()
    {
        // Two copies of three orders are sent to StoppedPrinter. Run returns false, one error box
        // names the printer, and no job is left in the queue.
        FDialogs->AnswerOpenFiles(Orders({0, 1, 2}));
        FDialogs->AnswerPrint(2, QString(), StoppedPrinter);

        QVERIFY(!TMultiPrint::Run(nullptr, FFont, TMultiPrint::TMode::Print));

        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QVERIFY2(boxes.size() == 1, qPrintable(Describe(boxes)));
        QCOMPARE(boxes.first().Icon, TMsgIcon::Error);
        QVERIFY2(boxes.first().Text.contains(StoppedPrinter), qPrintable(boxes.first().Text));
        QCOMPARE(JobsAfter(FLastJob).size(), 0);
    }
};

// Runs under TApplication rather than a plain QApplication. QTEST_SET_MAIN_SOURCE_PATH lets
// QFINDTESTDATA find files beside this source.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestMultiPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tmultiprint.moc"
