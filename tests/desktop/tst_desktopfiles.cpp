#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tproductinfo.h"
#include "tests/desktop/Desktoptest.h"
#include "tests/support/Testfiles.h"

#include <QDirIterator>
#include <QXmlStreamReader>
#include <QtTest>

// The files that make the program a desktop application, installed by `cmake --install` into a prefix of the
// test's own, and looked at by the tools a desktop uses: their validators and the MIME database.

namespace {

// The keys of a desktop entry's main group.
QMap<QString, QString> DesktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    bool main = false;
    for (const QString &line : QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            main = line == QLatin1String("[Desktop Entry]");
        else if (main && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Each element's text or attribute wanted, in document order: "element" or "element@attribute".
QStringList XmlValues(const QString &path, const QString &wanted)
{
    QStringList values;
    QXmlStreamReader xml(ReadAll(path));
    const QString element = wanted.section(QLatin1Char('@'), 0, 0);
    const QString attribute = wanted.section(QLatin1Char('@'), 1);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        values << (attribute.isEmpty() ? xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                       : xml.attributes().value(attribute).toString());
    }
    return values;
}

} // namespace

class TestDesktopFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Prefix() const { return FDir.filePath(QStringLiteral("prefix")); }
    QString Installed(const QString &path) const { return Prefix() + QLatin1Char('/') + path; }
    QString DesktopFile() const
    {
        return Installed(QStringLiteral("share/applications/%1.desktop").arg(DesktopId));
    }
    QString MetaInfo() const
    {
        return Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(DesktopId));
    }
    QString MimePackage() const { return Installed(QStringLiteral("share/mime/packages/vexilo.xml")); }
    // The user's data folder of a desktop that has the program installed for that user only.
    QString DataHome() const { return FDir.filePath(QStringLiteral("data")); }

    // A desktop session without a desktop: xdg-mime answers from the shared MIME database itself.
    QProcessEnvironment Session() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        return environment;
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTools({{"desktop-file-validate", "desktop-file-utils"},
                                              {"update-desktop-database", "desktop-file-utils"},
                                              {"appstreamcli", "appstream"},
                                              {"update-mime-database", "shared-mime-info"},
                                              {"xdg-mime", "xdg-utils"},
                                              {"mimetype", "libfile-mimeinfo-perl"}});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        const TToolRun install = RunTool(QStringLiteral(VEXILO_CMAKE),
                                         {QStringLiteral("--install"), QStringLiteral(VEXILO_BINARY_DIR),
                                          QStringLiteral("--prefix"), Prefix()});
        QVERIFY2(install.ExitCode == 0, qPrintable(install.All()));

        // The program installed for one user: the MIME package and the menu entry in the user's data folder.
        QVERIFY(QDir().mkpath(DataHome() + QStringLiteral("/mime/packages")));
        QVERIFY(QDir().mkpath(DataHome() + QStringLiteral("/applications")));
        QVERIFY(QFile::copy(MimePackage(), DataHome() + QStringLiteral("/mime/packages/vexilo.xml")));
        QVERIFY(QFile::copy(DesktopFile(),
                            DataHome() + QStringLiteral("/applications/%1.desktop").arg(DesktopId)));
        const TToolRun mime = RunTool(QStringLiteral("update-mime-database"),
                                      {DataHome() + QStringLiteral("/mime")}, Session());
        QVERIFY2(mime.ExitCode == 0, qPrintable(mime.All()));
        const TToolRun menu = RunTool(QStringLiteral("update-desktop-database"),
                                      {DataHome() + QStringLiteral("/applications")}, Session());
        QVERIFY2(menu.ExitCode == 0, qPrintable(menu.All()));
    }

    // Exactly these files, nothing of the build or the tests with them.
    void InstallsWhereADesktopLooks()
    {
        QStringList files;
        QDirIterator it(Prefix(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Prefix()).relativeFilePath(it.next());
        files.sort();
        QCOMPARE(files, InstalledFiles());
        QVERIFY(QFileInfo(Installed(QStringLiteral("bin/vexilo"))).isExecutable());
    }

    void PassesItsValidator_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{DesktopFile()};
        QTest::newRow("AppStream") << "appstreamcli" << QStringList{"validate", "--no-net", MetaInfo()};
        // The MIME database's own reader, on a database of the package alone: it reports what it cannot take.
        QTest::newRow("MIME type") << "update-mime-database" << QStringList{DataHome() + "/mime"};
    }

    // Not an error, not even a warning.
    void PassesItsValidator()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        const TToolRun run = RunTool(tool, arguments, Session());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.All()));
        if (tool == QLatin1String("appstreamcli"))
            QVERIFY2(!run.All().contains(
                         QRegularExpression(QStringLiteral("^[EW]:"), QRegularExpression::MultilineOption)),
                     qPrintable(run.All()));
        else
            QVERIFY2(run.All().isEmpty(), qPrintable(run.All()));
    }

    // The names that tie the files together; one renamed alone, and the menu loses the icon or the documents.
    void FilesNameEachOther()
    {
        const QMap<QString, QString> entry = DesktopEntry(DesktopFile());
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("vexilo %f"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), DesktopId);
        QCOMPARE(entry.value(QStringLiteral("MimeType")), DocumentType + QLatin1Char(';'));
        QCOMPARE(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;Finance;"));
        QVERIFY(!entry.value(QStringLiteral("GenericName[ru]")).isEmpty());
        QVERIFY(!entry.value(QStringLiteral("Comment[ru]")).isEmpty());
        QCOMPARE(TProductInfo::DesktopId(), DesktopId);

        QCOMPARE(XmlValues(MimePackage(), QStringLiteral("mime-type@type")), QStringList{DocumentType});
        QVERIFY(XmlValues(MimePackage(), QStringLiteral("comment@xml:lang")).contains(QStringLiteral("ru")));

        QCOMPARE(XmlValues(MetaInfo(), QStringLiteral("id")), QStringList{DesktopId});
        QCOMPARE(XmlValues(MetaInfo(), QStringLiteral("launchable")), QStringList{DesktopId + ".desktop"});
        QCOMPARE(XmlValues(MetaInfo(), QStringLiteral("mediatype")), QStringList{DocumentType});
        QCOMPARE(XmlValues(MetaInfo(), QStringLiteral("binary")), QStringList{"vexilo"});
        QVERIFY(!XmlValues(MetaInfo(), QStringLiteral("screenshot")).isEmpty());
    }

    // The newest release of the AppStream record, the package and the program say one version: 1.6.1 is 1,61.
    void OneVersionEverywhere()
    {
        const QStringList releases = XmlValues(MetaInfo(), QStringLiteral("release@version"));
        QVERIFY(!releases.isEmpty());
        QCOMPARE(releases.first(), QStringLiteral(VEXILO_VERSION));
        const QStringList parts = QStringLiteral(VEXILO_VERSION).split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(qRound(TProductInfo::Version * 100),
                 parts.at(0).toInt() * 100 + parts.at(1).toInt() * 10 + parts.at(2).toInt());
    }

    void IconsAtEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : IconSizes())
            QTest::addRow("%dx%d", size, size) << size;
    }

    // Each size drawn at its size, and the window wears the same pictures.
    void IconsAtEverySize()
    {
        QFETCH(int, size);
        const QImage installed(
            Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(DesktopId)));
        QCOMPARE(installed.size(), QSize(size, size));
        const QIcon window = TFormVexilo::ApplicationIcon();
        QVERIFY(window.availableSizes().contains(QSize(size, size)));
        // Compared as the window system gets them: premultiplied.
        QCOMPARE(
            window.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void TypeOfADocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: the sample order
        QTest::addColumn<QString>("type");
        QTest::newRow("the sample order") << "Поручение 15.vxl" << QByteArray() << DocumentType;
        QTest::newRow("extension in capitals") << "ORDER.VXL" << QByteArray() << DocumentType;
        QTest::newRow("renamed without its extension") << "Поручение 15" << QByteArray() << DocumentType;
        QTest::newRow("renamed, line feeds only")
            << "Поручение 16" << QByteArray("[ID]\nID=Vexilo\n[Version]\nVersion=1,61\n") << DocumentType;
        QTest::newRow("another program's settings")
            << "settings" << QByteArray("[ID]\r\nID=Other\r\n[Values]\r\n0=1\r\n") << "text/plain";
    }

    // What the file manager makes of a document, once the program's MIME package is in the database.
    void TypeOfADocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        WriteAll(path, bytes.isEmpty() ? ReadAll(QStringLiteral(VEXILO_SOURCE_DIR "/docs/sample-order.vxl"))
                                       : bytes);
        const TToolRun run = RunTool(QStringLiteral("xdg-mime"),
                                     {QStringLiteral("query"), QStringLiteral("filetype"), path}, Session());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.All()));
        QCOMPARE(run.Out.trimmed(), type);
    }

    // The manual page names the log where the installed program keeps it: in the user's state folder, though
    // the test's prefix is one the user may write.
    void ManualPageNamesTheLogOfTheInstalledProgram()
    {
        const TToolRun page =
            RunTool(QStringLiteral("gzip"),
                    {QStringLiteral("-dc"), Installed(QStringLiteral("share/man/man1/vexilo.1.gz"))});
        QVERIFY2(page.ExitCode == 0, qPrintable(page.All()));
        QVERIFY(QFileInfo(Installed(QStringLiteral("bin"))).isWritable());
        const bool stateSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qunsetenv("XDG_STATE_HOME");
        const QString log = TOstrelError::LogFileNameFor(Installed(QStringLiteral("bin")));
        if (stateSet)
            qputenv("XDG_STATE_HOME", state);
        QVERIFY2(log.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(log));
        const QString named = QStringLiteral(".I ~") + log.mid(QDir::homePath().size());
        const QStringList lines = page.Out.split(QLatin1Char('\n'));
        const qsizetype files = lines.indexOf(QStringLiteral(".SH FILES"));
        QVERIFY(files >= 0);
        QVERIFY2(lines.indexOf(named, files) > files, qPrintable(named));
    }

    // A double click on a document starts this program's menu entry.
    void DocumentsOpenInVexilo()
    {
        const TToolRun run =
            RunTool(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), DocumentType}, Session());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.All()));
        QCOMPARE(run.Out.trimmed(), DesktopId + QStringLiteral(".desktop"));
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestDesktopFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopfiles.moc"
