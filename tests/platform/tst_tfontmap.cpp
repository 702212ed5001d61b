/*
 * Checks which face the application uses for its texts and message boxes when only some fonts are
 * installed. For each row, the test links the named font files into a temporary folder, writes a
 * fontconfig file for that folder, and runs this same executable again as a child with the probe
 * variable set. In the child, TApplication has already been built in main, and Probe prints
 * key=value lines: the face fontconfig gives for the generic family, the application's and a
 * message box's face and fixed pitch, the Russian letters the application face lacks, and
 * TFontMap's answer for "Small Fonts" before and after a face is added at run time. The parent
 * parses those lines and compares them with the row.
 */
#include "platform/Tapplication.h"
#include "platform/Tfontmap.h"
#include "tests/support/Testfontconfig.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QRawFont>
#include <QtTest>

#include <cstdio>

// The faces the program takes on a machine with only some fonts installed. fontconfig reads its configuration
// once per process, so each configuration is tried in a run of this program of its own (the probe), which
// starts the application object as the program does and reports what it chose.

namespace {

// Its presence in the environment alone makes main run Probe instead of the tests.
const char ProbeVariable[] = "VEXILO_FONT_PROBE";
// Source of the files the rows link and of the face Probe adds while running.
const QString FontsFolder = QStringLiteral("/usr/share/fonts/truetype");

// Every letter of the Russian alphabet and the number sign, as the boxes and the form use them.
QString RussianLetters()
{
    // Ё and ё lie outside the contiguous range А to я, so they are added by hand next to the
    // number sign.
    QString letters = QStringLiteral("Ёё№");
    for (char16_t letter = u'А'; letter <= u'я'; ++letter)
        letters += QChar(letter);
    return letters;
}

int Probe()
{
    // Read after TApplication was built in main, so this is the font it set.
    const QFont application = QApplication::font();
    const QFontInfo applicationInfo(application);
    // Built but never shown; only its font is read.
    const QMessageBox box(QMessageBox::Question, QStringLiteral("Vexilo"),
                          QStringLiteral("Документ старого формата. Преобразовать?"),
                          QMessageBox::Yes | QMessageBox::No);
    const QFontInfo boxInfo(box.font());
    // A raw font is taken from the resolved face, so letter support is tested against the face
    // actually used, not the family asked for.
    const QRawFont raw = QRawFont::fromFont(application);
    QString missing;
    for (const QChar letter : RussianLetters())
        if (!raw.supportsCharacter(letter))
            missing += letter;
    // One key=value per line; keys must not contain '=', since the parent splits each line at the
    // first '='.
    const QStringList report = {
        QStringLiteral("generic=") +
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family(),
        QStringLiteral("application=") + applicationInfo.family(),
        QStringLiteral("applicationFixedPitch=%1").arg(applicationInfo.fixedPitch()),
        QStringLiteral("box=") + boxInfo.family(),
        QStringLiteral("boxFixedPitch=%1").arg(boxInfo.fixedPitch()),
        QStringLiteral("missingLetters=") + missing,
        QStringLiteral("Small Fonts=") + TFontMap::MapFamily(QStringLiteral("Small Fonts")),
    };
    // A face installed while the program runs is taken from then on, though the first answer was kept.
    const int added =
        QFontDatabase::addApplicationFont(FontsFolder + QStringLiteral("/dejavu/DejaVuSans.ttf"));
    // A negative id means the file could not be added; "not added" is reported instead, so the
    // parent's comparison fails with a readable value.
    const QString smallFontsAfter =
        QStringLiteral("Small Fonts after DejaVu Sans=") +
        (added < 0 ? QStringLiteral("not added") : TFontMap::MapFamily(QStringLiteral("Small Fonts")));
    std::fputs((report.join(QLatin1Char('\n')) + QLatin1Char('\n') + smallFontsAfter).toUtf8().constData(),
               stdout);
    return 0;
}

} // namespace

