#include "platform/Tfontconfiguration.h"
#include "tests/support/Testfontconfig.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>

// The configuration loaded ahead must choose every face as fontconfig's own start would. fontconfig starts
// once per process, so each start is made in a run of this program of its own (the probe), which reports the
// faces it sees and the faces it resolves, by name and by alias.

namespace {

const char ProbeVariable[] = "VEXILO_FONTCONFIG_PROBE";

int Probe(bool ahead)
{
    const bool loaded = ahead && TFontConfiguration::Load();
    int argc = 1;
    char name[] = "probe";
    char *argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    QStringList report{QStringLiteral("loaded=%1").arg(loaded),
                       QStringLiteral("families=") + QFontDatabase::families().join(QLatin1Char(','))};
    // Names fontconfig's rules resolve (metric aliases, generic families) beside installed ones.
    for (const char *family : {"Arial", "Times New Roman", "Courier New", "sans-serif", "serif", "monospace",
                               "Liberation Sans", "DejaVu Sans", "No Such Face"}) {
        QFont font(QString::fromLatin1(family), 11);
        report << QString::fromLatin1(family) + QLatin1Char('=') + QFontInfo(font).family();
        font.setBold(true);
        report << QString::fromLatin1(family) + QStringLiteral(" bold=") + QFontInfo(font).styleName();
    }
    std::fputs(report.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}

QMap<QString, QString> RunProbe(const QString &mode, const QString &configFile)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (configFile.isEmpty())
        environment.remove(QStringLiteral("FONTCONFIG_FILE"));
    else
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), configFile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QLatin1String(ProbeVariable), mode);
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {});
    QMap<QString, QString> report;
    // A hang guard: a probe takes well under a second.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return report;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n')))
        report.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return report;
}

} // namespace

class TestTFontConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void sameFaces_data()
    {
        QTest::addColumn<QString>(
            "fonts"); // a fontconfig file's contents past its font folder; "" the system's
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the system's configuration") << QString() << true;
        QTest::newRow("a folder of Liberation faces under the system's rules")
            << QStringLiteral("rules") << true;
        // No cache folder: fontconfig's own start adds its fallbacks, so the configuration is left to it.
        QTest::newRow("no cache folder") << QStringLiteral("no cache") << false;
    }
    void sameFaces()
    {
        QFETCH(QString, fonts);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString config;
        if (fonts == QLatin1String("rules")) {
            config = dir.filePath(QStringLiteral("fonts.conf"));
            QVERIFY(WriteFontConfig(config, {QStringLiteral("/usr/share/fonts/truetype/liberation")}));
        } else if (fonts == QLatin1String("no cache")) {
            config = dir.filePath(QStringLiteral("fonts.conf"));
            QFile file(config);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                       "  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
                       "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n");
        }
        const QMap<QString, QString> own = RunProbe(QStringLiteral("own"), config);
        const QMap<QString, QString> ahead = RunProbe(QStringLiteral("ahead"), config);
        QVERIFY(!own.isEmpty());
        QVERIFY(!ahead.isEmpty());
        QCOMPARE(ahead.value(QStringLiteral("loaded")), QString::number(loaded));
        QVERIFY(!ahead.value(QStringLiteral("families")).isEmpty());
        for (auto line = own.cbegin(); line != own.cend(); ++line) {
            if (line.key() != QLatin1String("loaded"))
                QCOMPARE(ahead.value(line.key()), line.value());
        }
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ProbeVariable))
        return Probe(qgetenv(ProbeVariable) == "ahead");
    QCoreApplication application(argc, argv);
    TestTFontConfiguration test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tfontconfiguration.moc"
