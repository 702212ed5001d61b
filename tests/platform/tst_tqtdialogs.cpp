#include "platform/Tapplication.h"
#include "platform/Tfontmap.h"
#include "platform/Tqtdialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Qt's real dialogs behind the seam, answered from a timer inside their own event loop.
class TestQtDialogs : public QObject
{
    Q_OBJECT

private:
    // Runs answer on the modal dialog of type T once it is up.
    template <typename T> static void WhenShown(const std::function<void(T *)> &answer)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, answer, tries] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            // A hang guard: the dialog is up within milliseconds.
            if (!dialog && ++*tries < 3000)
                return;
            timer->stop();
            timer->deleteLater();
            if (dialog)
                answer(dialog);
        });
        timer->start();
    }

private slots:
    void FontDialogOpensOnTheStyleAndColourItIsGiven_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("color");
        QTest::newRow("regular, black") << false << false << QColor(Qt::black);
        QTest::newRow("bold, red") << true << false << QColor(255, 0, 0);
        QTest::newRow("italic, navy") << false << true << QColor(0, 0, 128);
        QTest::newRow("bold italic, a colour not on the list") << true << true << QColor(1, 2, 3);
    }

    // OK without a change gives back what the dialog was opened on.
    void FontDialogOpensOnTheStyleAndColourItIsGiven()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, color);
        QFont initial(TFontMap::MapFamily(QStringLiteral("Arial")));
        initial.setPointSize(11);
        initial.setBold(bold);
        initial.setItalic(italic);
        bool shown = false;
        WhenShown<QFontDialog>([&](QFontDialog *dialog) {
            shown = true;
            dialog->accept();
        });
        TQtDialogs dialogs;
        const std::optional<TFontChoice> chosen = dialogs.FontDialog(nullptr, initial, color);
        QVERIFY(shown);
        QVERIFY(chosen);
        QCOMPARE(chosen->Font.family(), initial.family());
        QCOMPARE(chosen->Font.pointSize(), 11);
        QCOMPARE(chosen->Font.bold(), bold);
        QCOMPARE(chosen->Font.italic(), italic);
        QVERIFY(chosen->Font.styleName().isEmpty());
        QCOMPARE(chosen->Color, color);
    }

    void FontDialogColourChoiceAndCancel()
    {
        WhenShown<QFontDialog>([](QFontDialog *dialog) {
            auto *colors = dialog->findChild<QComboBox *>(QStringLiteral("FontColor"));
            QVERIFY(colors);
            colors->setCurrentIndex(colors->findText(QStringLiteral("Красный")));
            dialog->accept();
        });
        TQtDialogs dialogs;
        const std::optional<TFontChoice> red = dialogs.FontDialog(nullptr, QFont(), QColor(Qt::black));
        QVERIFY(red);
        QCOMPARE(red->Color, QColor(255, 0, 0));

        WhenShown<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
        QCOMPARE(dialogs.FontDialog(nullptr, QFont(), QColor(Qt::black)).has_value(), false);
    }

    // The order is one page of a set size: the dialog offers no page range, current page or selection, not
    // even behind its "Options" button, where Qt's own dialog shows a range whatever its options say.
    void PrintDialogOffersPrinterCopiesAndFile()
    {
        QPrinter printer;
        QAbstractPrintDialog::PrintDialogOptions options;
        QStringList shown;
        int found = 0;
        WhenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            options = dialog->options();
            for (const char *name : {"printAll", "printRange", "pagesRadioButton", "printCurrentPage",
                                     "printSelection", "from", "to", "pagesLineEdit"}) {
                auto *widget = dialog->findChild<QWidget *>(QLatin1String(name));
                if (!widget)
                    continue;
                ++found;
                // Shown once the options are unfolded: nothing hidden between it and the options' page.
                bool visible = true;
                for (QWidget *w = widget; w && w->objectName() != QLatin1String("QPrintSettingsOutput");
                     w = w->parentWidget())
                    visible = visible && !w->isHidden();
                if (visible)
                    shown << QLatin1String(name);
            }
            dialog->reject();
        });
        TQtDialogs dialogs;
        QCOMPARE(dialogs.PrintDialog(nullptr, printer), std::nullopt);
        QCOMPARE(options, QAbstractPrintDialog::PrintDialogOptions(QAbstractPrintDialog::PrintToFile));
        // The range's controls are Qt's: were they renamed, this test would see none and must say so.
        QVERIFY(found > 0);
        QCOMPARE(shown, QStringList());
    }

    void PasswordBoxHidesWhatIsTyped_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK gives the text") << true;
        QTest::newRow("Отмена gives nothing") << false;
    }

    void PasswordBoxHidesWhatIsTyped()
    {
        QFETCH(bool, accept);
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString caption;
        QStringList buttons;
        WhenShown<QInputDialog>([&](QInputDialog *dialog) {
            caption = dialog->windowTitle();
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit);
            echo = edit->echoMode();
            edit->insert(QStringLiteral("пароль 1"));
            for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
                buttons << button->text();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        TQtDialogs dialogs;
        const std::optional<QString> password =
            dialogs.Password(nullptr, QStringLiteral("Подключение"), QStringLiteral("Пароль:"));
        QCOMPARE(caption, QStringLiteral("Подключение"));
        QCOMPARE(echo, QLineEdit::Password);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
        QCOMPARE(password, accept ? std::optional<QString>(QStringLiteral("пароль 1")) : std::nullopt);
    }

    void ExecRunsTheDialogModally()
    {
        QDialog dialog;
        bool wasModal = false;
        WhenShown<QDialog>([&](QDialog *shown) {
            wasModal = shown == &dialog;
            shown->accept();
        });
        TQtDialogs dialogs;
        QCOMPARE(dialogs.Exec(dialog), int(QDialog::Accepted));
        QVERIFY(wasModal);
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestQtDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tqtdialogs.moc"
