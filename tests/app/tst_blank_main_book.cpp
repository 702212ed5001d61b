// The payee book and the journal of orders in the window, driven as a user
// would through the menus and the scripted dialogs, on a SQLite book in this
// run's own data folder: save and pick a payee or a payer, the type-ahead of
// the name fields, a print or an export recorded in the journal, a repeat from
// the journal, the numbers of new orders, a database that cannot be used (the
// print goes on, one message, the order as it was), a broken file set aside,
// Опции → База данных and the check of the payees against the BIK directory.
#include "app/Blank_main.h"
#include "app/Tdatabasedialog.h"
#include "app/Tjournaldialog.h"
#include "app/Tpayeedialog.h"
#include "book/Tbookdatabase.h"
#include "book/Torderjournal.h"
#include "book/Tordernumbers.h"
#include "book/Tpayeebook.h"
#include "directory/Tbankdirectory.h"
#include "document/Tclientbankexchange.h"
#include "document/Tfields.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Tdatabaseoptions.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testdatabase.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Windowstart.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Blank_main.h"
#include "ui_Tdatabasedialog.h"
#include "ui_Tjournaldialog.h"
#include "ui_Tpayeedialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString DatabaseCaption = QStringLiteral("Vexilo - База данных");
const QString DirectoryFile = QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml");
// The payee's and the payer's seven fields of an order.
const QList<int> PayeeFields{20, 14, 25, 15, 13, 11, 12};
const QList<int> PayerFields{7, 4, 24, 6, 10, 8, 9};

TClientBankExchange::TOrder SampleOrder()
{
    TClientBankExchange::TOrder order;
    const std::array<QString, 24> classic = SampleTaxOrder();
    std::copy(classic.begin(), classic.end(), order.begin());
    order[24] = QStringLiteral("770701001");
    order[25] = QStringLiteral("770801001");
    return order;
}

struct TStart : TWindowStart
{
    TClientBankExchange::TOrder Order() const
    {
        const TBlankFields fields(Window->OrderControls());
        TClientBankExchange::TOrder order;
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            order[i] = fields.GetFieldText(i);
        return order;
    }
    void Fill(const TClientBankExchange::TOrder &order)
    {
        TBlankFields fields(Window->OrderControls());
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            fields.SetFieldText(i, order[i]);
    }
    QLineEdit *Edit(int index) const { return qobject_cast<QLineEdit *>(Window->OrderControls().at(index)); }
    // Puts the text into a field, then leaves it for the purpose, as a user does.
    void TypeAndLeave(int index, const QString &text)
    {
        Edit(index)->setFocus(Qt::MouseFocusReason);
        Edit(index)->setText(text);
        Form().Memo1->setFocus(Qt::TabFocusReason);
    }
    QString Status() const { return Form().StatusBar1->currentMessage(); }
    QList<TDialogCall> DatabaseBoxes() const
    {
        QList<TDialogCall> boxes;
        for (const TDialogCall &box : Dialogs.MessageBoxes())
            if (box.Caption == DatabaseCaption)
                boxes << box;
        return boxes;
    }
};

// Types text as keys would: QTest's key clicks know only Latin letters.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

QStringList Texts(const TClientBankExchange::TOrder &order, const QList<int> &indexes)
{
    QStringList texts;
    for (const int index : indexes)
        texts << order[index];
    return texts;
}

