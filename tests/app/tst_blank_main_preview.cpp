/*
 * Runs the print preview command through the main window, with the window's message boxes recorded
 * by scripted dialogs and settings kept in a temporary config home. The preview runs its own event
 * loop, so the click or menu trigger does not return until the preview closes. Each test therefore
 * arms WhenPreviewShows before the click. The timer callback then runs inside that loop, records
 * what it sees into locals and closes the preview, and the assertions run after the click returns.
 * Previews counts the visible preview dialogs, which tells one preview from a nested second one.
 */
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "ui_Blank_main.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QtTest>

#include <functional>

// Print preview as the user meets it: Qt's preview window, maximised and captioned with the order's title,
// while the main window stays usable; the command returns when the preview is closed.
class TestPrintPreview : public QObject
{
    Q_OBJECT

private:
    // Serves as XDG_CONFIG_HOME and holds the error log for the whole run, so settings the window
    // writes never reach the user's own home.
    QTemporaryDir FHome;
    // Created before the window in init and reset after it in cleanup, so the message boxes the
    // window raises are recorded for the checks for the window's whole life.
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TFormVexilo> FWindow;

    const Ui::TFormVexilo &Ui() const { return FWindow->Form(); }

    // Only visible dialogs count: closing hides a preview, and a hidden one must not keep the
    // count up.
    static QList<QPrintPreviewDialog *> Previews()
    {
        QList<QPrintPreviewDialog *> previews;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(widget); preview && preview->isVisible())
                previews << preview;
        }
        return previews;
    }

    // Runs look once a preview is up, from inside the preview's own event loop.
    static void WhenPreviewShows(int count, const std::function<void()> &look)
    {
        // Parentless and on the heap, so it outlives this call and the click that follows; it
        // deletes itself with deleteLater once look has run.
        auto *timer = new QTimer;
        timer->setInterval(10);
        // Shared so that every copy of the lambda reads the one clock started here.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(timer, &QTimer::timeout, [timer, count, look, started] {
            // A hang guard: the preview comes up within milliseconds.
            if (Previews().size() < count && started->elapsed() < 30000)
                return;
            // Stopped before look runs, because look may start a nested preview whose event loop
            // would otherwise keep firing this timer.
            timer->stop();
            timer->deleteLater();
            // After 30 s look runs even with fewer than count previews up, so a preview that never
            // shows fails the checks instead of hanging the click.
            look();
        });
        timer->start();
    }

private slots:
    void initTestCase()
    {
        // Set before any window exists, so the settings the window reads and writes land in the
        // temporary home.
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void init()
    {
        FDialogs = std::make_unique<TScriptedDialogs>();
        FWindow = std::make_unique<TFormVexilo>();
        // Set after the window is built, so each test's error log goes to the temporary home.
        ErrorLog->LogFileName = FHome.filePath(QStringLiteral("Errors.log"));
        FWindow->show();
        // Drops whatever was recorded while the window was built and shown, so each test sees only
        // its own message boxes.
        FDialogs->Clear();
    }

    void cleanup()
    {
        // The window goes first, while the scripted dialogs it may still use exist.
        FWindow.reset();
        FDialogs.reset();
    }

    void PreviewIsCaptionedMaximisedAndLeavesTheWindowUsable_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("number");
        QTest::newRow("tool button") << false << "15";
        // With an empty number the caption is the fixed prefix alone, ending in "№ ".
        QTest::newRow("menu, no number") << true << "";
    }

    void PreviewIsCaptionedMaximisedAndLeavesTheWindowUsable()
    {
        QFETCH(bool, fromMenu);
        QFETCH(QString, number);
        Ui().Edit1->setText(number);
        QString caption;
        bool maximised = false;
        int pages = 0;
        bool windowEnabled = false;
        // Armed before the click: the click blocks in the preview's loop, so anything set up after
        // it would run only once the preview is gone.
        WhenPreviewShows(1, [&] {
            QPrintPreviewDialog *preview = Previews().value(0);
            QVERIFY(preview);
            caption = preview->windowTitle();
            maximised = preview->isMaximized();
            if (auto *pagesView = preview->findChild<QPrintPreviewWidget *>())
                pages = pagesView->pageCount();
            // The window is not blocked: it takes typing while the preview is open.
            windowEnabled = FWindow->isEnabled() && !QApplication::activeModalWidget();
            // Typing into the number field while the preview is open; the check after the click
            // shows that the edit took it.
            Ui().Edit1->setText(QStringLiteral("99"));
            // Closing ends the preview's loop and lets the click below return.
            preview->close();
        });
        if (fromMenu)
            Ui().PrintPreviewMenuItem->trigger();
        else
            Ui().BtnPrintPreview->click();

        // The caption is the prefix plus the field as it was when the command ran, not the 99
        // typed later.
        QCOMPARE(caption, QStringLiteral("Платежное поручение № ") + number);
        QVERIFY(maximised);
        QCOMPARE(pages, 1);
        QVERIFY(windowEnabled);
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("99"));
        QVERIFY(Previews().isEmpty());
        QVERIFY(FDialogs->MessageBoxes().isEmpty());
    }

    void SecondPreviewWhileTheFirstIsOpen()
    {
        Ui().Edit1->setText(QStringLiteral("1"));
        QStringList captions;
        // The outer callback runs inside the first preview's loop and starts a second command from
        // there. The inner one waits for two previews and runs inside the second preview's loop.
        WhenPreviewShows(1, [&] {
            // Changing the number before the second click tells the two captions apart.
            Ui().Edit1->setText(QStringLiteral("2"));
            WhenPreviewShows(2, [&] {
                for (QPrintPreviewDialog *preview : Previews())
                    captions << preview->windowTitle();
                // Closing the first one first: the inner command has not returned yet.
                for (QPrintPreviewDialog *preview : Previews())
                    preview->close();
            });
            Ui().BtnPrintPreview->click();
        });
        // Returns only after both previews are closed and both clicks have unwound.
        Ui().BtnPrintPreview->click();
        // Sorted because the top-level widget list has no set order.
        captions.sort();
        QCOMPARE(captions, QStringList({QStringLiteral("Платежное поручение № 1"),
                                        QStringLiteral("Платежное поручение № 2")}));
        QVERIFY(Previews().isEmpty());
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_blank_main_preview.moc"
