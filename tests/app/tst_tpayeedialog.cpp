/*
 * Each case runs on a new SQLite database. init opens it through TTestDatabase and TBookDatabase,
 * seeds three payees and one payer through TPayeeBook, and keeps the Id of one payee; cleanup
 * closes the database before the fixture that owns it. A case builds TPayeeDialog on that database
 * for one kind and drives its widgets through Form(). It then checks what the dialog shows and,
 * through a fresh TPayeeBook, what the book stores. TScriptedDialogs records message boxes and
 * answers them with AnswerMessage, and hands the party form to AnswerExec's callback when the
 * dialog opens it.
 */
#include "app/Tpartydialog.h"
#include "app/Tpayeedialog.h"
#include "book/Tbookdatabase.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testdatabase.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Tpartydialog.h"
#include "ui_Tpayeedialog.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The book's dialog driven as the user drives it, on a fresh SQLite database per case: typing narrows the
// table, a party is chosen by the button, a double click or Enter, edited through the small form, deleted
// after the question, and a failing database is told without closing the dialog.

namespace {

// Types text into widget a key at a time, as the keyboard would; QTest::keyClicks takes ASCII only.
void Type(QWidget *widget, const QString &text)
{
    // Key_unknown with the letter as the event text lets any character through, Cyrillic included,
    // and each letter is a separate click.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// All seeded parties share the same KPP, bank name and correspondent account; only kind, name, INN
// and account differ. Searching by digits therefore finds one party: "770234" matches only INN
// 7702345672, and "40802" matches only account 40802810300000000003.
TParty Party(TParty::TKind kind, const QString &name, const QString &inn, const QString &account,
             const QString &bik = QStringLiteral("044525225"))
{
    TParty party;
    party.Kind = kind;
    party.Name = name;
    party.Inn = inn;
    party.Kpp = QStringLiteral("770101001");
    party.Account = account;
    party.BankName = QStringLiteral("ПАО Сбербанк");
    party.Bik = bik;
    party.CorrAccount = QStringLiteral("30101810400000000225");
    return party;
}

// The texts of column 0, the name column, from top to bottom. Every row must have an item in that
// column.
QStringList Names(const QTableWidget &table)
{
    QStringList names;
    for (int row = 0; row < table.rowCount(); ++row)
        names.append(table.item(row, 0)->text());
    return names;
}

} // namespace

class TestTPayeeDialog : public QObject
{
    Q_OBJECT

private:
    // Owns the test database whose options open FDatabase. cleanup resets it after FDatabase.
    std::unique_ptr<TTestDatabase> FFixture;
    std::unique_ptr<TBookDatabase> FDatabase;
    // The Id that Save gave the first seeded payee. Cases use it to look that party up after the
    // dialog has changed or deleted it.
    qint64 FRomashka = 0;

    // Creates a new book on each call, so a check reads the stored rows rather than what the
    // dialog holds.
    TPayeeBook Book() { return TPayeeBook(*FDatabase); }

private slots:
    // The payees are saved in this order, but the expected table lists them by name. The first one
    // saved therefore shows third, at row 2 in the cases below.
    void init()
    {
        FFixture = std::make_unique<TTestDatabase>(TDatabaseOptions::TEngine::SQLite);
        FDatabase = std::make_unique<TBookDatabase>(FFixture->Options);
        TPayeeBook book = Book();
        FRomashka = book.Save(Party(TParty::TKind::Payee, QStringLiteral("ООО \"Ромашка\""),
                                    QStringLiteral("7707083893"), QStringLiteral("40702810900000000001")));
        book.Save(Party(TParty::TKind::Payee, QStringLiteral("АО Василек"), QStringLiteral("7702345672"),
                        QStringLiteral("40702810100000000002")));
        book.Save(Party(TParty::TKind::Payee, QStringLiteral("ИП Ёлкин Петр"), QStringLiteral("500100732259"),
                        QStringLiteral("40802810300000000003")));
        book.Save(Party(TParty::TKind::Payer, QStringLiteral("ООО Наша фирма"), QStringLiteral("7801234567"),
                        QStringLiteral("40702810500000000004")));
    }

    void cleanup()
    {
        // The database is reset first and the fixture second, the reverse of the order in which
        // init created them.
        FDatabase.reset();
        FFixture.reset();
    }

