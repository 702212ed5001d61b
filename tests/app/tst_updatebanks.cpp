/*
 * Runs the built program with --update-banks as a separate process, with display variables
 * removed. It checks what the program prints, its exit code and the bank directory it installs.
 * initTestCase builds one ZIP holding the full XML directory and serves it from a loopback HTTP
 * server. init and cleanupTestCase delete the installed files, so each case starts without them
 * and nothing is left behind. Sources are a local XML file, the ZIP or a server address, and a
 * refused source must leave the installed directory byte for byte as it was.
 */
#include "directory/Tbankdirectory.h"

#include "../directory/Bankdirectoryfiles.h"
#include "../support/Runvexilo.h"
#include "../support/Testfiles.h"
#include "../support/Testhttpserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// vexilo --update-banks, run as the user runs it: without a display.
class TestUpdateBanks : public QObject
{
    Q_OBJECT

    QTemporaryDir FFolder;
    // Path of the ZIP built once in initTestCase. It is used directly as a source and is also
    // handed to the server when it starts.
    QString FZip;
    TTestHttpServer FServer;

    // Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM the program gets no display setting, so
    // the command has to work without one.
    static TRun Run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return RunVexilo(arguments, environment);
    }

    // The directory's own files only: whatever else the folder holds is the user's.
    static void RemoveInstalled()
    {
        // Removes every file whose name begins with the installed file's name, hidden files
        // included, and nothing else in that folder.
        const QFileInfo installed(TBankDirectory::InstalledPath());
        QDir folder(installed.absolutePath());
        for (const QString &name :
             folder.entryList({installed.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
            QVERIFY(folder.remove(name));
    }

private slots:
    void initTestCase()
    {
        FZip = FFolder.filePath(QStringLiteral("20230518ED01OSBR.zip"));
        // The ZIP has a single entry: the real full directory as XML.
        WriteAll(FZip, Zip({{QStringLiteral("20230518_ED807_full.xml"), RealDirectory()}}));
        QString error;
        // If the server does not start, its error text is printed with the failure.
        QVERIFY2(FServer.Start(FZip, error), qPrintable(error));
    }

    void init() { RemoveInstalled(); }
    void cleanupTestCase() { RemoveInstalled(); }

    void Loads_data()
    {
        QTest::addColumn<QString>("source"); // a path on the loopback server when it starts with "/"
        QTest::newRow("the XML") << RealDirectoryPath();
        QTest::newRow("the ZIP") << QString();
        QTest::newRow("an address") << "/redirect";
    }

    void Loads()
    {
        QFETCH(QString, source);
        // An empty source means the ZIP. An absolute file path, such as the XML row's, also starts
        // with "/". So only a "/" source that is not an existing file becomes a server address.
        if (source.isEmpty())
            source = FZip;
        else if (source.startsWith(QLatin1Char('/')) && !QFileInfo::exists(source))
            source = FServer.Address(source);
        const TRun run = Run({QStringLiteral("--update-banks"), source});
        QCOMPARE(run.Err, QString());
        // Exactly one line goes to stdout, with the directory's date and its participant count.
        // The same count is then read back from the installed copy.
        QCOMPARE(run.Out, QStringLiteral("Справочник БИК от 18.05.2023: 1627 участников.\n"));
        QCOMPARE(run.ExitCode, 0);
        const TBankDirectory installed = TBankDirectory::Installed();
        QCOMPARE(installed.Count(), 1627);
        // One known BIK is looked up in the installed directory.
        QCOMPARE(installed.BankName(QStringLiteral("044525225")), QStringLiteral("ПАО Сбербанк г Москва"));
    }

    // The download lives in the program's private library, looked for beside the program only. A copy of the
    // program away from it says so, and takes no library of that name from the folder it runs in or from the
    // library path, even where one is planted at the place the program's own would be.
    void WithoutItsLibrary()
    {
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("bin/vexilo"));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        // A copy of the built program in a bin/ folder of its own, away from its library.
        QVERIFY(QFile::copy(QStringLiteral(VEXILO_EXECUTABLE), program));
        const QString work = folder.filePath(QStringLiteral("work"));
        // Files with the library's name but no library inside, placed in the working folder and at
        // libexec below it.
        for (const QString &planted : {work, work + QStringLiteral("/libexec/vexilo")}) {
            QVERIFY(QDir().mkpath(planted));
            WriteAll(planted + QStringLiteral("/libvexilo-download.so"), "not a library");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        // The library search path also points at the planted folder.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), work);
        // RunVexilo is given the working folder and the copied program, so the copy runs from
        // inside the planted folder.
        const TRun run = RunVexilo({QStringLiteral("--update-banks"), QStringLiteral("http://127.0.0.1:1/")},
                                   environment, work, program);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.startsWith(QStringLiteral("vexilo: Загрузка справочника БИК недоступна")),
                 qPrintable(run.Err));
        // The reason given is a missing file, and no path under the working folder appears in the
        // message.
        QVERIFY2(run.Err.contains(QStringLiteral("нет такого файла")), qPrintable(run.Err));
        QVERIFY2(!run.Err.contains(work), qPrintable(run.Err));
    }

    void Refused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file of changes") << "changes.xml"
                                           << "Это файл изменений справочника, а нужен полный справочник.";
        QTest::newRow("a missing file") << "missing.zip"
                                        << "Не удалось открыть файл «";
        QTest::newRow("an address not found") << "/missing"
                                              << "Сервер ответил";
    }

    void Refused()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        // Installs a good directory first and keeps its bytes, to compare after the refused run.
        QCOMPARE(Run({QStringLiteral("--update-banks"), FZip}).ExitCode, 0);
        const QByteArray installed = ReadAll(TBankDirectory::InstalledPath());
        QVERIFY(!installed.isEmpty());
        // The real directory with one attribute value swapped, which makes it a file of changes
        // rather than the full directory.
        WriteAll(FFolder.filePath(QStringLiteral("changes.xml")),
                 RealDirectoryWith(R"(InfoTypeCode="FIRR")", R"(InfoTypeCode="SIRR")"));

        // A "/" source is a path on the server; any other source is a name in the folder, and
        // "missing.zip" is never written there.
        const QString argument =
            source.startsWith(QLatin1Char('/')) ? FServer.Address(source) : FFolder.filePath(source);
        const TRun run = Run({QStringLiteral("--update-banks"), argument});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.Err.startsWith(QStringLiteral("vexilo: ") + message), qPrintable(run.Err));
        // The error is a single line.
        QCOMPARE(run.Err.count(QLatin1Char('\n')), 1);
        // The refusal leaves the installed directory exactly as it was.
        QCOMPARE(ReadAll(TBankDirectory::InstalledPath()), installed);
    }
};

// Builds a main on QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestUpdateBanks)
#include "tst_updatebanks.moc"
