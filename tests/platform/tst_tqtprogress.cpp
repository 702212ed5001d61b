// Qt's progress box of a long task run in the window's thread: hidden for a short task, shown once the
// task lasts, a cancel heard at the next step, and the windows served at every step.
#include "platform/Tqtprogress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestQtProgress : public QObject
{
    Q_OBJECT

private slots:
    void hiddenThenShownThenCancelled()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TQtProgress progress(&window, QStringLiteral("Vexilo - Обмен с 1С"), QStringLiteral("Чтение файла"));
        QVERIFY(progress.Step(10, 100));
        QVERIFY(!progress.Dialog()->isVisible());

        QTest::qWait(TQtProgress::ShowAfterMs + 100);
        // Whatever is due runs inside a step: the window is never frozen.
        bool served = false;
        QTimer::singleShot(0, &window, [&served] { served = true; });
        QVERIFY(progress.Step(50, 100));
        QVERIFY(served);
        QVERIFY(progress.Dialog()->isVisible());
        QCOMPARE(progress.Dialog()->windowTitle(), QStringLiteral("Vexilo - Обмен с 1С"));
        QCOMPARE(progress.Dialog()->labelText(), QStringLiteral("Чтение файла"));
        QCOMPARE(progress.Dialog()->value(), 500);
        QPushButton *cancel = progress.Dialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));

        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!progress.Step(60, 100));
    }

    // Sizes past what an int holds still make a bar.
    void largeTotals()
    {
        TQtProgress progress(nullptr, QString(), QString());
        const qint64 total = qint64(6) * 1024 * 1024 * 1024;
        QVERIFY(progress.Step(total / 4, total));
        QCOMPARE(progress.Dialog()->value(), 250);
        QVERIFY(progress.Step(total, total));
        QCOMPARE(progress.Dialog()->value(), 1000);
    }
};

QTEST_MAIN(TestQtProgress)
#include "tst_tqtprogress.moc"