    void kindShowsItsParties_data()
    {
        QTest::addColumn<bool>("payer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");
        // Payee mode shows the three payees, and payer mode shows only the one payer.
        QTest::newRow("payees") << false << "Получатели"
                                << QStringList{"АО Василек", "ИП Ёлкин Петр", "ООО \"Ромашка\""};
        QTest::newRow("payers") << true << "Плательщики" << QStringList{"ООО Наша фирма"};
    }

    void kindShowsItsParties()
    {
        QFETCH(bool, payer);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        TPayeeDialog dialog(*FDatabase, payer ? TParty::TKind::Payer : TParty::TKind::Payee);
        QCOMPARE(dialog.objectName(), QStringLiteral("TPayeeDialog"));
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(Names(*dialog.Form().TableParties), names);
        // Every field of the party has its column.
        const QTableWidget &table = *dialog.Form().TableParties;
        // Seven columns, in the same order as the row list below.
        QCOMPARE(table.columnCount(), 7);
        const TParty &first = dialog.Parties().first();
        const QStringList row = {first.Name,     first.Inn, first.Kpp,        first.Account,
                                 first.BankName, first.Bik, first.CorrAccount};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(table.item(0, column)->text(), row.at(column));
        // The first row is current as soon as the dialog opens.
        QCOMPARE(table.currentRow(), 0);
    }

    void typingNarrowsTheTable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Worked example: "ооо" matches regardless of case and still finds one row, because the
        // payer whose name also starts with ООО is not a payee. In the "е for ё" row, a typed е
        // matches the Ё in the name. In the INN and account rows, digits match inside those
        // fields.
        QTest::newRow("start of the name") << "ооо" << QStringList{"ООО \"Ромашка\""};
        QTest::newRow("inside the name") << "ромаш" << QStringList{"ООО \"Ромашка\""};
        QTest::newRow("е for ё") << "ип елкин" << QStringList{"ИП Ёлкин Петр"};
        QTest::newRow("INN") << "770234" << QStringList{"АО Василек"};
        QTest::newRow("account") << "40802" << QStringList{"ИП Ёлкин Петр"};
        QTest::newRow("a payer is not a payee") << "наша" << QStringList{};
        QTest::newRow("nothing") << "Лютик" << QStringList{};
    }

