/*
 * Checks how TCommandLine turns a list of arguments into one action, plus the file fields that
 * action needs, or into the Error action with a reason. Each test has a _data slot that adds named
 * rows and a slot that fetches one row, builds the command and compares its fields; QtTest runs
 * the second once for each row of the first. The reason is matched by substring, so a row fixes
 * only the part that must appear. The last test checks the static usage line and help text. The
 * tests run with no application object.
 */
#include "app/Tcommandline.h"

#include <QtTest>

// Without this declaration TAction could not serve as a QTest column or be read back by QFETCH.
Q_DECLARE_METATYPE(TCommandLine::TAction)

// What the command line asks for, read before there is any application object.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void Parse_data()
    {
        using A = TCommandLine::TAction;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<A>("action");
        QTest::addColumn<QString>("pdfFile");
        QTest::addColumn<QString>("orderFile");
        // Part of the reason given for a refused command line.
        QTest::addColumn<QString>("error");
        // A null QString; rows pass it where the field must stay empty or, in the error column,
        // where no reason may be given at all.
        const QString none;

        // No arguments at all still open the window, with no document, so a new order starts.
        QTest::newRow("nothing: an untitled order") << QStringList{} << A::Window << none << none << none;
        QTest::newRow("a document to open")
            << QStringList{"Поручение № 15.vxl"} << A::Window << none << "Поручение № 15.vxl" << none;
        QTest::newRow("a path as the file manager gives it")
            << QStringList{"/home/buh/Документы/order.vxl"} << A::Window << none
            << "/home/buh/Документы/order.vxl" << none;
        // "--" ends the options, so a name that begins with a dash is read as the document and not
        // as an unknown option.
        QTest::newRow("a document named like an option, after --")
            << QStringList{"--", "-15.vxl"} << A::Window << none << "-15.vxl" << none;
        // The window opens a single document; a second one is refused, and the reason names the
        // extra argument.
        QTest::newRow("two documents")
            << QStringList{"a.vxl", "b.vxl"} << A::Error << none << none << "лишний параметр: b.vxl";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << A::Error << none << none << "bogus";
        // An unknown option refuses the whole line even when a valid document comes first; only
        // the bare name is matched, so the dashes and wording around it may change.
        QTest::newRow("unknown option beside a document")
            << QStringList{"a.vxl", "--bogus"} << A::Error << none << none << "bogus";
        QTest::newRow("help") << QStringList{"--help"} << A::Help << none << none << none;
        // Help takes precedence over a document, and the document is then not recorded in
        // OrderFile.
        QTest::newRow("help beside a document")
            << QStringList{"-h", "a.vxl"} << A::Help << none << none << none;
        QTest::newRow("version") << QStringList{"--version"} << A::Version << none << none << none;
        QTest::newRow("version, short") << QStringList{"-v"} << A::Version << none << none << none;
    }

    void Parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TCommandLine::TAction, action);
        QFETCH(QString, pdfFile);
        QFETCH(QString, orderFile);
        QFETCH(QString, error);
        // The first entry stands for the program name, as in argv; the empty row shows it is never
        // taken as a document.
        const TCommandLine command(QStringList{QStringLiteral("vexilo")} + arguments);
        QCOMPARE(command.Action, action);
        QCOMPARE(command.PdfFile, pdfFile);
        QCOMPARE(command.OrderFile, orderFile);
        // An empty expected reason demands an empty Error; otherwise the reason only has to
        // contain the expected text.
        if (error.isEmpty())
            QCOMPARE(command.Error, QString());
        else
            QVERIFY2(command.Error.contains(error), qPrintable(command.Error));
    }

    // --pdf takes one order or many; the pages follow the order of the files.
    void PdfCommand_data()
    {
        using A = TCommandLine::TAction;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<A>("action");
        QTest::addColumn<QString>("pdfFile");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("error");
        QTest::newRow("one order") << QStringList{"--pdf", "out.pdf", "in.vxl"} << A::ExportPdf << "out.pdf"
                                   << QStringList{"in.vxl"} << QString();
        // The option may come after the orders; position does not matter.
        QTest::newRow("the order first") << QStringList{"in.vxl", "--pdf", "out.pdf"} << A::ExportPdf
                                         << "out.pdf" << QStringList{"in.vxl"} << QString();
        // The single-dash spelling is accepted as well.
        QTest::newRow("one dash") << QStringList{"-pdf", "out.pdf", "in.vxl"} << A::ExportPdf << "out.pdf"
                                  << QStringList{"in.vxl"} << QString();
        QTest::newRow("several orders")
            << QStringList{"--pdf", "month.pdf", "c.vxl", "a.vxl", "Поручение 2.vxl"} << A::ExportPdf
            << "month.pdf" << QStringList{"c.vxl", "a.vxl", "Поручение 2.vxl"} << QString();
        QTest::newRow("orders on both sides")
            << QStringList{"a.vxl", "--pdf", "month.pdf", "b.vxl"} << A::ExportPdf << "month.pdf"
            << QStringList{"a.vxl", "b.vxl"} << QString();
        // A repeated order is kept twice rather than merged, so its pages would appear twice.
        QTest::newRow("one order twice") << QStringList{"--pdf", "out.pdf", "a.vxl", "a.vxl"} << A::ExportPdf
                                         << "out.pdf" << QStringList{"a.vxl", "a.vxl"} << QString();
        // Refused for want of an order, yet the PDF name already read stays in PdfFile.
        QTest::newRow("without an order")
            << QStringList{"--pdf", "out.pdf"} << A::Error << "out.pdf" << QStringList{} << "--pdf";
        // An empty output name counts as no name: PdfFile stays empty and the line is refused.
        QTest::newRow("an empty file name")
            << QStringList{"--pdf", "", "a.vxl"} << A::Error << QString() << QStringList{} << "--pdf";
        // With no value at all only "pdf" is required in the reason, since that reason may be
        // worded differently from the others.
        QTest::newRow("without a file")
            << QStringList{"--pdf"} << A::Error << QString() << QStringList{} << "pdf";
    }
    void PdfCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TCommandLine::TAction, action);
        QFETCH(QString, pdfFile);
        QFETCH(QStringList, orders);
        QFETCH(QString, error);
        const TCommandLine command(QStringList{QStringLiteral("vexilo")} + arguments);
        QCOMPARE(command.Action, action);
        QCOMPARE(command.PdfFile, pdfFile);
        QCOMPARE(command.OrderFiles, orders);
        // The window is not opened on any of them.
        QCOMPARE(command.OrderFile, QString());
        // QString::contains with an empty string is true, so rows with no reason leave Error
        // unchecked here and rely on Action instead.
        QVERIFY2(command.Error.contains(error), qPrintable(command.Error));
    }

    void BatchCommands_data()
    {
        using A = TCommandLine::TAction;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TCommandLine::TAction>("action");
        QTest::addColumn<QString>("exchangeFile");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");
        QTest::newRow("export-1c, one") << QStringList{"--export-1c", "out.txt", "a.vxl"} << A::Export1C
                                        << "out.txt" << QStringList{"a.vxl"} << QString() << QString();
        QTest::newRow("export-1c, several")
            << QStringList{"--export-1c", "out.txt", "a.vxl", "b.vxl", "Поручение 3.vxl"} << A::Export1C
            << "out.txt" << QStringList{"a.vxl", "b.vxl", "Поручение 3.vxl"} << QString() << QString();
        QTest::newRow("export-1c without an order")
            << QStringList{"--export-1c", "out.txt"} << A::Error << "out.txt" << QStringList{} << QString()
            << "--export-1c";
        QTest::newRow("check") << QStringList{"--check", "a.vxl", "b.vxl"} << A::Check << QString()
                               << QStringList{"a.vxl", "b.vxl"} << QString() << QString();
        QTest::newRow("check without an order")
            << QStringList{"--check"} << A::Error << QString() << QStringList{} << QString() << "--check";
        // The import takes one exchange file and one destination folder, which ends up in Folder,
        // not in OrderFiles.
        QTest::newRow("import-1c") << QStringList{"--import-1c", "1c_to_kl.txt", "Поручения"} << A::Import1C
                                   << "1c_to_kl.txt" << QStringList{} << "Поручения" << QString();
        // The folder may also come before the option.
        QTest::newRow("import-1c, the folder first")
            << QStringList{"Поручения", "--import-1c", "1c_to_kl.txt"} << A::Import1C << "1c_to_kl.txt"
            << QStringList{} << "Поручения" << QString();
        QTest::newRow("import-1c without a folder")
            << QStringList{"--import-1c", "1c_to_kl.txt"} << A::Error << "1c_to_kl.txt" << QStringList{}
            << QString() << "--import-1c";
        // A second folder is refused, but the exchange file that was read stays in ExchangeFile.
        QTest::newRow("import-1c with two folders")
            << QStringList{"--import-1c", "1c_to_kl.txt", "a", "b"} << A::Error << "1c_to_kl.txt"
            << QStringList{} << QString() << "--import-1c";
        QTest::newRow("import-1c without a file") << QStringList{"--import-1c"} << A::Error << QString()
                                                  << QStringList{} << QString() << "import-1c";
        // Two batch actions on one line are refused, all their fields are cleared, and the reason
        // says they cannot be used together.
        QTest::newRow("import-1c and export-1c")
            << QStringList{"--import-1c", "in.txt", "--export-1c", "out.txt", "a.vxl"} << A::Error
            << QString() << QStringList{} << QString() << "вместе";
        // The check and the PDF export conflict in the same way, and no orders are kept.
        QTest::newRow("check and pdf") << QStringList{"--check", "--pdf", "o.pdf", "a.vxl"} << A::Error
                                       << QString() << QStringList{} << QString() << "вместе";
    }
    void BatchCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TCommandLine::TAction, action);
        QFETCH(QString, exchangeFile);
        QFETCH(QStringList, orders);
        QFETCH(QString, folder);
        QFETCH(QString, error);
        const TCommandLine command(QStringList{QStringLiteral("vexilo")} + arguments);
        QCOMPARE(command.Action, action);
        QCOMPARE(command.ExchangeFile, exchangeFile);
        QCOMPARE(command.OrderFiles, orders);
        QCOMPARE(command.Folder, folder);
        QVERIFY2(command.Error.contains(error), qPrintable(command.Error));
    }

    void UpdateBanks_data()
    {
        using A = TCommandLine::TAction;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TCommandLine::TAction>("action");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        // The source is kept exactly as given, whether it is a file or an address.
        QTest::newRow("a file") << QStringList{"--update-banks", "20230518ED01OSBR.zip"} << A::UpdateBanks
                                << "20230518ED01OSBR.zip" << QString();
        QTest::newRow("an address") << QStringList{"--update-banks", "https://www.cbr.ru/s/newbik"}
                                    << A::UpdateBanks << "https://www.cbr.ru/s/newbik" << QString();
        QTest::newRow("without a source")
            << QStringList{"--update-banks"} << A::Error << QString() << "update-banks";
        // An empty source is refused like a missing one but names the full option in the reason.
        QTest::newRow("an empty source")
            << QStringList{"--update-banks", ""} << A::Error << QString() << "--update-banks";
        // With two sources the first stays in BankSource and the line is still refused.
        QTest::newRow("two sources") << QStringList{"--update-banks", "a.zip", "b.zip"} << A::Error << "a.zip"
                                     << "--update-banks";
        // Combined with another batch action, the source is cleared as well.
        QTest::newRow("with --check") << QStringList{"--update-banks", "a.zip", "--check", "a.vxl"}
                                      << A::Error << QString() << "вместе";
    }
    void UpdateBanks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TCommandLine::TAction, action);
        QFETCH(QString, source);
        QFETCH(QString, error);
        const TCommandLine command(QStringList{QStringLiteral("vexilo")} + arguments);
        QCOMPARE(command.Action, action);
        QCOMPARE(command.BankSource, source);
        QVERIFY2(command.Error.contains(error), qPrintable(command.Error));
    }

    // The usage line and the help name every way to start the program.
    void HelpNamesEveryForm()
    {
        // The help must open with the usage line itself, followed by a newline, so the two cannot
        // drift apart.
        QVERIFY(TCommandLine::HelpText().startsWith(TCommandLine::UsageLine() + QLatin1Char('\n')));
        // Each literal is one way to start the program, spelled exactly as the usage line must
        // show it.
        for (const QString &form :
             {QStringLiteral("[ПОРУЧЕНИЕ.vxl |"), QStringLiteral("--pdf ФАЙЛ.pdf"),
              QStringLiteral("--export-1c ФАЙЛ.txt"), QStringLiteral("--import-1c ФАЙЛ.txt ПАПКА"),
              QStringLiteral("--check ПОРУЧЕНИЕ.vxl"), QStringLiteral("--update-banks ФАЙЛ|АДРЕС"),
              QStringLiteral("--help"), QStringLiteral("--version")})
            QVERIFY2(TCommandLine::UsageLine().contains(form), qPrintable(form));
        // Each batch option must begin its own line, indented by two spaces and followed by a
        // space, so each gets its own described entry in the help.
        for (const QString &option :
             {QStringLiteral("--pdf"), QStringLiteral("--export-1c"), QStringLiteral("--import-1c"),
              QStringLiteral("--check"), QStringLiteral("--update-banks")})
            QVERIFY2(TCommandLine::HelpText().contains(QStringLiteral("\n  ") + option + QLatin1Char(' ')),
                     qPrintable(option));
    }
};

// No QApplication is built, so the parser is proved to work before one exists.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_tcommandline.moc"