class TestFontMap : public QObject
{
    Q_OBJECT

private slots:
    void InterfaceFont_data()
    {
        QTest::addColumn<QStringList>("fonts"); // name patterns under /usr/share/fonts/truetype
        QTest::addColumn<QString>("generic");   // what fontconfig's "sans-serif" resolves to
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<QString>("smallFonts");

        const QStringList dejavuCore = {"dejavu/DejaVuSans.ttf",     "dejavu/DejaVuSans-Bold.ttf",
                                        "dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf",
                                        "dejavu/DejaVuSerif.ttf",    "dejavu/DejaVuSerif-Bold.ttf"};
        QTest::newRow("fonts-liberation alone: sans-serif is Liberation Mono")
            << QStringList{"liberation/*.ttf"} << "Liberation Mono"
            << "Liberation Sans" << true << "Liberation Sans";
        QTest::newRow("with fonts-dejavu-core, as the package depends: the generic face stays")
            << (QStringList{"liberation/*.ttf"} + dejavuCore) << "DejaVu Sans"
            << "DejaVu Sans" << true << "DejaVu Sans";
        // The expected "Small Fonts" answer is the name unchanged.
        QTest::newRow("no sans face at all: the first proportional one with Cyrillic")
            << QStringList{"liberation/LiberationMono-*.ttf", "liberation/LiberationSerif-*.ttf"}
            << "Liberation Mono"
            << "Liberation Serif" << true << "Small Fonts";
        QTest::newRow("monospace faces alone: nothing better to take")
            << QStringList{"liberation/LiberationMono-*.ttf", "dejavu/DejaVuSansMono.ttf"}
            << "DejaVu Sans Mono"
            << "DejaVu Sans Mono" << false << "Small Fonts";
    }

    // The application's texts and its message boxes are in a face with every Russian letter, proportional
    // whenever one is installed.
    void InterfaceFont()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QString, generic);
        QFETCH(QString, chosen);
        QFETCH(bool, proportional);
        QFETCH(QString, smallFonts);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &pattern : fonts) {
            const QFileInfo where(FontsFolder + QLatin1Char('/') + pattern);
            const QFileInfoList files = where.dir().entryInfoList({where.fileName()}, QDir::Files);
            QVERIFY2(!files.isEmpty(),
                     qPrintable(QStringLiteral("no font %1; scripts/setup installs fonts-liberation and "
                                               "fonts-dejavu-core")
                                    .arg(where.filePath())));
            // Links leave the temporary folder holding exactly the files the row names.
            for (const QFileInfo &file : files)
                QVERIFY(QFile::link(file.filePath(), QDir(folder).filePath(file.fileName())));
        }
        const QString config = dir.filePath(QStringLiteral("fonts.conf"));
        QVERIFY(WriteFontConfig(config, {folder}));

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // fontconfig reads its configuration once per process, so only the child, started with
        // this file, sees the row's fonts.
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        // Offscreen, so the child needs no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QLatin1String(ProbeVariable), QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        // No arguments, so the child does not receive the parent's test options.
        probe.start(QCoreApplication::applicationFilePath(), {});
        // A hang guard: the probe takes well under a second.
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        QMap<QString, QString> report;
        // section(0, 0) is the text before the first '=' and section(1) all after it, so "Small
        // Fonts=DejaVu Sans" gives key "Small Fonts" and value "DejaVu Sans".
        for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n')))
            report.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        // Logged before the comparisons, so a failing row still shows which faces this machine
        // resolved.
        qInfo("%s", qPrintable(QStringLiteral("generic %1, chosen %2")
                                   .arg(report.value(QStringLiteral("generic")),
                                        report.value(QStringLiteral("application")))));

        QCOMPARE(report.value(QStringLiteral("generic")), generic);
        QCOMPARE(report.value(QStringLiteral("application")), chosen);
        // Probe writes the bool through arg, which gives "1" or "0", so a proportional face is
        // expected to report "0".
        QCOMPARE(report.value(QStringLiteral("applicationFixedPitch")), QString::number(!proportional));
        QCOMPARE(report.value(QStringLiteral("box")), chosen);
        QCOMPARE(report.value(QStringLiteral("boxFixedPitch")), QString::number(!proportional));
        // Every row expects DejaVu Sans once it has been added, whatever was installed at the
        // start.
        QCOMPARE(report.value(QStringLiteral("Small Fonts after DejaVu Sans")),
                 QStringLiteral("DejaVu Sans"));
        QCOMPARE(report.value(QStringLiteral("missingLetters")), QString());
        QCOMPARE(report.value(QStringLiteral("Small Fonts")), smallFonts);
    }
};

int main(int argc, char *argv[])
{
    // Built before the probe check, so the child's Probe runs under the same set-up as the
    // program.
    TApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ProbeVariable))
        return Probe();
    TestFontMap test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tfontmap.moc"