    void typingNarrowsTheTable()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TScriptedDialogs dialogs;
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        Type(dialog.Form().EditSearch, typed);
        QCOMPARE(Names(*dialog.Form().TableParties), names);
        // Choose and Delete are enabled only while at least one row is shown.
        QCOMPARE(dialog.Form().BtnChoose->isEnabled(), !names.isEmpty());
        QCOMPARE(dialog.Form().BtnDelete->isEnabled(), !names.isEmpty());
        // Clearing the line brings every payee back.
        dialog.Form().EditSearch->clear();
        // Clearing the search line brings back all three payees.
        QCOMPARE(dialog.Form().TableParties->rowCount(), 3);
        // Narrowing down to no rows is not an error, so no box appears.
        QVERIFY(dialogs.MessageBoxes().isEmpty());
    }

    void chooseReturnsTheParty_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Выбрать") << "button";
        QTest::newRow("double click") << "double";
        QTest::newRow("Enter in the table") << "enter";
        QTest::newRow("Enter in the search line") << "search";
    }

    void chooseReturnsTheParty()
    {
        QFETCH(QString, how);
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        // The dialog is shown and exposed, because key focus and mouse clicks at cell positions
        // need a visible window.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Ui::TPayeeDialog &form = dialog.Form();
        QTableWidget &table = *form.TableParties;
        // "рома" leaves one row, and Enter in the search line chooses it.
        if (how == "search") {
            Type(form.EditSearch, QStringLiteral("рома"));
            QTest::keyClick(form.EditSearch, Qt::Key_Return);
        } else {
            // The third row by the arrows, as from the search line.
            form.EditSearch->setFocus();
            // The first Down only moves focus from the search line to the table and keeps row 0
            // current. Two more Downs reach row 2, which holds the first saved payee.
            QTest::keyClick(form.EditSearch, Qt::Key_Down);
            QCOMPARE(dialog.focusWidget(), &table);
            QTest::keyClick(&table, Qt::Key_Down);
            QTest::keyClick(&table, Qt::Key_Down);
            QCOMPARE(table.currentRow(), 2);
            if (how == "button") {
                QTest::mouseClick(form.BtnChoose, Qt::LeftButton);
            } else if (how == "double") {
                // A click and then a double click in the second column of row 2. The double click
                // chooses the row under it.
                const QRect cell = table.visualRect(table.model()->index(2, 1));
                QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                QTest::keyClick(&table, Qt::Key_Return);
            }
        }
        // QTRY_VERIFY waits, because the dialog may close only after queued events have run.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Chosen holds the stored party, including its Id and KPP, not only the name shown in the
        // table.
        QVERIFY(dialog.Chosen().has_value());
        QCOMPARE(dialog.Chosen()->Id, FRomashka);
        QCOMPARE(dialog.Chosen()->Name, QStringLiteral("ООО \"Ромашка\""));
        QCOMPARE(dialog.Chosen()->Account, QStringLiteral("40702810900000000001"));
        QCOMPARE(dialog.Chosen()->Kpp, QStringLiteral("770101001"));
    }

    void closeChoosesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Закрыть") << false;
        QTest::newRow("Escape") << true;
    }

    void closeChoosesNothing()
    {
        QFETCH(bool, escape);
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Escape is sent to the table, not to the dialog itself.
        if (escape)
            QTest::keyClick(dialog.Form().TableParties, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.Form().BtnClose, Qt::LeftButton);
        // Closing is immediate here, so there is no wait. Rejected leaves Chosen empty.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.Chosen());
    }

    void editChangesTheBook_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK") << true;
        QTest::newRow("Отмена") << false;
    }

    void editChangesTheBook()
    {
        QFETCH(bool, accepted);
        TScriptedDialogs dialogs;
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        // Narrowing to one row leaves that row current, so Edit opens that party.
        Type(dialog.Form().EditSearch, QStringLiteral("рома"));
        QString shownName;
        // The callback runs when the party form is executed. It reads the name the form was filled
        // with, changes the name and the bank name, then presses OK or Cancel and returns the
        // form's result.
        dialogs.AnswerExec([&](QDialog &shown) {
            auto &form = dynamic_cast<TPartyDialog &>(shown);
            shownName = form.Form().EditName->text();
            form.Form().EditName->setText(QStringLiteral("ООО \"Ромашка-Плюс\""));
            form.Form().EditBankName->setText(QStringLiteral("АО Банк Образец"));
            if (accepted)
                QTest::mouseClick(form.Form().BtnOk, Qt::LeftButton);
            else
                QTest::mouseClick(form.Form().BtnCancel, Qt::LeftButton);
            return form.result();
        });
        QTest::mouseClick(dialog.Form().BtnEdit, Qt::LeftButton);
        // Exactly one modal dialog is opened, and it is the party form.
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::Dialog).size(), 1);
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::Dialog).first().ObjectName,
                 QStringLiteral("TPartyDialog"));
        QCOMPARE(shownName, QStringLiteral("ООО \"Ромашка\""));
        const std::optional<TParty> stored = Book().Find(FRomashka);
        QVERIFY(stored);
        QCOMPARE(stored->Name,
                 accepted ? QStringLiteral("ООО \"Ромашка-Плюс\"") : QStringLiteral("ООО \"Ромашка\""));
        QCOMPARE(stored->BankName,
                 accepted ? QStringLiteral("АО Банк Образец") : QStringLiteral("ПАО Сбербанк"));
        // The INN was not edited, so it stays the same in both rows.
        QCOMPARE(stored->Inn, QStringLiteral("7707083893"));
        // The table shows the book as it is now, the edited party still selected.
        QCOMPARE(dialog.Form().TableParties->item(dialog.Form().TableParties->currentRow(), 0)->text(),
                 stored->Name);
        // No message box appears after OK or after Cancel.
        QVERIFY(dialogs.MessageBoxes().isEmpty());
    }

    void editRefusesAnEmptyName()
    {
        TScriptedDialogs dialogs;
        // Nothing is typed into the search, so the current first row, "АО Василек", is the party
        // edited.
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        // A name made only of spaces counts as empty, so OK leaves the form open. Cancel then
        // closes it, and the callback returns Cancel's result.
        dialogs.AnswerExec([&](QDialog &shown) {
            auto &form = dynamic_cast<TPartyDialog &>(shown);
            form.Form().EditName->setText(QStringLiteral("   "));
            form.Form().BtnOk->click();
            // Still open: the name is asked for.
            const bool open = form.result() != QDialog::Accepted;
            form.Form().BtnCancel->click();
            return open ? form.result() : int(QDialog::Accepted);
        });
        dialog.Form().BtnEdit->click();
        // One warning box asks for the name, and nothing is stored.
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Warning);
        QCOMPARE(Book().Find(dialog.Parties().first().Id)->Name, QStringLiteral("АО Василек"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<TMsgButton>("answer");
        QTest::newRow("yes") << TMsgButton::Yes;
        QTest::newRow("no") << TMsgButton::No;
    }

    void deleteAsksFirst()
    {
        QFETCH(TMsgButton, answer);
        TScriptedDialogs dialogs;
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        QTableWidget &table = *dialog.Form().TableParties;
        // Row 2 holds the first saved payee, as the Id check confirms before anything is deleted.
        table.selectRow(2);
        QCOMPARE(dialog.Parties().at(2).Id, FRomashka);
        // The next question box is answered with this row's button.
        dialogs.AnswerMessage(answer);
        QTest::mouseClick(dialog.Form().BtnDelete, Qt::LeftButton);
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        const TDialogCall box = dialogs.MessageBoxes().first();
        QCOMPARE(box.Icon, TMsgIcon::Question);
        // The question offers Yes and No and names the party in «» quotes.
        QCOMPARE(box.Buttons, TMsgButton::Yes | TMsgButton::No);
        QVERIFY2(box.Text.contains(QStringLiteral("«ООО \"Ромашка\"»")), qPrintable(box.Text));
        const bool deleted = answer == TMsgButton::Yes;
        QCOMPARE(Book().Find(FRomashka).has_value(), !deleted);
        QCOMPARE(Names(table).contains(QStringLiteral("ООО \"Ромашка\"")), !deleted);
        // Worked example: Yes removes the party from the book and from the table, so three rows
        // become two; No keeps all three.
        QCOMPARE(table.rowCount(), deleted ? 2 : 3);
        // The others stay, one of them selected, ready for the next command.
        QCOMPARE(Book().Search(TParty::TKind::Payee, QString()).size(), deleted ? 2 : 3);
        QVERIFY(!table.selectedItems().isEmpty());
    }

    void failureLeavesTheDialogUsable()
    {
        TScriptedDialogs dialogs;
        TPayeeDialog dialog(*FDatabase, TParty::TKind::Payee);
        // Edited into a party that nothing tells apart: the book refuses it.
        dialogs.AnswerExec([&](QDialog &shown) {
            auto &form = dynamic_cast<TPartyDialog &>(shown);
            // With INN, account and BIK cleared, saving fails.
            form.Form().EditInn->clear();
            form.Form().EditAccount->clear();
            form.Form().EditBik->clear();
            form.Form().BtnOk->click();
            return form.result();
        });
        dialog.Form().BtnEdit->click();
        // The refusal shows as one error box, and the dialog stays open.
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Error);
        // Searching with empty text returns every payee. The first one is the party that was
        // edited, and its stored INN is unchanged.
        QCOMPARE(Book().Search(TParty::TKind::Payee, QString()).first().Inn, QStringLiteral("7702345672"));

        // The table gone from under the dialog: the search tells it and keeps the rows shown.
        FDatabase->Exec(QStringLiteral("DROP TABLE party"));
        // Clears the boxes recorded so far, so the checks below see only what the failed search
        // and delete produce. The search runs after the party table has been dropped.
        dialogs.Clear();
        Type(dialog.Form().EditSearch, QStringLiteral("р"));
        // At least one error box appears, and the three rows read earlier stay in the table.
        QVERIFY(!dialogs.MessageBoxes().isEmpty());
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Error);
        QCOMPARE(dialog.Form().TableParties->rowCount(), 3);
        // The question is answered Yes so that the delete goes to the database and fails with an
        // error box.
        dialogs.AnswerMessage(TMsgButton::Yes);
        dialog.Form().BtnDelete->click();
        QCOMPARE(dialogs.MessageBoxes().last().Icon, TMsgIcon::Error);
        // Choosing still works: what the table shows is what was read.
        dialog.Form().BtnChoose->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The current row was never moved, so the first payee by name is chosen.
        QCOMPARE(dialog.Chosen()->Name, QStringLiteral("АО Василек"));
    }
};

VEXILO_WINDOW_TEST_MAIN(TestTPayeeDialog)
#include "tst_tpayeedialog.moc"
