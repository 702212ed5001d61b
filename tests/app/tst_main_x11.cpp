// The program started as the desktop starts it, `vexilo FILE`, its windows read off the X display this test
// runs under (see tests/CMakeLists.txt).
#include "platform/Tcodepage.h"
#include "settings/Tregistrycounter.h"
#include "tests/support/Testfiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The windows on the screen, by caption: without a window manager they are the root window's children.
QMap<QString, QString> ShownWindows()
{
    QMap<QString, QString> windows;
    static const QRegularExpression line(QStringLiteral(R"re(^\s+(0x[0-9a-f]+) "(.*)": \()re"));
    const QString tree =
        Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (tree.startsWith(QLatin1Char('<')))
        windows.insert(tree, QString());
    for (const QString &text : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            windows.insert(match.captured(2), match.captured(1));
    }
    return windows;
}

QString Property(const QString &window, const QString &name)
{
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name}).trimmed();
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display: run through ctest, which starts one");
        for (const char *tool : {"xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL("xwininfo and xprop are not installed: scripts/test installs x11-utils");
        // A start after the first: the site reminder does not come up before the window.
        qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toUtf8());
        TRegistryCounter(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), 70).Increment();
    }

    void OpensTheNamedDocument_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: the path does not exist
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("a document")
            << TCodePage::Encode(
                   QStringLiteral("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n0=15\r\n"))
            << QStringList{"Поручение 15.vxl - Vexilo"};
        QTest::newRow("missing") << QByteArray()
                                 << QStringList{"Без имени - Vexilo", "Vexilo - Неправильный формат файла!"};
        QTest::newRow("an older document asks first")
            << QByteArray("[ID]\r\nID=Vexilo\r\n[Values]\r\n0=9\r\n")
            << QStringList{"Без имени - Vexilo", "Vexilo - Выполнить преобразование?"};
    }

    // The window comes up with the document, or untitled under the message Open would give; every window
    // wears the program's icon and the class its menu entry names.
    void OpensTheNamedDocument()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, windows);
        const QString path = FDir.filePath(QStringLiteral("Поручение 15.vxl"));
        QFile::remove(path);
        if (!file.isEmpty())
            WriteAll(path, file);

        QProcess vexilo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), FDir.path());
        // The documents here are written with a decimal comma.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        vexilo.setProcessEnvironment(environment);
        vexilo.setWorkingDirectory(FDir.path());
        // A relative name, as a shell in the document's folder gives it.
        vexilo.start(QStringLiteral(VEXILO_EXECUTABLE), {QStringLiteral("Поручение 15.vxl")});
        QVERIFY(vexilo.waitForStarted());
        const auto stop = qScopeGuard([&vexilo] {
            vexilo.kill();
            vexilo.waitForFinished();
        });

        // Each look runs xwininfo: the wait is measured by the clock, not by the looks.
        QMap<QString, QString> shown;
        const auto allShown = [&] {
            shown = ShownWindows();
            return std::all_of(windows.begin(), windows.end(),
                               [&shown](const QString &caption) { return shown.contains(caption); });
        };
        const QDeadlineTimer deadline(60000);
        while (!allShown() && !deadline.hasExpired())
            QTest::qWait(100);
        QVERIFY2(allShown(), qPrintable(QStringLiteral("shown: %1; the program %2: %3")
                                            .arg(QStringList(shown.keys()).join(QStringLiteral(" | ")),
                                                 vexilo.state() == QProcess::Running
                                                     ? QStringLiteral("runs")
                                                     : QStringLiteral("ended with %1").arg(vexilo.exitCode()),
                                                 QString::fromLocal8Bit(vexilo.readAllStandardError()))));
        QCOMPARE(vexilo.state(), QProcess::Running);
        for (const QString &caption : windows) {
            const QString icon = Property(shown.value(caption), QStringLiteral("_NET_WM_ICON"));
            QVERIFY2(icon.startsWith(QLatin1String("_NET_WM_ICON(CARDINAL)")), qPrintable(caption + icon));
        }
        // StartupWMClass in desktop/org.example.Vexilo.desktop.
        QCOMPARE(Property(shown.value(windows.first()), QStringLiteral("WM_CLASS")),
                 QStringLiteral(R"(WM_CLASS(STRING) = "vexilo", "vexilo")"));
    }
};

QTEST_GUILESS_MAIN(TestStart)
#include "tst_main_x11.moc"
