/*
 * Drives the database settings dialog through its generated form: Form() gives the widgets,
 * Options() reads the current choice, TestConnection() tries it and Password() returns what was
 * entered for this run. Each test first stores known options under DatabaseKey, because the dialog
 * loads them when constructed, then reads them back to see whether anything was saved. A
 * TScriptedDialogs made before the dialog answers file and password prompts from queued answers
 * and records each prompt and message box, so no modal window waits for a user. All tests share
 * one scratch folder for the SQLite files they create.
 */
#include "app/Tdatabasedialog.h"
#include "book/Tbookdatabase.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testdatabase.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Tdatabasedialog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The database dialog driven as the user drives it: the fields it shows and enables, the file picked through
// the dialogs seam, the connection tried, and the options stored only when the user says OK.

namespace {

// Types text into widget a key at a time, as the keyboard would; QTest::keyClicks takes ASCII only.
void Type(QWidget *widget, const QString &text)
{
    // Each character goes out as its own key event carrying the letter as text, so Cyrillic
    // letters arrive as the keyboard would send them.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

TDatabaseOptions StoredOptions()
{
    // Reads from the same key that Store writes and the dialog saves to, which makes it the way to
    // see what OK stored.
    return TDatabaseOptions(TDatabaseOptions::DatabaseKey());
}

void Store(const TDatabaseOptions &values)
{
    TDatabaseOptions options = values;
    // The key is set here, so any options passed in land where the dialog looks for them.
    options.Key = TDatabaseOptions::DatabaseKey();
    QVERIFY(options.Save());
}

TDatabaseOptions OfficeOptions()
{
    // A complete PostgreSQL set with a non-default port; File is left empty, as a server setup has
    // no file.
    TDatabaseOptions options;
    options.Engine = TDatabaseOptions::TEngine::PostgreSQL;
    options.Host = QStringLiteral("buh-server");
    options.Port = 5433;
    options.DatabaseName = QStringLiteral("vexilo");
    options.UserName = QStringLiteral("ivanova");
    return options;
}

} // namespace

class TestTDatabaseDialog : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot and removed together with the test object.
    QTemporaryDir FFolder;

private slots:
    void initTestCase() { QVERIFY(FFolder.isValid()); }

    void showsStoredOptions()
    {
        // Stored before the dialog exists, since the dialog reads the options only while it is
        // being constructed.
        Store(OfficeOptions());
        TDatabaseDialog dialog;
        const Ui::TDatabaseDialog &form = dialog.Form();
        QVERIFY(form.RadioPostgres->isChecked());
        QVERIFY(!form.RadioSqlite->isChecked());
        QCOMPARE(form.EditHost->text(), QStringLiteral("buh-server"));
        QCOMPARE(form.SpinPort->value(), 5433);
        QCOMPARE(form.EditDatabase->text(), QStringLiteral("vexilo"));
        QCOMPARE(form.EditUser->text(), QStringLiteral("ivanova"));
        // The default file shows as a hint, not as a value that would be stored.
        QVERIFY(form.EditFile->text().isEmpty());
        // Separators are normalised because the hint shows the path in native form.
        QCOMPARE(QDir::fromNativeSeparators(form.EditFile->placeholderText()), TBookDatabase::DefaultFile());
        QVERIFY(form.LabelPassword->text().contains(QStringLiteral("Пароль не сохраняется")));
    }

    void engineEnablesItsFields()
    {
        // Default options come up as SQLite, which the first check below relies on.
        Store(TDatabaseOptions());
        TDatabaseDialog dialog;
        const Ui::TDatabaseDialog &form = dialog.Form();
        const QList<QWidget *> fileWidgets = {form.EditFile, form.BtnBrowse};
        const QList<QWidget *> serverWidgets = {form.EditHost, form.SpinPort, form.EditDatabase,
                                                form.EditUser};
        // File widgets must be enabled only for SQLite and server widgets only for PostgreSQL;
        // both sets are checked each time, so one wrongly left enabled is caught.
        auto check = [&](bool postgres) {
            for (QWidget *widget : fileWidgets)
                QCOMPARE(widget->isEnabled(), !postgres);
            for (QWidget *widget : serverWidgets)
                QCOMPARE(widget->isEnabled(), postgres);
        };
        QVERIFY(form.RadioSqlite->isChecked());
        check(false);
        form.RadioPostgres->click();
        check(true);
        // Options() follows the radio button at once, without any OK.
        QCOMPARE(dialog.Options().Engine, TDatabaseOptions::TEngine::PostgreSQL);
        form.RadioSqlite->click();
        check(false);
        QCOMPARE(dialog.Options().Engine, TDatabaseOptions::TEngine::SQLite);
    }

