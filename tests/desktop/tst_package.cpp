#include "tests/desktop/Desktoptest.h"
#include "tests/support/Pdftext.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Testfontconfig.h"

#include <QDirIterator>
#include <QtTest>

// The Debian package as CPack makes it from this build, looked at as dpkg and lintian see it, and its program
// run from the package's own files.
class TestPackage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    QString FPackage;

    QString Unpacked() const { return FDir.filePath(QStringLiteral("unpacked")); }

    QString Field(const QString &name) const
    {
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), FPackage, name}).Out.trimmed();
    }

    // The package names of the Depends field, the first of each set of alternatives.
    QStringList Depends() const
    {
        QStringList packages;
        for (const QString &item : Field(QStringLiteral("Depends")).split(QStringLiteral(", ")))
            packages << item.section(QLatin1Char(' '), 0, 0);
        return packages;
    }

    // The program as the package installs it, in a session without a display.
    TToolRun RunUnpacked(const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("HOME"), FDir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.filePath(QStringLiteral("home/config")));
        return RunTool(Unpacked() + QStringLiteral("/usr/bin/vexilo"), arguments, environment);
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTools({{"dpkg-deb", "dpkg"},
                                              {"dpkg-shlibdeps", "dpkg-dev"},
                                              {"file", "file"},
                                              {"lintian", "lintian"},
                                              {"fc-match", "fontconfig"}});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        const TToolRun cpack =
            RunTool(QStringLiteral(VEXILO_CPACK),
                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), FDir.path(),
                     QStringLiteral("--config"), QStringLiteral(VEXILO_BINARY_DIR "/CPackConfig.cmake")},
                    QProcessEnvironment::systemEnvironment(), 240000);
        QVERIFY2(cpack.ExitCode == 0, qPrintable(cpack.All()));
        const QStringList packages = QDir(FDir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(packages.size(), 1);
        FPackage = FDir.filePath(packages.first());
        const TToolRun unpack =
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), FPackage, Unpacked()});
        QVERIFY2(unpack.ExitCode == 0, qPrintable(unpack.All()));
    }

    void NamedAsDebianNamesIt()
    {
        const QString architecture =
            RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).Out.trimmed();
        QCOMPARE(QFileInfo(FPackage).fileName(),
                 QStringLiteral("vexilo_%1_%2.deb").arg(QStringLiteral(VEXILO_VERSION), architecture));
        QCOMPARE(Field(QStringLiteral("Package")), QStringLiteral("vexilo"));
        QCOMPARE(Field(QStringLiteral("Version")), QStringLiteral(VEXILO_VERSION));
    }

    // The files of an installation under /usr, and nothing else.
    void HoldsEveryFile()
    {
        const TToolRun list = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), FPackage});
        QVERIFY2(list.ExitCode == 0, qPrintable(list.All()));
        QStringList files;
        for (const QString &line : list.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // -rw-r--r-- root/root  591 2026-12-13 02:03 ./usr/share/...
            const QString path = line.section(QLatin1Char(' '), -1);
            if (!line.startsWith(QLatin1Char('d')))
                files << path;
        }
        files.sort();
        QStringList expected;
        for (const QString &file : InstalledFiles())
            expected << QStringLiteral("./usr/") + file;
        QCOMPARE(files, expected);
    }

    // Computed from the binary: the Qt and printing libraries it links, each with its least version.
    void DependsOnWhatTheProgramLinks_data()
    {
        QTest::addColumn<QString>("package");
        for (const char *package :
             {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
              "libqt6network6", "libquazip1-qt6-1", "libcups2", "fonts-liberation", "fonts-dejavu-core"})
            QTest::newRow(package) << QString::fromLatin1(package);
    }

    void DependsOnWhatTheProgramLinks()
    {
        QFETCH(QString, package);
        QVERIFY2(Depends().contains(package), qPrintable(Field(QStringLiteral("Depends"))));
    }

    // Loaded by Qt, not linked: SQLite's driver holds the user's own payee book and journal, PostgreSQL's
    // only an office's shared one.
    void DatabaseDrivers()
    {
        QVERIFY2(Depends().contains(QStringLiteral("libqt6sql6-sqlite")),
                 qPrintable(Field(QStringLiteral("Depends"))));
        const QString recommends = Field(QStringLiteral("Recommends"));
        QVERIFY2(recommends.split(QStringLiteral(", ")).contains(QStringLiteral("libqt6sql6-psql")),
                 qPrintable(recommends));
        QVERIFY2(!Depends().contains(QStringLiteral("libqt6sql6-psql")),
                 qPrintable(Field(QStringLiteral("Depends"))));
    }

    void DependsGiveTheFacesTheProgramShows_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("family"); // empty: any proportional face with Cyrillic letters
        // Qt's message boxes, menus and dialogs ask for the generic face.
        QTest::newRow("sans-serif") << "sans-serif" << QString();
        QTest::newRow("Arial, the print font until one is chosen") << "Arial"
                                                                   << "Liberation Sans";
    }

    // A machine with the package's dependencies alone: the fonts they install, under the system's own rules.
    // With fonts-liberation alone, fontconfig gives "sans-serif" Liberation Mono.
    void DependsGiveTheFacesTheProgramShows()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, family);
        QStringList folders;
        for (const QString &package : Depends()) {
            const TToolRun files = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--listfiles"), package});
            QVERIFY2(files.ExitCode == 0, qPrintable(QStringLiteral("%1 is not installed here; scripts/setup "
                                                                    "installs it\n%2")
                                                         .arg(package, files.All())));
            for (const QString &file : files.Out.split(QLatin1Char('\n')))
                if (file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".otf")))
                    folders << QFileInfo(file).path();
        }
        folders.removeDuplicates();
        QVERIFY(!folders.isEmpty());
        const QString config = FDir.filePath(QStringLiteral("fonts.conf"));
        QVERIFY(WriteFontConfig(config, folders));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        const TToolRun match =
            RunTool(QStringLiteral("fc-match"),
                    {QStringLiteral("--format=%{family[0]}\n%{spacing}\n%{lang}"), pattern}, environment);
        QVERIFY2(match.ExitCode == 0, qPrintable(match.All()));
        const QStringList found = match.Out.split(QLatin1Char('\n'));
        QCOMPARE(found.size(), 3);
        qInfo("%s: %s", qPrintable(pattern), qPrintable(found.at(0)));
        if (!family.isEmpty())
            QCOMPARE(found.at(0), family);
        // fontconfig leaves the spacing out for a proportional face, and says 0 where a font gives it.
        QVERIFY2(found.at(1).isEmpty() || found.at(1) == QLatin1String("0"),
                 qPrintable(QStringLiteral("%1 has spacing %2").arg(found.at(0), found.at(1))));
        QVERIFY2(found.at(2).split(QLatin1Char('|')).contains(QStringLiteral("ru")), qPrintable(found.at(2)));
    }

    // The menu, the MIME database and the icon cache are brought up to date by Debian's triggers.
    void NoMaintainerScripts()
    {
        const QString control = FDir.filePath(QStringLiteral("control"));
        const TToolRun run =
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), FPackage, control});
        QVERIFY2(run.ExitCode == 0, qPrintable(run.All()));
        QStringList members = QDir(control).entryList(QDir::Files);
        members.sort();
        QCOMPARE(members, (QStringList{"control", "md5sums"}));
    }

    void UnpackedProgramRuns()
    {
        const TToolRun run = RunUnpacked({QStringLiteral("--version")});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QStringLiteral("Vexilo 1.61\n"));
    }

    // The installed program prints the sample order without a display, and writes nothing into its own files.
    void UnpackedProgramExportsTheSampleOrder()
    {
        QStringList before;
        for (QDirIterator it(Unpacked(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            before << it.next();
        const QString pdf = FDir.filePath(QStringLiteral("sample-order.pdf"));
        const TToolRun run = RunUnpacked(
            {QStringLiteral("--pdf"), pdf, QStringLiteral(VEXILO_SOURCE_DIR "/docs/sample-order.vxl")});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        const TPdfText text(pdf);
        QVERIFY2(text.Error.isEmpty(), qPrintable(text.Error));
        QCOMPARE(text.Pages, 1);
        QVERIFY(!text.Find(QStringLiteral("Ромашка")).isEmpty());
        QStringList after;
        for (QDirIterator it(Unpacked(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            after << it.next();
        QCOMPARE(after, before);
    }

    // The download lives in the package's private library, found from the installed program: a refused
    // connection to the loopback address is the network's own message, not a missing library's.
    void UnpackedProgramLoadsItsDownload()
    {
        const TToolRun run =
            RunUnpacked({QStringLiteral("--update-banks"), QStringLiteral("http://127.0.0.1:1/")});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.startsWith(QStringLiteral("vexilo: Не удалось загрузить справочник БИК по адресу")),
                 qPrintable(run.Err));
        QVERIFY2(!run.Err.contains(QStringLiteral("libvexilo-download")), qPrintable(run.Err));
    }

    // Errors fail; warnings and notes are shown.
    void LintianFindsNoError()
    {
        const TToolRun run = RunTool(QStringLiteral("lintian"), {QStringLiteral("--display-info"), FPackage},
                                     QProcessEnvironment::systemEnvironment(), 280000);
        const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            qInfo("%s", qPrintable(line));
        QVERIFY2(run.ExitCode >= 0, qPrintable(run.All()));
        const QStringList errors = lines.filter(QRegularExpression(QStringLiteral("^E: ")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
