/*
 * Tests that failures thrown from an event handler reach the user as error message boxes while the
 * program keeps running, that Qt's standard buttons and dialogs come up in Russian, and that
 * TScriptedDialogs stands in for TDialogs::Instance, answers from a script and records each call.
 * TScriptedDialogs is constructed before anything that would show a dialog, so boxes are recorded
 * rather than shown. main builds the TApplication before running the slots, because all three
 * tests depend on the set-up it does.
 */
#include "platform/Exception.h"
#include "platform/Tapplication.h"
#include "platform/Tscripteddialogs.h"

#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

namespace {

// A button whose click handler fails in the way the row asks.
class TFailingButton : public QPushButton
{
public:
    // FKind picks how a press fails: 0 throws Exception, 1 throws std::runtime_error, 2 throws an
    // int, and any other value acts as a plain button.
    explicit TFailingButton(int kind) : FKind(kind) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Counted before the switch, so a press is counted even when its handler throws.
        ++Presses;
        switch (FKind) {
        case 0:
            throw Exception(QStringLiteral("Ошибка чтения «файла»"));
        case 1:
            throw std::runtime_error("disk on fire");
        case 2:
            throw 42;
        default:
            QPushButton::mousePressEvent(event);
        }
    }

public:
    int Presses = 0;

private:
    int FKind;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void EscapingFailureIsShownAndLifeGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("our exception") << 0 << QStringLiteral("Ошибка чтения «файла»");
        QTest::newRow("standard exception") << 1 << QStringLiteral("disk on fire");
        // A thrown int carries no text, so this row expects the generic message.
        QTest::newRow("anything else") << 2 << QStringLiteral("Неизвестная ошибка.");
    }

    void EscapingFailureIsShownAndLifeGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The boxes' caption is expected to be this title.
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        TScriptedDialogs dialogs;
        TFailingButton button(kind);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        // Two clicks: the second shows that events still arrive after the first failure, and each
        // failure is expected to give a box of its own, hence two boxes.
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);

        QCOMPARE(button.Presses, 2);
        const auto boxes = dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].Text, message);
        QCOMPARE(boxes[0].Caption, QStringLiteral("Vexilo"));
        QCOMPARE(boxes[0].Icon, TMsgIcon::Error);
        QCOMPARE(boxes[0].Buttons, TMsgButtons(TMsgButton::Ok));
    }

    // Qt's standard buttons and dialogs read in Russian.
    void QtSpeaksRussian()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // '&' is removed because button texts may carry a shortcut marker.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
        QPrintPreviewDialog preview;
        // The title must equal Qt's translation and also differ from the English text, so the
        // check fails if no translation was loaded.
        QCOMPARE(preview.windowTitle(), QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"));
        QVERIFY(preview.windowTitle() != QStringLiteral("Print Preview"));
    }

    void ScriptedDialogsAnswerAndRecord()
    {
        TScriptedDialogs dialogs;
        QCOMPARE(&TDialogs::Instance(), &dialogs);
        // Answers are queued ahead of the calls they reply to.
        dialogs.AnswerMessage(TMsgButton::No);
        dialogs.AnswerSave(QStringLiteral("/tmp/a.vxl"));
        QCOMPARE(TDialogs::Instance().MessageBox(nullptr, QStringLiteral("t"), QStringLiteral("c"),
                                                 TMsgIcon::Warning, TMsgButton::Yes | TMsgButton::No),
                 TMsgButton::No);
        // Unscripted: the first button, and a cancelled dialog.
        QCOMPARE(TDialogs::Instance().MessageBox(nullptr, QString(), QString(), TMsgIcon::Question,
                                                 TMsgButton::Yes | TMsgButton::No),
                 TMsgButton::Yes);
        QCOMPARE(TDialogs::Instance().SaveFileName(nullptr, QString(), QStringLiteral("x"),
                                                   QStringLiteral("f"), QStringLiteral("vxl")),
                 std::optional<QString>(QStringLiteral("/tmp/a.vxl")));
        QCOMPARE(TDialogs::Instance().OpenFileName(nullptr, QString(), QString(), QString()), std::nullopt);
        // Two message boxes, one save and one open make four.
        QCOMPARE(dialogs.Calls().size(), 4);
        // Calls filtered by kind keep their arguments, here the default extension passed to
        // SaveFileName.
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::SaveFile).first().DefaultExtension, QStringLiteral("vxl"));
        {
            TScriptedDialogs inner;
            QCOMPARE(&TDialogs::Instance(), &inner);
        }
        // After the inner one is destroyed, Instance is expected not to be any TScriptedDialogs,
        // even though the one made at the start of this slot is still in scope.
        QVERIFY(dynamic_cast<TScriptedDialogs *>(&TDialogs::Instance()) == nullptr);
    }
};

int main(int argc, char *argv[])
{
    // Built here instead of by QTEST_MAIN, so the tests run under the program's own application
    // object.
    TApplication application(argc, argv);
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tapplication.moc"