    void savesOnlyOnOk_data()
    {
        // "how" names the way the dialog is closed; "saved" says whether the office options must
        // then be stored.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("saved");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Enter in a field") << "enter" << true;
        QTest::newRow("Отмена") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
    }

    void savesOnlyOnOk()
    {
        QFETCH(QString, how);
        QFETCH(bool, saved);
        Store(TDatabaseOptions());
        TDatabaseDialog dialog;
        // The dialog is shown and exposed so that mouse clicks, Enter and Escape reach a real
        // window with a default button.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Ui::TDatabaseDialog &form = dialog.Form();
        form.RadioPostgres->click();
        form.EditHost->setText(QStringLiteral("buh-server"));
        form.SpinPort->setValue(5433);
        form.EditDatabase->setText(QStringLiteral("vexilo"));
        Type(form.EditUser, QStringLiteral("ivanova"));
        if (how == "ok")
            QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        else if (how == "enter")
            QTest::keyClick(form.EditUser, Qt::Key_Return);
        else if (how == "cancel")
            QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
        else
            QTest::keyClick(form.EditUser, Qt::Key_Escape);
        // Enter presses the default button as a click the user sees, a moment later.
        QTRY_VERIFY(!dialog.isVisible());
        // Accepted on OK or Enter, rejected on Отмена or Escape.
        QCOMPARE(dialog.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));

