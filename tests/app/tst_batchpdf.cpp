#include "document/Treadwritefields.h"
#include "tests/support/Pdftext.h"
#include "tests/support/Runvexilo.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testfiles.h"

#include <QMap>
#include <QProcess>
#include <QtTest>

// Many orders printed into one PDF file from the command line: a page per order in the order given, and
// nothing written unless every order could be read.

namespace {

// What tells the orders apart on paper: the number, a word of the payee's name, the amount.
struct TSample
{
    QString Number;
    QString Payee;
    QString Amount;
};

const QList<TSample> Samples = {
    {QStringLiteral("7311"), QStringLiteral("Альфа"), QStringLiteral("1111-11")},
    {QStringLiteral("7312"), QStringLiteral("Бета"), QStringLiteral("2222-22")},
    {QStringLiteral("7313"), QStringLiteral("Гамма"), QStringLiteral("3333-33")},
};

const QByteArray OlderPdf = "%PDF-1.4\n% an earlier export\n";

} // namespace

class TestBatchPdf : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Config() const { return FDir.filePath(QStringLiteral("config")); }

    // A session without a display, as a script under cron has.
    TRun Run(const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
        environment.insert(QStringLiteral("HOME"), FDir.path());
        return RunVexilo(arguments, environment);
    }

    // The sample order with the number, payee and amount of sample, saved as the window saves it.
    static void WriteOrder(const QString &path, const TSample &sample)
    {
        std::array<QString, 24> texts = SampleTaxOrder();
        texts[0] = sample.Number;
        texts[5] = sample.Amount;
        texts[20] = QStringLiteral("ООО ") + sample.Payee;
        TReadWriteFields writer(texts, path);
        QVERIFY2(writer.WriteFields(), qPrintable(writer.WriteError()));
    }

    // The words of each page, in reading order.
    static QList<QStringList> PageWords(const TPdfText &pdf)
    {
        QList<QStringList> pages(pdf.Pages);
        for (const TPdfWord &word : pdf.Words) {
            if (word.Page >= 0 && word.Page < pages.size())
                pages[word.Page].append(word.Text);
        }
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir().mkpath(Config()));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("no pdftotext (poppler-utils) to read the file back");
    }

    // Each page holds its own order's number, payee and amount, and none of another's.
    void PagePerOrderInTheOrderGiven_data()
    {
        QTest::addColumn<QList<int>>("orders");
        QTest::newRow("three") << QList<int>{0, 1, 2};
        QTest::newRow("three, reversed") << QList<int>{2, 1, 0};
        QTest::newRow("one order twice") << QList<int>{1, 0, 1};
        QTest::newRow("one order, as ever") << QList<int>{1};
    }

    void PagePerOrderInTheOrderGiven()
    {
        QFETCH(QList<int>, orders);
        QTemporaryDir dir;
        QStringList arguments{QStringLiteral("--pdf"), dir.filePath(QStringLiteral("month.pdf"))};
        for (int i = 0; i < Samples.size(); ++i)
            WriteOrder(dir.filePath(QStringLiteral("%1.vxl").arg(i)), Samples.at(i));
        for (int order : orders)
            arguments << dir.filePath(QStringLiteral("%1.vxl").arg(order));

        const TRun run = Run(arguments);
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QString());

        const TPdfText pdf(dir.filePath(QStringLiteral("month.pdf")));
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, orders.size());
        const QList<QStringList> pages = PageWords(pdf);
        for (int page = 0; page < orders.size(); ++page) {
            for (int i = 0; i < Samples.size(); ++i) {
                const TSample &sample = Samples.at(i);
                const bool own = i == orders.at(page);
                for (const QString &word : {sample.Number, sample.Payee, sample.Amount})
                    QVERIFY2(
                        pages.at(page).contains(word) == own,
                        qPrintable(QStringLiteral("page %1 %2 \"%3\"")
                                       .arg(page + 1)
                                       .arg(own ? QStringLiteral("lacks") : QStringLiteral("holds"), word)));
            }
        }
        // The file and the orders, nothing else: no temporary is left beside them.
        QCOMPARE(Contents(dir.path()).size(), Samples.size() + 1);
    }

    void UnreadableOrderFailsTheRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("earlierPdf");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << false << "не найден";
        QTest::newRow("missing, an earlier file there") << "missing" << true << "не найден";
        QTest::newRow("junk, an earlier file there") << "junk" << true << "не является файлом формата";
        QTest::newRow("a folder") << "folder" << false << "папка";
    }

    // The second of three orders cannot be read: one line names it, and the folder is as it was, an earlier
    // PDF file of that name whole.
    void UnreadableOrderFailsTheRun()
    {
        QFETCH(QString, kind);
        QFETCH(bool, earlierPdf);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("Поручение 2.vxl"));
        WriteOrder(dir.filePath(QStringLiteral("1.vxl")), Samples.at(0));
        WriteOrder(dir.filePath(QStringLiteral("3.vxl")), Samples.at(2));
        if (kind == QLatin1String("junk"))
            WriteAll(bad, QByteArray("junk \x01\x02\x03 not an order\r\n"));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(bad));
        const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
        if (earlierPdf)
            WriteAll(pdf, OlderPdf);
        const QMap<QString, QByteArray> before = Contents(dir.path());

        const TRun run = Run({QStringLiteral("--pdf"), pdf, dir.filePath(QStringLiteral("1.vxl")), bad,
                              dir.filePath(QStringLiteral("3.vxl"))});

        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QString());
        const QStringList lines = run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(run.Err));
        QVERIFY2(lines.first().startsWith(QLatin1String("vexilo: ") + bad), qPrintable(run.Err));
        QVERIFY2(lines.first().contains(reason), qPrintable(run.Err));
        QCOMPARE(Contents(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestBatchPdf)
#include "tst_batchpdf.moc"
