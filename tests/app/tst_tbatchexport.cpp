#include "app/Tcommandline.h"
#include "directory/Tbankdirectory.h"
#include "document/Tclientbankexchange.h"
#include "document/Treadwritefields.h"
#include "platform/Tcodepage.h"
#include "platform/Tregistry.h"
#include "settings/Tregistryfont.h"
#include "settings/Tvexilooptions.h"
#include "tests/support/Pdftext.h"
#include "tests/support/Runvexilo.h"
#include "tests/support/Testfiles.h"

#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>

// The application run from the command line to print an order into a PDF file, as a script would run it:
// no display, no window, no question; an exit code and at most one line on the error stream.

namespace {

// An order whose every field prints as one line of its own.
QStringList OrderFields()
{
    return {"15",
            "20.05.2000",
            "электронно",
            "Сто рублей 00 копеек",
            "7701234560",
            "100-0",
            "40702810200000000001",
            "ООО Ромашка",
            "044525225",
            "30101810400000000225",
            "АКБ Пример",
            "044525593",
            "30101810200000000593",
            "АО Банк Образец",
            "7702345672",
            "40702810100000000002",
            "01",
            "21.05.2000",
            "17",
            "5",
            "ЗАО Василек",
            "0",
            "резерв",
            "Оплата по счету № 12"};
}

// A document file as the application saves it: code page 1251, CR LF.
QByteArray Document(const QString &version, const QStringList &fields)
{
    QString text = QStringLiteral("[ID]\nID=Vexilo\n[Version]\nVersion=%1\n[Values]\n").arg(version);
    for (int i = 0; i < fields.size(); ++i)
        text += QStringLiteral("%1=%2\n").arg(i).arg(fields.at(i));
    return TCodePage::Encode(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

const QByteArray OlderPdf = "%PDF-1.4\n% an earlier export\n";

enum TOrderKind
{
    GoodOrder,
    MissingOrder,
    JunkOrder,
    FolderOrder
};

// Where the PDF file is to go: over an earlier one, into a folder that is not there or that cannot be
// written, or onto a folder of that name.
enum TOutputKind
{
    OlderPdfThere,
    NoFolder,
    ReadOnlyFolder,
    FolderThere
};

// Puts a folder's permissions back however the test ends, so that it can be removed.
class TPermissionsGuard
{
public:
    explicit TPermissionsGuard(const QString &path) : FPath(path), FPermissions(QFile::permissions(path)) {}
    ~TPermissionsGuard() { QFile::setPermissions(FPath, FPermissions); }
    TPermissionsGuard(const TPermissionsGuard &) = delete;
    TPermissionsGuard &operator=(const TPermissionsGuard &) = delete;

private:
    QString FPath;
    QFileDevice::Permissions FPermissions;
};

} // namespace

class TestBatchExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Config() const { return FDir.filePath(QStringLiteral("config")); }
    QString Runtime() const { return FDir.filePath(QStringLiteral("runtime")); }

    // A session's environment without any display: the program must not need one.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
        environment.insert(QStringLiteral("HOME"), FDir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        return environment;
    }

    static TRun Run(const QStringList &arguments, const QProcessEnvironment &environment,
                    const QString &folder = QString())
    {
        return RunVexilo(arguments, environment, folder);
    }

    TRun Run(const QStringList &arguments) const { return Run(arguments, Environment()); }

    // The PDF file holds one page and every field of the order.
    static void CheckPdf(const QString &path, const QStringList &fields)
    {
        const TPdfText pdf(path);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, 1);
        for (const QString &field : fields)
            QVERIFY2(!pdf.Find(field).isEmpty(),
                     qPrintable(QStringLiteral("\"%1\" is not in the PDF").arg(field)));
    }