QString Describe(const QList<TDialogCall> &calls)
{
    QStringList texts;
    for (const TDialogCall &call : calls)
        texts << call.Caption + QStringLiteral(": ") + call.Text;
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class TestBlankMainBook : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    QString DataHome() const { return FDir.filePath(QStringLiteral("data")); }
    static void SetOptions(const TDatabaseOptions &options)
    {
        TDatabaseOptions stored(options);
        stored.Key = TDatabaseOptions::DatabaseKey();
        QVERIFY(stored.Save());
    }
    // The book on engine: SQLite's default file of this run, or a database of its
    // own on the tests' server, which goes with the fixture.
    static std::unique_ptr<TTestDatabase> UseEngine(TDatabaseOptions::TEngine engine,
                                                    const QString &owner = TestDatabase::SuperUser)
    {
        if (engine == TDatabaseOptions::TEngine::SQLite)
            return nullptr;
        auto fixture = std::make_unique<TTestDatabase>(engine, owner);
        SetOptions(fixture->Options);
        return fixture;
    }
    // The journal as another connection to the book reads it.
    // Rows of each engine for the payee's side and for the payer's.
    static void AddSideRows()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<bool>("payee");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            QTest::newRow(TestDatabase::RowName(engine, "payee").constData()) << engine << true;
            QTest::newRow(TestDatabase::RowName(engine, "payer").constData()) << engine << false;
        }
    }

    static QList<TJournalEntry> Journal()
    {
        TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
        return TOrderJournal(database).List({});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // The book's default file lives in the user's data folder: this run's own.
        qputenv("XDG_DATA_HOME", DataHome().toUtf8());
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
        QVERIFY(TBookDatabase::DefaultFile().startsWith(DataHome()));
    }
    void init()
    {
        QFile::remove(TRegistry::StoreFileName());
        QDir(DataHome()).removeRecursively();
        SeedLaterStart();
    }

    // The window starts without a database: nothing is made until a command needs
    // the book.
    void startOpensNothing()
    {
        TStart start;
        QVERIFY(start.Show());
        start.TypeAndLeave(6, QStringLiteral("40702810900000000001"));
        QCOMPARE(start.Edit(0)->text(), QString());
        QVERIFY(!QFileInfo::exists(TBookDatabase::DefaultFile()));
        QVERIFY(start.Dialogs.Calls().isEmpty());
    }

    // Save stores the side's seven fields; after New, the pick through the book's
    // dialog fills them back and touches nothing else.
    void saveAndPick_data() { AddSideRows(); }
    void saveAndPick()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(bool, payee);
        SKIP_WITHOUT_POSTGRESQL(engine);
        const std::unique_ptr<TTestDatabase> fixture = UseEngine(engine);
        const QList<int> &side = payee ? PayeeFields : PayerFields;
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        (payee ? start.Form().MenuItemSavePayee : start.Form().MenuItemSavePayer)->trigger();
        QVERIFY2(start.Dialogs.MessageBoxes().isEmpty(), qPrintable(Describe(start.Dialogs.MessageBoxes())));
        QVERIFY2(start.Status().contains(SampleOrder()[side.first()]), qPrintable(start.Status()));

        start.Form().New1->trigger();
        start.Edit(0)->setText(QStringLiteral("7"));
        const TClientBankExchange::TOrder before = start.Order();
        int shown = -1;
        start.Dialogs.AnswerExec([&shown](QDialog &dialog) {
            auto &chooser = dynamic_cast<TPayeeDialog &>(dialog);
            shown = int(chooser.Parties().size());
            chooser.Form().TableParties->selectRow(0);
            chooser.Form().BtnChoose->click();
            return chooser.result();
        });
        (payee ? start.Form().MenuItemChoosePayee : start.Form().MenuItemChoosePayer)->trigger();
        QCOMPARE(shown, 1);
        const TClientBankExchange::TOrder after = start.Order();
        QCOMPARE(Texts(after, side), Texts(SampleOrder(), side));
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            if (!side.contains(i))
                QCOMPARE(after[i], before[i]);
        QVERIFY2(start.Dialogs.MessageBoxes().isEmpty(), qPrintable(Describe(start.Dialogs.MessageBoxes())));

        // A cancelled pick leaves the order as it was.
        start.Form().New1->trigger();
        start.Dialogs.AnswerExec([](QDialog &) { return int(QDialog::Rejected); });
        (payee ? start.Form().MenuItemChoosePayee : start.Form().MenuItemChoosePayer)->trigger();
        QCOMPARE(Texts(start.Order(), side), QStringList(side.size(), QString()));

        // A payer picked for a new order makes its account known: the order takes its number.
        start.Dialogs.AnswerExec([](QDialog &dialog) {
            auto &chooser = dynamic_cast<TPayeeDialog &>(dialog);
            chooser.Form().TableParties->selectRow(0);
            chooser.Form().BtnChoose->click();
            return chooser.result();
        });
        (payee ? start.Form().MenuItemChoosePayee : start.Form().MenuItemChoosePayer)->trigger();
        QCOMPARE(start.Edit(0)->text(), payee ? QString() : QStringLiteral("1"));
    }

    // Two letters of a stored name bring up the names of the book in a popup;
    // choosing one fills that side.
    void typeAheadFills_data() { AddSideRows(); }
    void typeAheadFills()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(bool, payee);
        SKIP_WITHOUT_POSTGRESQL(engine);
        const std::unique_ptr<TTestDatabase> fixture = UseEngine(engine);
        const QList<int> &side = payee ? PayeeFields : PayerFields;
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        (payee ? start.Form().MenuItemSavePayee : start.Form().MenuItemSavePayer)->trigger();
        TClientBankExchange::TOrder other = SampleOrder();
        other[side[0]] = payee ? QStringLiteral("Казанский завод") : QStringLiteral("ООО \"Рассвет\"");
        other[side[1]] = QStringLiteral("7707083893");
        other[side[3]] = QStringLiteral("40702810900000000077");
        start.Fill(other);
        (payee ? start.Form().MenuItemSavePayee : start.Form().MenuItemSavePayer)->trigger();
        start.Form().New1->trigger();

        QLineEdit *name = start.Edit(side[0]);
        name->setFocus(Qt::MouseFocusReason);
        QCompleter *completer = name->completer();
        QVERIFY(completer);
        const QString wanted = SampleOrder()[side[0]];
        // One letter asks nothing; three bring both names that start with them.
        Type(name, wanted.left(1));
        QVERIFY(!completer->popup()->isVisible());
        Type(name, wanted.mid(1, 2));
        QTRY_VERIFY(completer->popup()->isVisible());
        QAbstractItemModel *names = completer->completionModel();
        QCOMPARE(names->rowCount(), 2);
        int row = -1;
        for (int i = 0; i < names->rowCount(); ++i)
            if (names->index(i, 0).data().toString() == wanted)
                row = i;
        QVERIFY(row >= 0);
        completer->popup()->setCurrentIndex(names->index(row, 0));
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(Texts(start.Order(), side), Texts(SampleOrder(), side));
        QVERIFY2(start.Dialogs.MessageBoxes().isEmpty(), qPrintable(Describe(start.Dialogs.MessageBoxes())));
    }

    // A print to a PDF file and an export to 1C each go into the journal with a
    // snapshot of the whole order, how it went out and by whom; a cancelled print
    // records nothing.
    void printAndExportRecorded_data() { TestDatabase::AddEngineRows(); }
    void printAndExportRecorded()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        const std::unique_ptr<TTestDatabase> fixture = UseEngine(engine);
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        start.Dialogs.AnswerPrint(std::nullopt);
        start.Form().Print1->trigger();
        QVERIFY(Journal().isEmpty());

        const QString pdf = FDir.filePath(QStringLiteral("order.pdf"));
        start.Dialogs.AnswerPrint(2, pdf);
        start.Form().Print1->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString exchange = FDir.filePath(QStringLiteral("1c_to_kl.txt"));
        start.Dialogs.AnswerSave(exchange);
        start.Form().MenuItemExport1C->trigger();
        QVERIFY(QFileInfo(exchange).size() > 0);
        QVERIFY2(start.DatabaseBoxes().isEmpty(), qPrintable(Describe(start.DatabaseBoxes())));

        const QList<TJournalEntry> entries = Journal();
        QCOMPARE(entries.size(), 2);
        QList<TJournalEntry::TAction> actions;
        for (const TJournalEntry &entry : entries) {
            actions << entry.Action;
            QCOMPARE(entry.Order, start.Order());
            QCOMPARE(entry.Number, QStringLiteral("15"));
            QCOMPARE(entry.Date, QDate(2024, 3, 5));
            QCOMPARE(entry.Amount, 150050);
            QVERIFY(!entry.UserName.isEmpty());
        }
        std::sort(actions.begin(), actions.end());
        QCOMPARE(actions, (QList<TJournalEntry::TAction>{TJournalEntry::TAction::Pdf,
                                                         TJournalEntry::TAction::Export1C}));
    }

    // "Печать нескольких поручений…": every order of the job goes into the journal, and a job that was
    // cancelled records none.
    void multiPrintRecorded()
    {
        TStart start;
        QVERIFY(start.Show());
        QStringList documents;
        for (const QString &number : {QStringLiteral("21"), QStringLiteral("22")}) {
            TClientBankExchange::TOrder order = SampleOrder();
            order[0] = number;
            start.Fill(order);
            documents << FDir.filePath(number + QStringLiteral(".vxl"));
            start.Dialogs.AnswerSave(documents.last());
            start.Form().Saveas1->trigger();
            QVERIFY(QFileInfo::exists(documents.last()));
        }

        start.Dialogs.AnswerOpenFiles(documents);
        start.Dialogs.AnswerMessage(TMsgButton::Yes);
        start.Dialogs.AnswerPrint(std::nullopt);
        start.Form().MenuItemMultiPrint->trigger();
        QVERIFY(Journal().isEmpty());

        const QString pdf = FDir.filePath(QStringLiteral("orders.pdf"));
        start.Dialogs.AnswerOpenFiles(documents);
        start.Dialogs.AnswerMessage(TMsgButton::Yes);
        start.Dialogs.AnswerPrint(1, pdf);
        start.Form().MenuItemMultiPrint->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY2(start.DatabaseBoxes().isEmpty(), qPrintable(Describe(start.DatabaseBoxes())));
        QStringList numbers;
        for (const TJournalEntry &entry : Journal()) {
            QCOMPARE(entry.Action, TJournalEntry::TAction::Pdf);
            numbers << entry.Number;
        }
        numbers.sort();
        QCOMPARE(numbers, (QStringList{QStringLiteral("21"), QStringLiteral("22")}));
    }

    // "Открыть как новое" of the journal: the recorded order comes back as a new
    // untitled one, dated today, with the next number of its payer's account in
    // place of its own.
    void repeatFromJournal()
    {
        TClientBankExchange::TOrder recorded = SampleOrder();
        // Within the month the journal opens on, and the year whose numbers the
        // repeat takes.
        const QDate today = QDate::currentDate();
        recorded[1] = QDate(today.year(), today.month(), 1).toString(QStringLiteral("dd.MM.yyyy"));
        {
            TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
            TOrderJournal(database).Record(recorded, TJournalEntry::TAction::Print);
        }
        TStart start;
        QVERIFY(start.Show());
        const QString document = FDir.filePath(QStringLiteral("open.vxl"));
        start.Dialogs.AnswerSave(document);
        start.Form().Saveas1->trigger();
        QCOMPARE(start.Window->FileName, document);

        int listed = -1;
        start.Dialogs.AnswerExec([&listed](QDialog &dialog) {
            auto &journal = dynamic_cast<TJournalDialog &>(dialog);
            listed = journal.Form().TableJournal->model()->rowCount();
            journal.Form().TableJournal->setCurrentIndex(journal.Form().TableJournal->model()->index(0, 0));
            journal.OpenClick();
            return journal.result();
        });
        start.Form().MenuItemJournal->trigger();
        QCOMPARE(listed, 1);
        QVERIFY2(start.Dialogs.MessageBoxes().isEmpty(), qPrintable(Describe(start.Dialogs.MessageBoxes())));
        const TClientBankExchange::TOrder opened = start.Order();
        for (int i = 2; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(opened[i], recorded[i]);
        QCOMPARE(opened[1], QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // The recorded number 15 is taken: the repeat gets the next one.
        QCOMPARE(opened[0], QStringLiteral("16"));
        QVERIFY(start.Window->FileName != document);
        QVERIFY2(start.Window->windowTitle().startsWith(QStringLiteral("Без имени")),
                 qPrintable(start.Window->windowTitle()));
    }

    // New orders take the next number of the payer's account once the account is
    // known; a number typed first, and an order opened from a file, keep theirs
    // and take none.
    void newOrdersNumbered_data() { TestDatabase::AddEngineRows(); }
    void newOrdersNumbered()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        const std::unique_ptr<TTestDatabase> fixture = UseEngine(engine);
        {
            // The book is in use once it has a file.
            TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
        }
        const QString account = QStringLiteral("40702810900000000001");
        TStart start;
        QVERIFY(start.Show());
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QStringLiteral("1"));
        // Leaving the account again takes nothing more.
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QStringLiteral("1"));

        start.Form().New1->trigger();
        start.Edit(0)->setText(QStringLiteral("77"));
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QStringLiteral("77"));

        // A document holds its own number, even an empty one.
        start.Form().New1->trigger();
        const QString document = FDir.filePath(QStringLiteral("order.vxl"));
        start.Dialogs.AnswerSave(document);
        start.Form().Saveas1->trigger();
        start.Window->OpenDocument(document);
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QString());

        start.Form().New1->trigger();
        start.Edit(1)->setText(QStringLiteral("10.01.2030"));
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QStringLiteral("1"));
        start.Form().New1->trigger();
        start.TypeAndLeave(6, account);
        QCOMPARE(start.Edit(0)->text(), QStringLiteral("2"));
        QVERIFY2(start.Dialogs.MessageBoxes().isEmpty(), qPrintable(Describe(start.Dialogs.MessageBoxes())));

        TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
        QCOMPARE(TOrderNumbers(database).Take(account, QDate::currentDate().year()), 3);
        QCOMPARE(TOrderNumbers(database).Take(account, 2030), 2);
    }

    // A database that cannot be used: the command says so in one box and changes
    // nothing, the print and the document file work as without a book, and the
    // journal's failure is a line in the status bar.
    void unusableDatabase_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("where");
        // A folder that cannot be made: its parent is a file.
        QTest::newRow("SQLite, no folder") << int(TDatabaseOptions::TEngine::SQLite) << "file/book.sqlite";
        QTest::newRow("PostgreSQL, no server") << int(TDatabaseOptions::TEngine::PostgreSQL) << "no-server";
    }
    void unusableDatabase()
    {
        QFETCH(int, engine);
        QFETCH(QString, where);
        WriteAll(FDir.filePath(QStringLiteral("file")), "not a folder");
        TDatabaseOptions options;
        options.Engine = TDatabaseOptions::TEngine(engine);
        if (options.Engine == TDatabaseOptions::TEngine::SQLite) {
            options.File = FDir.filePath(where);
        } else {
            options.Host = FDir.filePath(where);
            options.DatabaseName = QStringLiteral("vexilo");
            options.UserName = QStringLiteral("vexilo");
        }
        SetOptions(options);
        QVERIFY_THROWS_NO_EXCEPTION(TBankDirectory::FromFile(DirectoryFile).Install());

        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        const TClientBankExchange::TOrder order = start.Order();
        for (QAction *command : {start.Form().MenuItemSavePayee, start.Form().MenuItemChoosePayer,
                                 start.Form().MenuItemJournal, start.Form().MenuItemCheckPayees}) {
            start.Dialogs.Clear();
            command->trigger();
            QCOMPARE(start.DatabaseBoxes().size(), 1);
            QCOMPARE(start.DatabaseBoxes().first().Icon, TMsgIcon::Error);
            QVERIFY(start.Dialogs.Calls(TDialogCall::TKind::Dialog).isEmpty());
            QCOMPARE(start.Order(), order);
        }

        start.Dialogs.Clear();
        const QString pdf = FDir.filePath(QStringLiteral("order.pdf"));
        start.Dialogs.AnswerPrint(1, pdf);
        start.Form().Print1->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY2(start.Status().startsWith(QStringLiteral("Платежное поручение не записано в журнал")),
                 qPrintable(start.Status()));
        QVERIFY2(start.DatabaseBoxes().isEmpty(), qPrintable(Describe(start.DatabaseBoxes())));

        const QString document = FDir.filePath(QStringLiteral("order.vxl"));
        start.Dialogs.AnswerSave(document);
        start.Form().Saveas1->trigger();
        QVERIFY(QFileInfo(document).size() > 0);
        QCOMPARE(start.Window->FileName, document);

        // Leaving the payer's account of a new order tries the book quietly.
        start.Form().New1->trigger();
        start.Dialogs.Clear();
        start.TypeAndLeave(6, QStringLiteral("40702810900000000001"));
        QCOMPARE(start.Edit(0)->text(), QString());
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        // Nor does typing a name bring up a box.
        start.Edit(20)->setFocus(Qt::MouseFocusReason);
        Type(start.Edit(20), QStringLiteral("Каз"));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
    }

    // A server that asks for a password: it is asked once, kept for the run, and
    // asked again only after it failed; a cancelled box ends the command quietly.
    void passwordAskedOnce()
    {
        SKIP_WITHOUT_POSTGRESQL(TDatabaseOptions::TEngine::PostgreSQL);
        const std::unique_ptr<TTestDatabase> fixture =
            UseEngine(TDatabaseOptions::TEngine::PostgreSQL, TestDatabase::PasswordUser);
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        const TClientBankExchange::TOrder order = start.Order();
        const auto asked = [&start] { return start.Dialogs.Calls(TDialogCall::TKind::Password).size(); };

        // Typing a name asks for no password.
        start.Form().New1->trigger();
        start.Edit(20)->setFocus(Qt::MouseFocusReason);
        Type(start.Edit(20), QStringLiteral("Каз"));
        QCOMPARE(asked(), 0);
        start.Fill(order);

        start.Dialogs.AnswerPassword(std::nullopt);
        start.Form().MenuItemSavePayee->trigger();
        QCOMPARE(asked(), 1);
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());

        start.Dialogs.AnswerPassword(QStringLiteral("not the password"));
        start.Form().MenuItemSavePayee->trigger();
        QCOMPARE(asked(), 2);
        QCOMPARE(start.DatabaseBoxes().size(), 1);
        QCOMPARE(start.Order(), order);

        start.Dialogs.AnswerPassword(TestDatabase::Password);
        start.Form().MenuItemSavePayee->trigger();
        start.Form().MenuItemSavePayer->trigger();
        const QString pdf = FDir.filePath(QStringLiteral("order.pdf"));
        start.Dialogs.AnswerPrint(1, pdf);
        start.Form().Print1->trigger();
        QCOMPARE(asked(), 3);
        QCOMPARE(start.DatabaseBoxes().size(), 1);
        QVERIFY2(start.Status().startsWith(QStringLiteral("Платежное поручение записано")),
                 qPrintable(start.Status()));
        QVERIFY(start.Dialogs.Calls(TDialogCall::TKind::Password)
                    .first()
                    .Text.contains(TestDatabase::PasswordUser));

        // A failed command closes the database; the next one opens it again with the password of the run.
        TClientBankExchange::TOrder nameless = order;
        for (const int index : {14, 15, 11})
            nameless[index].clear();
        start.Fill(nameless);
        start.Form().MenuItemSavePayee->trigger();
        QCOMPARE(start.DatabaseBoxes().size(), 2);
        start.Fill(order);
        start.Form().MenuItemSavePayee->trigger();
        QCOMPARE(start.DatabaseBoxes().size(), 2);
        QCOMPARE(asked(), 3);
    }

    // A file that is not a database is set aside and a fresh book made: the user
    // hears of it once.
    void brokenFileSetAside()
    {
        QVERIFY(QDir().mkpath(QFileInfo(TBookDatabase::DefaultFile()).absolutePath()));
        WriteAll(TBookDatabase::DefaultFile(), QByteArray(4096, 'x'));
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        start.Form().MenuItemSavePayee->trigger();
        start.Form().MenuItemSavePayer->trigger();
        QCOMPARE(start.DatabaseBoxes().size(), 1);
        QCOMPARE(start.DatabaseBoxes().first().Icon, TMsgIcon::Warning);
        TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
        QCOMPARE(TPayeeBook(database).Search(TParty::TKind::Payee, QString()).size(), 1);
        QCOMPARE(TPayeeBook(database).Search(TParty::TKind::Payer, QString()).size(), 1);
    }

    // Опции → База данных: another file is the book from the next command on;
    // Cancel changes nothing.
    void databaseChanged()
    {
        TStart start;
        QVERIFY(start.Show());
        start.Fill(SampleOrder());
        start.Form().MenuItemSavePayee->trigger();
        const QString other = FDir.filePath(QStringLiteral("office/book.sqlite"));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        start.Dialogs.AnswerExec([&other](QDialog &dialog) {
            auto &settings = dynamic_cast<TDatabaseDialog &>(dialog);
            settings.Form().EditFile->setText(other);
            settings.Form().BtnCancel->click();
            return settings.result();
        });
        start.Form().MenuItemDatabase->trigger();
        QCOMPARE(TDatabaseOptions(TDatabaseOptions::DatabaseKey()).File, QString());

        start.Dialogs.AnswerExec([&other](QDialog &dialog) {
            auto &settings = dynamic_cast<TDatabaseDialog &>(dialog);
            settings.Form().RadioSqlite->click();
            settings.Form().EditFile->setText(other);
            settings.Form().BtnOk->click();
            return settings.result();
        });
        start.Form().MenuItemDatabase->trigger();
        QCOMPARE(TDatabaseOptions(TDatabaseOptions::DatabaseKey()).File, other);
        start.Form().MenuItemSavePayer->trigger();
        QVERIFY2(start.DatabaseBoxes().isEmpty(), qPrintable(Describe(start.DatabaseBoxes())));
        TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
        QCOMPARE(TPayeeBook(database).Search(TParty::TKind::Payee, QString()).size(), 0);
        QCOMPARE(TPayeeBook(database).Search(TParty::TKind::Payer, QString()).size(), 1);
    }

    // Проверить получателей: the payees whose bank the BIK directory does not
    // know or knows otherwise.
    void checkPayees()
    {
        TStart start;
        QVERIFY(start.Show());
        start.Form().MenuItemCheckPayees->trigger();
        QCOMPARE(start.DatabaseBoxes().size(), 1);
        QVERIFY2(start.DatabaseBoxes().first().Text.contains(QStringLiteral("не загружен")),
                 qPrintable(start.DatabaseBoxes().first().Text));

        QVERIFY_THROWS_NO_EXCEPTION(TBankDirectory::FromFile(DirectoryFile).Install());
        TStart loaded;
        QVERIFY(loaded.Show());
        {
            TBookDatabase database((TDatabaseOptions(TDatabaseOptions::DatabaseKey())));
            TPayeeBook book(database);
            const auto party = [&book](const char *name, const char *account, const char *bank,
                                       const char *bik, const char *corr) {
                TParty payee;
                payee.Name = QString::fromUtf8(name);
                payee.Inn = QStringLiteral("7707083893");
                payee.Kpp = QStringLiteral("770701001");
                payee.Account = QString::fromLatin1(account);
                payee.BankName = QString::fromUtf8(bank);
                payee.Bik = QString::fromLatin1(bik);
                payee.CorrAccount = QString::fromLatin1(corr);
                book.Save(payee);
            };
            party("Верный", "40702810900000000001", "ПАО Сбербанк, г. Москва", "044525225",
                  "30101810400000000225");
            party("Другой банк", "40702810900000000002", "АО Другой банк г Москва", "044525225",
                  "30101810400000000225");
            party("Другой счет", "40702810900000000003", "ПАО Сбербанк г Москва", "044525225",
                  "30101810400000000999");
            party("Нет БИК", "40702810900000000004", "Банк", "044599999", "30101810400000000225");
        }
        loaded.Form().MenuItemCheckPayees->trigger();
        const QList<TDialogCall> lists = loaded.Dialogs.Calls(TDialogCall::TKind::Choose);
        QCOMPARE(lists.size(), 1);
        QStringList names;
        for (const QStringList &row : lists.first().Rows)
            names << row.first();
        QCOMPARE(names, (QStringList{"Другой банк", "Другой счет", "Нет БИК"}));
        QVERIFY(lists.first().Rows.at(1).last().contains(QStringLiteral("30101810400000000225")));
        QVERIFY(lists.first().Rows.at(2).last().contains(QStringLiteral("нет в справочнике БИК")));
    }
};

VEXILO_WINDOW_TEST_MAIN(TestBlankMainBook)
#include "tst_blank_main_book.moc"