        const TDatabaseOptions stored = StoredOptions();
        // On a rejection the store must still hold the defaults written at the start; the password
        // is not among the compared fields.
        const TDatabaseOptions expected = saved ? OfficeOptions() : TDatabaseOptions();
        QCOMPARE(stored.Engine, expected.Engine);
        QCOMPARE(stored.Host, expected.Host);
        QCOMPARE(stored.Port, expected.Port);
        QCOMPARE(stored.DatabaseName, expected.DatabaseName);
        QCOMPARE(stored.UserName, expected.UserName);
    }

    void browsePicksTheFile()
    {
        Store(TDatabaseOptions());
        TScriptedDialogs dialogs;
        TDatabaseDialog dialog;
        const QString chosen = FFolder.filePath(QStringLiteral("общая/book.sqlite"));
        // Two answers queued in order: the first browse picks this path, the second is cancelled.
        dialogs.AnswerSave(chosen);
        dialogs.AnswerSave(std::nullopt);
        dialog.Form().BtnBrowse->click();
        // One click, one save prompt.
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::SaveFile).size(), 1);
        // Nothing typed yet: the dialog starts from the default file.
        QCOMPARE(QDir::fromNativeSeparators(dialogs.Calls(TDialogCall::TKind::SaveFile).first().FileName),
                 TBookDatabase::DefaultFile());
        // The picked path becomes the dialog's file at once.
        QCOMPARE(dialog.Options().File, chosen);
        // A cancelled pick keeps the file, and starts from it.
        dialog.Form().BtnBrowse->click();
        QCOMPARE(QDir::fromNativeSeparators(dialogs.Calls(TDialogCall::TKind::SaveFile).last().FileName),
                 chosen);
        QCOMPARE(dialog.Options().File, chosen);
        dialog.Form().BtnOk->click();
        // OK stores the picked file and keeps the SQLite engine.
        QCOMPARE(StoredOptions().File, chosen);
        QCOMPARE(StoredOptions().Engine, TDatabaseOptions::TEngine::SQLite);
    }

    void testConnectionOnAFile()
    {
        Store(TDatabaseOptions());
        TScriptedDialogs dialogs;
        TDatabaseDialog dialog;
        const QString file = FFolder.filePath(QStringLiteral("проверка.sqlite"));
        // The path is entered with native separators, as a user would type it.
        dialog.Form().EditFile->setText(QDir::toNativeSeparators(file));
        // Trying a SQLite file creates it, as the check below shows, and needs no password prompt.
        QVERIFY(dialog.TestConnection());
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        const TDialogCall box = dialogs.MessageBoxes().first();
        QCOMPARE(box.Icon, TMsgIcon::Information);
        QVERIFY2(box.Text.startsWith(QStringLiteral("Подключение установлено")), qPrintable(box.Text));
        QVERIFY(QFile::exists(file));
        QVERIFY(dialogs.Calls(TDialogCall::TKind::Password).isEmpty());
        // Trying is not choosing: the options are stored on OK only.
        QVERIFY(StoredOptions().File.isEmpty());
    }

    void testConnectionAsksThePassword_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("a wrong one, then the right one") << false;
        QTest::newRow("cancelled") << true;
    }

    void testConnectionAsksThePassword()
    {
        QFETCH(bool, cancelled);
        SKIP_WITHOUT_POSTGRESQL(TDatabaseOptions::TEngine::PostgreSQL);
        Store(TDatabaseOptions());
        // A server account that needs a password; its options supply host, database and user.
        TTestDatabase fixture(TDatabaseOptions::TEngine::PostgreSQL, TestDatabase::PasswordUser);
        TScriptedDialogs dialogs;
        TDatabaseDialog dialog;
        const Ui::TDatabaseDialog &form = dialog.Form();
        form.RadioPostgres->click();
        form.EditHost->setText(fixture.Options.Host);
        form.EditDatabase->setText(fixture.Options.DatabaseName);
        form.EditUser->setText(fixture.Options.UserName);
        if (cancelled) {
            // An empty answer stands for cancelling the password prompt.
            dialogs.AnswerPassword(std::nullopt);
        } else {
            // The first answer is wrong, so the dialog asks again with a text that starts with the
            // reason, then succeeds with the second.
            dialogs.AnswerPassword(QStringLiteral("not-the-password"));
            dialogs.AnswerPassword(TestDatabase::Password);
        }
        QCOMPARE(dialog.TestConnection(), !cancelled);
        const QList<TDialogCall> asked = dialogs.Calls(TDialogCall::TKind::Password);
        // One prompt when cancelled, two when a wrong password is followed by the right one.
        QCOMPARE(asked.size(), cancelled ? 1 : 2);
        // The prompt names the account between guillemets.
        QVERIFY2(asked.first().Text.contains(QStringLiteral("«vexilo_pw»")), qPrintable(asked.first().Text));
        if (cancelled) {
            QVERIFY(dialogs.MessageBoxes().isEmpty());
            // Cancelling shows no message box and keeps no password.
            QVERIFY(dialog.Password().isEmpty());
            return;
        }
        QVERIFY2(asked.last().Text.startsWith(QStringLiteral("Пароль не подошел")),
                 qPrintable(asked.last().Text));
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Information);
        // Kept for this run, never stored.
        QCOMPARE(dialog.Password(), TestDatabase::Password);
        form.BtnOk->click();
        // The raw store file is searched after OK, so the password must not appear anywhere in it,
        // not just in the option fields.
        QFile store(TRegistry::StoreFileName());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(!store.readAll().contains(TestDatabase::Password.toLatin1()));
    }

    void testConnectionFails_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("no server at the socket folder") << true;
        QTest::newRow("a file under a file") << false;
    }

    void testConnectionFails()
    {
        QFETCH(bool, postgres);
        Store(TDatabaseOptions());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TScriptedDialogs dialogs;
        TDatabaseDialog dialog;
        const Ui::TDatabaseDialog &form = dialog.Form();
        if (postgres) {
            // A socket folder where no server listens: refused at once, whatever the machine runs.
            form.RadioPostgres->click();
            // A folder path as host is taken as a socket folder.
            form.EditHost->setText(folder.path());
            form.EditDatabase->setText(QStringLiteral("vexilo"));
            form.EditUser->setText(QStringLiteral("ivanova"));
        } else {
            // A plain file where a folder should be, so the database file under it cannot be
            // created.
            QFile blocker(folder.filePath(QStringLiteral("file")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            form.EditFile->setText(folder.filePath(QStringLiteral("file/book.sqlite")));
        }
        // Failure returns false and shows exactly one error box, with no password prompt.
        QVERIFY(!dialog.TestConnection());
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        const TDialogCall box = dialogs.MessageBoxes().first();
        QCOMPARE(box.Icon, TMsgIcon::Error);
        QVERIFY2(box.Text.startsWith(QStringLiteral("Подключиться не удалось.")), qPrintable(box.Text));
        // The reason follows.
        QVERIFY2(box.Text.size() > QStringLiteral("Подключиться не удалось.\n\n").size(),
                 qPrintable(box.Text));
        QVERIFY(dialogs.Calls(TDialogCall::TKind::Password).isEmpty());
        // The dialog stays as it was, to be corrected.
        QVERIFY(form.RadioPostgres->isChecked() == postgres);
        // A failed attempt stores nothing: the defaults written at the start, with SQLite, remain.
        QCOMPARE(StoredOptions().Engine, TDatabaseOptions::TEngine::SQLite);
    }
};

VEXILO_WINDOW_TEST_MAIN(TestTDatabaseDialog)
#include "tst_tdatabasedialog.moc"