    // The heights of the words in the PDF file, in millimetres.
    static void WordHeights(const QString &path, const QStringList &words, QList<double> &heights)
    {
        const TPdfText pdf(path);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        for (const QString &word : words) {
            const QList<QList<TPdfWord>> found = pdf.Find(word);
            QVERIFY2(!found.isEmpty(), qPrintable(word));
            heights << found.first().first().Box.height();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir().mkpath(Config()));
        QVERIFY(QDir().mkpath(Runtime()));
        QVERIFY(QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // This process and the program share one settings store.
        qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    }

    void init() { QFile::remove(TRegistry::StoreFileName()); }

    // The new file replaces an earlier one of that name, and nothing else is left in its folder.
    void WritesTheOrder()
    {
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("order.vxl"));
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        WriteAll(order, Document(QStringLiteral("1,61"), OrderFields()));
        WriteAll(pdf, OlderPdf);
        const TRun run = Run({QStringLiteral("--pdf"), pdf, order});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QString());
        CheckPdf(pdf, OrderFields());
        QCOMPARE(Contents(dir.path()).keys(), QStringList({"order.pdf", "order.vxl"}));
    }

    // A document that holds the current edition's fields prints on the current form, which has boxes for
    // them; a classic one on the classic form, which has none.
    void PrintsTheEditionTheDocumentNeeds()
    {
        QTemporaryDir dir;
        const QString classic = dir.filePath(QStringLiteral("classic.vxl"));
        const QString budget = dir.filePath(QStringLiteral("budget.vxl"));
        WriteAll(classic, Document(QStringLiteral("1,61"), OrderFields()));
        WriteAll(budget, Document(QStringLiteral("1,61"), OrderFields()) +
                             "[CurrentEdition]\r\n101=01\r\n102=0\r\n104=18201061201010000510\r\n");
        const QString classicPdf = dir.filePath(QStringLiteral("classic.pdf"));
        const QString budgetPdf = dir.filePath(QStringLiteral("budget.pdf"));
        QCOMPARE(Run({QStringLiteral("--pdf"), classicPdf, classic}).ExitCode, 0);
        QCOMPARE(Run({QStringLiteral("--pdf"), budgetPdf, budget}).ExitCode, 0);
        CheckPdf(classicPdf, OrderFields());
        // The current form's reserved field (22), empty on every real order, has a box of 10 mm: its text is
        // the fit check's business, not looked for here.
        QStringList printed = OrderFields();
        printed.removeAt(22);
        CheckPdf(budgetPdf, printed + QStringList{"18201061201010000510", "КПП"});
        const TPdfText classicText(classicPdf);
        QVERIFY(classicText.Find(QStringLiteral("КПП")).isEmpty());

        // With the current edition chosen (Опции → Редакция бланка), a classic order prints on the current
        // form.
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Edition"), true));
            registry.WriteInteger(QStringLiteral("Edition"), 1);
        }
        QCOMPARE(Run({QStringLiteral("--pdf"), classicPdf, classic}).ExitCode, 0);
        QVERIFY(!TPdfText(classicPdf).Find(QStringLiteral("КПП")).isEmpty());
    }

    void ConvertsAnOlderDocumentWithoutChangingIt()
    {
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("old.vxl"));
        const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
        const QByteArray document = Document(QStringLiteral("1,2"), OrderFields());
        WriteAll(order, document);
        const TRun run = Run({QStringLiteral("--pdf"), pdf, order});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        CheckPdf(pdf, OrderFields());
        QCOMPARE(ReadAll(order), document);
        QCOMPARE(Contents(dir.path()).keys(), QStringList({"old.pdf", "old.vxl"}));
    }

    void UsesTheUsersPrintFont()
    {
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("order.vxl"));
        WriteAll(order, Document(QStringLiteral("1,61"), OrderFields()));
        // A field's word and a caption's, at each size.
        QList<double> heights[2];
        for (int run = 0; run < 2; ++run) {
            const int size = run == 0 ? 11 : 16;
            TRegistryFont font(TRegistryFont::PrintFontKey());
            font.Font.Font.setPointSize(size);
            QVERIFY(font.Save());
            const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(size));
            QCOMPARE(Run({QStringLiteral("--pdf"), pdf, order}).ExitCode, 0);
            WordHeights(pdf, {QStringLiteral("Ромашка"), QStringLiteral("Плательщик")}, heights[run]);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(std::abs(heights[1].at(0) / heights[0].at(0) - 16.0 / 11.0) < 0.02,
                 qPrintable(QStringLiteral("a field is %1 mm tall at 11 points, %2 mm at 16")
                                .arg(heights[0].at(0))
                                .arg(heights[1].at(0))));
        QCOMPARE(heights[1].at(1), heights[0].at(1));
    }

    void Failures_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("output");
        // Which file the message names, and what it says of it.
        QTest::addColumn<bool>("namesOrder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("order missing") << int(MissingOrder) << int(OlderPdfThere) << true << "не найден";
        QTest::newRow("order is junk")
            << int(JunkOrder) << int(OlderPdfThere) << true << "не является файлом формата";
        QTest::newRow("order is a folder") << int(FolderOrder) << int(OlderPdfThere) << true << "папка";
        QTest::newRow("output folder missing")
            << int(GoodOrder) << int(NoFolder) << false << "Не удалось создать файл";
        QTest::newRow("output folder read-only")
            << int(GoodOrder) << int(ReadOnlyFolder) << false << "Не удалось создать файл";
        QTest::newRow("output is a folder")
            << int(GoodOrder) << int(FolderThere) << false << "Не удалось создать файл";
    }

    // One line on the error stream names the file and the trouble; no PDF file is left, an earlier one
    // stays as it was, and the order is not touched.
    void Failures()
    {
        QFETCH(int, order);
        QFETCH(int, output);
        QFETCH(bool, namesOrder);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const QString orderPath = dir.filePath(QStringLiteral("in/order.vxl"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
        if (order == GoodOrder)
            WriteAll(orderPath, Document(QStringLiteral("1,61"), OrderFields()));
        else if (order == JunkOrder)
            WriteAll(orderPath, QByteArray("junk \x01\x02\x03 not an order\r\n"));
        else if (order == FolderOrder)
            QVERIFY(QDir().mkpath(orderPath));

        QString pdfPath = dir.filePath(QStringLiteral("out/order.pdf"));
        if (output == NoFolder) {
            pdfPath = dir.filePath(QStringLiteral("none/order.pdf"));
        } else if (output == FolderThere) {
            QVERIFY(QDir().mkpath(pdfPath));
        } else {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
            WriteAll(pdfPath, OlderPdf);
        }
        const QString outFolder = dir.filePath(QStringLiteral("out"));
        TPermissionsGuard guard(outFolder);
        if (output == ReadOnlyFolder) {
            QVERIFY(QFile::setPermissions(outFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther));
            QFile probe(dir.filePath(QStringLiteral("out/probe")));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("permission bits do not stop this user (root) from writing");
            }
        }

        const QMap<QString, QByteArray> before = Contents(dir.path());
        const TRun run = Run({QStringLiteral("--pdf"), pdfPath, orderPath});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QString());
        const QStringList lines = run.ErrLines();
        QVERIFY2(lines.size() == 1, qPrintable(run.Err));
        QVERIFY2(lines.first().startsWith(QLatin1String("vexilo: ")), qPrintable(run.Err));
        QVERIFY2(lines.first().contains(namesOrder ? orderPath : pdfPath), qPrintable(run.Err));
        QVERIFY2(lines.first().contains(reason), qPrintable(run.Err));
        QCOMPARE(Contents(dir.path()), before);
    }

    void BadUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--bogus"};
        QTest::newRow("--pdf without an order") << QStringList{"--pdf", "out.pdf"};
        QTest::newRow("--pdf without a file") << QStringList{"--pdf"};
        QTest::newRow("--pdf with an empty file name") << QStringList{"--pdf", "", "a.vxl"};
        QTest::newRow("two orders without --pdf") << QStringList{"a.vxl", "b.vxl"};
        QTest::newRow("--export-1c without an order") << QStringList{"--export-1c", "out.txt"};
        QTest::newRow("--check without an order") << QStringList{"--check"};
        QTest::newRow("--import-1c without a folder") << QStringList{"--import-1c", "1c_to_kl.txt"};
        QTest::newRow("--check with --pdf") << QStringList{"--check", "--pdf", "o.pdf", "a.vxl"};
    }

    // A message, then the usage line; nothing is written.
    void BadUsage()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const TRun run = Run(arguments, Environment(), dir.path());
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Out, QString());
        const QStringList lines = run.ErrLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(QLatin1String("vexilo: ")), qPrintable(run.Err));
        QCOMPARE(lines.last(), TCommandLine::UsageLine());
        QVERIFY(Contents(dir.path()).isEmpty());
    }

    void HelpAndVersion_data()
    {
        QTest::addColumn<QString>("argument");
        // Whether the user's numbers take a decimal point, not a comma.
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << "--help" << false << TCommandLine::UsageLine();
        QTest::newRow("-h") << "-h" << false << TCommandLine::UsageLine();
        QTest::newRow("--version") << "--version" << false << "Vexilo 1,61";
        QTest::newRow("-v") << "-v" << false << "Vexilo 1,61";
        QTest::newRow("--version, decimal point") << "--version" << true << "Vexilo 1.61";
    }

    void HelpAndVersion()
    {
        QFETCH(QString, argument);
        QFETCH(bool, point);
        QFETCH(QString, firstLine);
        QProcessEnvironment environment = Environment();
        if (point)
            environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const TRun run = Run({argument}, environment);
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QString());
        QVERIFY(run.Out.endsWith(QLatin1Char('\n')));
        QCOMPARE(run.Out.section(QLatin1Char('\n'), 0, 0), firstLine);
        if (firstLine == TCommandLine::UsageLine())
            QVERIFY(run.Out.contains(QLatin1String("--pdf ")));
    }

    // Several orders into one exchange file; a file that cannot be read stops it, and nothing is written.
    void ExportsTo1C()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.vxl"));
        const QString second = dir.filePath(QStringLiteral("second.vxl"));
        WriteAll(first, Document(QStringLiteral("1,61"), OrderFields()));
        QStringList other = OrderFields();
        other[0] = QStringLiteral("16");
        WriteAll(second, Document(QStringLiteral("1,61"), other));
        const QString out = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const TRun run = Run({QStringLiteral("--export-1c"), out, first, second}, environment);
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Out, QString());
        const QString text = TCodePage::Decode(ReadAll(out));
        QVERIFY(text.startsWith(
            QStringLiteral("1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n")));
        QCOMPARE(text.count(QStringLiteral("СекцияДокумент=Платежное поручение\r\n")), 2);
        QVERIFY(text.contains(QStringLiteral("\r\nНомер=15\r\nДата=20.05.2000\r\nСумма=100.00\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\nНомер=16\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("КонецДокумента\r\nКонецФайла\r\n")));

        QFile::remove(out);
        const TRun refused =
            Run({QStringLiteral("--export-1c"), out, first, dir.filePath(QStringLiteral("none.vxl"))});
        QCOMPARE(refused.ExitCode, 1);
        QCOMPARE(refused.ErrLines().size(), 1);
        QVERIFY2(refused.Err.contains(QStringLiteral("none.vxl: файл не найден")), qPrintable(refused.Err));
        QVERIFY(!QFile::exists(out));

        // An order that cannot go out is named by its file.
        QStringList unfinished = OrderFields();
        unfinished[1] = QStringLiteral("\" 5.  .    \""); // quoted, as saving keeps its blanks
        const QString third = dir.filePath(QStringLiteral("third.vxl"));
        WriteAll(third, Document(QStringLiteral("1,61"), unfinished));
        const TRun stopped = Run({QStringLiteral("--export-1c"), out, first, third});
        QCOMPARE(stopped.ExitCode, 1);
        QCOMPARE(stopped.ErrLines().size(), 1);
        QVERIFY2(stopped.Err.contains(QStringLiteral("third.vxl: Дата « 5.  .    »")),
                 qPrintable(stopped.Err));
        QVERIFY(!QFile::exists(out));
    }

    // --pdf and --export-1c read an order as Open does: with the automatic words on, the words follow the
    // amount whatever the file says; with them off, the file's own words stay.
    void WordsAsOpenLeavesThem_data()
    {
        QTest::addColumn<bool>("autosum");
        QTest::newRow("automatic words on") << true;
        QTest::newRow("automatic words off") << false;
    }
    void WordsAsOpenLeavesThem()
    {
        QFETCH(bool, autosum);
        {
            TVexiloOptions options(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"));
            options.Autosum = autosum;
            QVERIFY(options.Save());
        }
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("edited.vxl"));
        QStringList fields = OrderFields();
        fields[5] = QStringLiteral("100000-00"); // edited by another program, its words left behind
        WriteAll(order, Document(QStringLiteral("1,61"), fields));

        const QString out = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        QCOMPARE(Run({QStringLiteral("--export-1c"), out, order}).ExitCode, 0);
        const QString text = TCodePage::Decode(ReadAll(out));
        QCOMPARE(text.contains(QStringLiteral("\r\nСуммаПрописью=Сто рублей 00 копеек\r\n")), !autosum);
        QVERIFY(!text.contains(QStringLiteral("СуммаПрописью=Сто тысяч")));

        const QString pdf = dir.filePath(QStringLiteral("edited.pdf"));
        QCOMPARE(Run({QStringLiteral("--pdf"), pdf, order}).ExitCode, 0);
        QCOMPARE(!TPdfText(pdf).Find(QStringLiteral("тысяч")).isEmpty(), autosum);
    }

    // An older document keeps an empty date unquoted (".  ." once read): it goes out as no date.
    void OlderEmptyDatesGoOut()
    {
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("older.vxl"));
        QStringList fields = OrderFields();
        fields[17] = QStringLiteral("  .  .    ");
        WriteAll(order, Document(QStringLiteral("1,61"), fields));
        const QString out = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        const TRun run = Run({QStringLiteral("--export-1c"), out, order});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(TCodePage::Decode(ReadAll(out)).contains(QStringLiteral("\r\nСрокПлатежа=\r\n")));
    }

    // A document of the current edition goes out with its budget keys and comes back into a document with
    // the same [CurrentEdition]; a classic one goes out without them and comes back without the section. A
    // key of the file the order has no field for is counted on the error stream.
    void CurrentEditionGoesOutAndComesBack_data()
    {
        // The values of 102, 103, 101, 104-110: field order from TBlankFields::PayerKppField.
        QTest::addColumn<QStringList>("current");
        QTest::newRow("classic") << QStringList();
        QTest::newRow("single tax payment")
            << QStringList{"0", "770801001", "01", "18201061201010000510", "0", "0", "0", "0", "0", ""};
        QTest::newRow("customs payment")
            << QStringList{"772801001",  "773001001", "06",         "15310202010011000110",
                           "45328000",   "ТП",        "МС.03.2024", "10702020/050324/0012345",
                           "05.03.2024", "1"};
        QTest::newRow("only 110") << QStringList{"", "", "", "", "", "", "", "", "", "4"};
    }
    void CurrentEditionGoesOutAndComesBack()
    {
        QFETCH(QStringList, current);
        const int numbers[] = {102, 103, 101, 104, 105, 106, 107, 108, 109, 110};
        const QStringList keys = {
            "ПлательщикКПП",  "ПолучательКПП",       "СтатусСоставителя", "ПоказательКБК",
            "ОКАТО",          "ПоказательОснования", "ПоказательПериода", "ПоказательНомера",
            "ПоказательДаты", "ПоказательТипа"};
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("budget.vxl"));
        QString section;
        for (int i = 0; i < current.size(); ++i) {
            if (!current.at(i).isEmpty())
                section += QStringLiteral("%1=%2\r\n").arg(numbers[i]).arg(current.at(i));
        }
        WriteAll(order, Document(QStringLiteral("1,61"), OrderFields()) +
                            (current.isEmpty()
                                 ? QByteArray()
                                 : TCodePage::Encode(QStringLiteral("[CurrentEdition]\r\n") + section)));
        const QString out = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        const TRun exported = Run({QStringLiteral("--export-1c"), out, order});
        QCOMPARE(exported.Err, QString());
        QCOMPARE(exported.ExitCode, 0);
        QByteArray bytes = ReadAll(out);
        const QString text = TCodePage::Decode(bytes);
        for (int i = 0; i < keys.size(); ++i) {
            if (current.isEmpty())
                QVERIFY2(!text.contains(QStringLiteral("\r\n") + keys.at(i) + QLatin1Char('=')),
                         qPrintable(keys.at(i)));
            else
                QVERIFY2(text.contains(QStringLiteral("\r\n%1=%2\r\n").arg(keys.at(i), current.at(i))),
                         qPrintable(keys.at(i)));
        }

        bytes.replace(TCodePage::Encode(QStringLiteral("КонецДокумента")),
                      TCodePage::Encode(QStringLiteral("ДатаСписано=20.05.2000\r\nКонецДокумента")));
        WriteAll(out, bytes);
        const QString folder = dir.filePath(QStringLiteral("back"));
        const TRun imported = Run({QStringLiteral("--import-1c"), out, folder});
        QCOMPARE(imported.ExitCode, 0);
        QCOMPARE(
            imported.ErrLines(),
            QStringList{QStringLiteral("vexilo: %1: В платежном поручении № 15 ключей, для которых в бланке "
                                       "нет поля, пропущено: 1 («ДатаСписано»).")
                            .arg(QDir::toNativeSeparators(out))});
        const QString back = folder + QStringLiteral("/15 от 20.05.2000.vxl");
        std::array<QString, 24> texts;
        TBlankFields::TCurrentTexts read;
        QVERIFY(TReadWriteFields(texts, back, &read).ReadFields());
        QCOMPARE(texts[0], QStringLiteral("15"));
        QCOMPARE(texts[TBlankFields::PurposeField], OrderFields().at(TBlankFields::PurposeField));
        for (int i = 0; i < TBlankFields::CurrentFieldCount; ++i)
            QCOMPARE(read[i], current.value(i));
        QCOMPARE(ReadAll(back).contains("[CurrentEdition]"), !current.isEmpty());
    }

    // Each payment order of the file becomes a document named after its number and date; a name taken
    // gets a number and no file is written over; what the window would tell goes to the error stream.
    void ImportsFrom1C()
    {
        QTemporaryDir dir;
        TClientBankExchange::TOrder first;
        for (int i = 0; i < 24; ++i)
            first[i] = OrderFields().at(i);
        first[3] = QStringLiteral("Сто рублей 00 копеек");
        first[5] = QStringLiteral("100-00");
        TClientBankExchange::TOrder second = first;
        second[20] = QStringLiteral("ООО Второй");
        TClientBankExchange::TOrder third = first;
        third[0] = QStringLiteral("7/А");
        third[1] = QStringLiteral("  .  .    ");
        QByteArray bytes = TClientBankExchange::Write({first, second, third}, QDateTime::currentDateTime());
        const auto replaceOnce = [&bytes](const QString &from, const QString &to) {
            const QByteArray what = TCodePage::Encode(from);
            bytes.replace(bytes.indexOf(what), what.size(), TCodePage::Encode(to));
        };
        replaceOnce(QStringLiteral("СрокПлатежа=21.05.2000"), QStringLiteral("СрокПлатежа=31.02.2000"));
        replaceOnce(QStringLiteral("КонецФайла"),
                    QStringLiteral("СекцияДокумент=Банковский ордер\r\nКонецДокумента\r\nКонецФайла"));
        const QString exchange = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        WriteAll(exchange, bytes);
        const QString folder = dir.filePath(QStringLiteral("Поручения"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray taken = "taken, not a document";
        WriteAll(folder + QStringLiteral("/15 от 20.05.2000.vxl"), taken);

        const TRun run = Run({QStringLiteral("--import-1c"), exchange, folder});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QString());
        QCOMPARE(
            run.ErrLines(),
            (QStringList{QStringLiteral("vexilo: %1: Документов другого вида пропущено: 1.").arg(exchange),
                         QStringLiteral("vexilo: %1: Срок платежа «31.02.2000» платежного поручения № 15 "
                                        "не читается как дата: поле оставлено пустым.")
                             .arg(exchange)}));
        const QMap<QString, QByteArray> contents = Contents(folder);
        QCOMPARE(contents.keys(), (QStringList{"15 от 20.05.2000 (2).vxl", "15 от 20.05.2000 (3).vxl",
                                               "15 от 20.05.2000.vxl", "7_А.vxl"}));
        QCOMPARE(contents.value(QStringLiteral("15 от 20.05.2000.vxl")), taken);
        first[17] = QStringLiteral("  .  .    ");
        const QList<TClientBankExchange::TOrder> expected = {first, second, third};
        const QStringList names = {"15 от 20.05.2000 (2).vxl", "15 от 20.05.2000 (3).vxl", "7_А.vxl"};
        for (int n = 0; n < names.size(); ++n) {
            std::array<QString, 24> texts;
            TReadWriteFields reader(texts, folder + QLatin1Char('/') + names.at(n));
            QVERIFY(reader.ReadFields());
            for (int i = 0; i < 24; ++i)
                QCOMPARE(texts[i], expected.at(n)[i]);
        }
    }

    void ImportRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file") << "missing"
                                 << "Файл не открывается";
        QTest::newRow("not an exchange file") << "junk"
                                              << "не в формате обмена";
        QTest::newRow("a FIFO") << "fifo"
                                << "не обычный файл";
        QTest::newRow("only other documents") << "foreign"
                                              << "В файле нет платежных поручений.";
        QTest::newRow("an amount that is none") << "amount"
                                                << "Сумма «сто» платежного поручения № 16";
        QTest::newRow("the folder is a file") << "folder"
                                              << "это не папка";
    }
    // One line names the trouble; nothing is written, not even the folder.
    void ImportRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString exchange = dir.filePath(QStringLiteral("1c_to_kl.txt"));
        TClientBankExchange::TOrder order;
        for (int i = 0; i < 24; ++i)
            order[i] = OrderFields().at(i);
        QByteArray bytes = TClientBankExchange::Write({order, order}, QDateTime::currentDateTime());
        QString folder = dir.filePath(QStringLiteral("out"));
        if (kind == QLatin1String("junk")) {
            bytes = "[ID]\r\nID=Vexilo\r\n";
        } else if (kind == QLatin1String("foreign")) {
            bytes.replace(TCodePage::Encode(QStringLiteral("=Платежное поручение\r\n")),
                          TCodePage::Encode(QStringLiteral("=Платежное требование\r\n")));
        } else if (kind == QLatin1String("amount")) {
            const QByteArray second = TCodePage::Encode(QStringLiteral("Номер=15"));
            const qsizetype at = bytes.lastIndexOf(second);
            bytes.replace(at, second.size(), TCodePage::Encode(QStringLiteral("Номер=16")));
            bytes.replace(bytes.lastIndexOf("100.00"), 6, TCodePage::Encode(QStringLiteral("сто")));
        } else if (kind == QLatin1String("folder")) {
            folder = dir.filePath(QStringLiteral("file.vxl"));
            WriteAll(folder, "a file");
        }
        // The FIFO stands in a folder of its own: reading the folder's contents would wait on it.
        QTemporaryDir pipes;
        const QString fifo = pipes.filePath(QStringLiteral("1c_to_kl.txt"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        else if (kind != QLatin1String("missing"))
            WriteAll(exchange, bytes);
        const QMap<QString, QByteArray> before = Contents(dir.path());
        const TRun run =
            Run({QStringLiteral("--import-1c"), kind == QLatin1String("fifo") ? fifo : exchange, folder});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.ErrLines().size() == 1, qPrintable(run.Err));
        QVERIFY2(run.Err.startsWith(QStringLiteral("vexilo: ")) && run.Err.contains(reason),
                 qPrintable(run.Err));
        QCOMPARE(Contents(dir.path()), before);
    }

    // One line per problem on the output stream, exit 1 when there is any; the user's switches count.
    void ChecksOrders()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.vxl"));
        const QString bad = dir.filePath(QStringLiteral("bad.vxl"));
        QStringList fields = OrderFields();
        fields[4] = QStringLiteral("7707083893");
        fields[14] = QStringLiteral("7727406020");
        fields[6] = QStringLiteral("40602810700000000025");
        fields[8] = QStringLiteral("049805746");
        fields[9] = QStringLiteral("30101810800000000746");
        fields[11] = QStringLiteral("044525225");
        fields[12] = QStringLiteral("30101810400000000225");
        fields[15] = QStringLiteral("40702810600000000025");
        fields[21] = QStringLiteral("0");
        WriteAll(good, Document(QStringLiteral("1,61"), fields));
        QStringList wrong = fields;
        wrong[4] = QStringLiteral("7707083894");
        wrong[21] = QStringLiteral("18810577260848002036");
        WriteAll(bad, Document(QStringLiteral("1,61"), wrong));

        TRun run = Run({QStringLiteral("--check"), good});
        QVERIFY2(run.ExitCode == 0 && run.Out.isEmpty(), qPrintable(run.Out + run.Err));
        run = Run({QStringLiteral("--check"), good, bad});
        QCOMPARE(run.ExitCode, 1);
        const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The classic form's Код is a box of 15 mm: a UIN of 20 digits is cut there, and the check says so.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(bad + QStringLiteral(": ИНН плательщика: контрольная цифра")),
                 qPrintable(run.Out));
        QVERIFY(lines.at(1).startsWith(bad + QStringLiteral(": Код: контрольный разряд УИН")));
        QCOMPARE(lines.at(2), bad + QStringLiteral(": Код: не помещается в бланк."));
        QCOMPARE(run.Err, QString());

        // The INN switch off (Options menu): only the UIN and its box are left.
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Checks"), true));
            registry.WriteInteger(QStringLiteral("INN"), 0);
        }
        run = Run({QStringLiteral("--check"), bad});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out.count(QLatin1Char('\n')), 2);

        run = Run({QStringLiteral("--check"), dir.filePath(QStringLiteral("none.vxl"))});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains(QStringLiteral("файл не найден")));

        // A document of the current edition: its budget fields are checked too, under their own switch.
        const QString budget = dir.filePath(QStringLiteral("budget.vxl"));
        // The current form's reserved field has a box of 10 mm: empty, as on every real order.
        QStringList budgetFields = fields;
        budgetFields[22].clear();
        WriteAll(budget, Document(QStringLiteral("1,61"), budgetFields) +
                             "[CurrentEdition]\r\n101=01\r\n104=18201061201010000510\r\n105=45000000\r\n");
        run = Run({QStringLiteral("--check"), budget});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Out.contains(budget + QStringLiteral(": ОКТМО (105)")), qPrintable(run.Out));
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Checks"), true));
            registry.WriteInteger(QStringLiteral("Budget"), 0);
        }
        run = Run({QStringLiteral("--check"), budget});
        QVERIFY2(run.ExitCode == 0 && run.Out.isEmpty(), qPrintable(run.Out + run.Err));
    }

    // With the directory of BIKs installed, --check names a BIK that is not in it; with the directory's
    // switch off, or no directory, the order passes as before.
    void ChecksWithTheDirectory()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", data.toUtf8());
        // Whatever happens, the next cases run without a directory.
        const auto unset = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        QVERIFY_THROWS_NO_EXCEPTION(
            TBankDirectory::FromFile(
                QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml"))
                .Install());
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);

        // The payer's bank is the Bank of Russia's worked example, whose BIK no bank has; the payee's is
        // Sberbank, as the directory has it.
        QStringList fields = OrderFields();
        fields[4] = QStringLiteral("7707083893");
        fields[14] = QStringLiteral("7727406020");
        fields[6] = QStringLiteral("40602810700000000025");
        fields[8] = QStringLiteral("049805746");
        fields[9] = QStringLiteral("30101810800000000746");
        fields[11] = QStringLiteral("044525225");
        fields[12] = QStringLiteral("30101810400000000225");
        fields[13] = QStringLiteral("ПАО Сбербанк г Москва");
        fields[15] = QStringLiteral("40702810600000000025");
        fields[21] = QStringLiteral("0");
        const QString order = dir.filePath(QStringLiteral("order.vxl"));
        WriteAll(order, Document(QStringLiteral("1,61"), fields));

        TRun run = Run({QStringLiteral("--check"), order}, environment);
        QCOMPARE(run.ExitCode, 1);
        const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 &&
                     lines.first().startsWith(order +
                                              QStringLiteral(": БИК банка плательщика: нет в справочнике")),
                 qPrintable(run.Out + run.Err));
        QCOMPARE(run.Err, QString());

        // The same order without a directory passes, as it did before there was one.
        QProcessEnvironment none = environment;
        none.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("none")));
        run = Run({QStringLiteral("--check"), order}, none);
        QVERIFY2(run.ExitCode == 0 && run.Out.isEmpty(), qPrintable(run.Out + run.Err));

        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Checks"), true));
            registry.WriteInteger(QStringLiteral("Directory"), 0);
        }
        run = Run({QStringLiteral("--check"), order}, environment);
        QVERIFY2(run.ExitCode == 0 && run.Out.isEmpty(), qPrintable(run.Out + run.Err));
    }

    void NoSessionNeeded_data()
    {
        QTest::addColumn<bool>("good");
        QTest::newRow("written") << true;
        QTest::newRow("refused") << false;
    }

    // Run from a scheduler or a remote shell there is no runtime folder either; the error stream still
    // holds nothing but the program's own line.
    void NoSessionNeeded()
    {
        QFETCH(bool, good);
        QTemporaryDir dir;
        const QString order = dir.filePath(QStringLiteral("order.vxl"));
        if (good)
            WriteAll(order, Document(QStringLiteral("1,61"), OrderFields()));
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const TRun run =
            Run({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("order.pdf")), order}, environment);
        QCOMPARE(run.ExitCode, good ? 0 : 1);
        QVERIFY2(run.ErrLines().size() == (good ? 0 : 1), qPrintable(run.Err));
    }
};

QTEST_MAIN(TestBatchExport)
#include "tst_tbatchexport.moc"
