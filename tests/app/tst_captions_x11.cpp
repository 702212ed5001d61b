// Captions as the X display gets them (this program runs under its own Xvfb, see tests/CMakeLists.txt): the
// window system plugin must not add anything to what the windows set.
#include "app/Aboutformunit.h"
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "ui_Blank_main.h"

#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QtTest>

namespace {

// The caption of a shown window as the display holds it.
QString DisplayedCaption(QWidget *window)
{
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(30000) || xprop.exitCode() != 0)
        return QStringLiteral("<xprop failed: %1>").arg(QString::fromLocal8Bit(xprop.readAllStandardError()));
    // _NET_WM_NAME(UTF8_STRING) = "caption"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    return open < 0 ? line : line.mid(open + 1).chopped(1);
}

} // namespace

class TestDisplayedCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display: run through ctest, which starts one");
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QFAIL("xprop is not installed: scripts/test installs x11-utils");
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void CaptionsStandAsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("main window") << "window"
                                     << "Без имени - Vexilo";
        QTest::newRow("warning box") << "box"
                                     << "Vexilo - Поле должно состоять из девяти цифр.";
        QTest::newRow("about box") << "about"
                                   << "О программе";
        QTest::newRow("print preview") << "preview"
                                       << "Платежное поручение № 15";
    }

    void CaptionsStandAsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        std::unique_ptr<QWidget> window;
        if (kind == QLatin1String("window")) {
            TScriptedDialogs dialogs;
            auto *form = new TFormVexilo;
            ErrorLog->LogFileName = home.filePath(QStringLiteral("Errors.log"));
            window.reset(form);
        } else if (kind == QLatin1String("about")) {
            window = std::make_unique<TAboutForm>();
        } else if (kind == QLatin1String("box")) {
            window = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, QStringLiteral("текст"));
        } else {
            window = std::make_unique<QPrintPreviewDialog>();
            window->setWindowTitle(caption);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(DisplayedCaption(window.get()), caption);
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestDisplayedCaptions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captions_x11.moc"
