/*
 * Drives TJournalDialog against a fresh book database for each test. Open builds a temporary
 * folder, a test database for one engine and a TBookDatabase on its options, and Record writes
 * orders through TOrderJournal. Only after that is the dialog built, so it reads rows that already
 * exist. TScriptedDialogs is created before the dialog; it records message boxes and answers the
 * save prompt, so no test blocks on a modal window. The checks go through the dialog's model and
 * its form's widgets, and cleanup tears the three objects down after every test.
 */
#include "app/Tjournaldialog.h"
#include "app/Tjournalmodel.h"
#include "book/Tbookdatabase.h"
#include "input/Bankchecks.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testdatabase.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Tjournaldialog.h"

#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The journal's dialog driven as the user drives it: the filters, the list read page by page as the user
// scrolls, an order opened as a new one, and the selected orders exported into an exchange file.

namespace {

// Types text into widget a key at a time, as the keyboard would; QTest::keyClicks takes ASCII only.
void Type(QWidget *widget, const QString &text)
{
    // Each character is sent as its own click, with Qt::Key_unknown and the character as text, so
    // Cyrillic letters and ё reach the line edit. An empty string sends nothing, which is how a
    // filter row leaves a field blank.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// Pairs the id the journal gave an order with the order itself. A test can then match rows by id,
// or compare what the dialog reads back, field by field, against what was written.
struct TRecorded
{
    qint64 Id = 0;
    TClientBankExchange::TOrder Order;
};

// Starts from all 24 texts of the sample tax order. It then sets the number, the date in
// dd.MM.yyyy, the amount, the payee and the payee INN from the arguments, and fills the tax fields
// by name. The orders therefore differ only in what the journal's filters and sort look at. Slot 5
// holds the amount exactly as given, so "200-" is stored without kopecks.
TClientBankExchange::TOrder Order(const QDate &date, const QString &number, const QString &payee,
                                  const QString &payeeInn, const QString &amount)
{
    TClientBankExchange::TOrder order;
    const std::array<QString, 24> sample = SampleTaxOrder();
    std::copy(sample.cbegin(), sample.cend(), order.begin());
    order[0] = number;
    order[1] = date.toString(QStringLiteral("dd.MM.yyyy"));
    order[3] = QString();
    order[5] = amount;
    order[20] = payee;
    order[14] = payeeInn;
    order[TBlankFields::PayerKppField] = QStringLiteral("770701001");
    order[TBlankFields::PayeeKppField] = QStringLiteral("770801001");
    order[TBlankFields::StatusField] = QStringLiteral("01");
    order[TBlankFields::KbkField] = QStringLiteral("18201061201010000510");
    order[TBlankFields::OktmoField] = QStringLiteral("0");
    order[TBlankFields::BasisField] = QStringLiteral("0");
    order[TBlankFields::PeriodField] = QStringLiteral("0");
    order[TBlankFields::DocNumberField] = QStringLiteral("0");
    order[TBlankFields::DocDateField] = QStringLiteral("0");
    return order;
}

// Lists the order numbers in the model's row order, so one comparison checks both which rows are
// shown and how they are sorted.
QStringList Numbers(const TJournalModel &model)
{
    QStringList numbers;
    for (const TJournalEntry &entry : model.Entries())
        numbers.append(entry.Number);
    return numbers;
}

} // namespace

class TestTJournalDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FFolder; // where exports go
    // Creates the test database for the chosen engine and holds the options that FDatabase opens
    // with; cleanup resets FDatabase before this fixture goes.
    std::unique_ptr<TTestDatabase> FFixture;
    std::unique_ptr<TBookDatabase> FDatabase;
    // Read when the test object is built. FMonth is the first day of that month, e.g. 17 March
    // gives 1 March, and every sample date is an offset from it.
    QDate FToday = QDate::currentDate();
    QDate FMonth = QDate(FToday.year(), FToday.month(), 1);

    // Uses a new TOrderJournal on the shared database for each call. The id it returns is the Id
    // that the dialog's entries carry. Open must have run first.
    TRecorded Record(const TClientBankExchange::TOrder &order,
                     TJournalEntry::TAction action = TJournalEntry::TAction::Print)
    {
        TOrderJournal journal(*FDatabase);
        return {journal.Record(order, action), order};
    }

    // Replaces the folder, fixture and database, so each test starts with an empty journal. The
    // engine comes from the test's data row where one is given, and is SQLite otherwise.
    void Open(TDatabaseOptions::TEngine engine = TDatabaseOptions::TEngine::SQLite)
    {
        FFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(FFolder->isValid());
        FFixture = std::make_unique<TTestDatabase>(engine);
        FDatabase = std::make_unique<TBookDatabase>(FFixture->Options);
    }

    // Four orders of this month and one each of the months around it.
    QList<TRecorded> RecordMonth()
    {
        // The list keeps the order of recording, so recorded.at(1) is order 16 and recorded.at(3)
        // is order 18. Order 14 falls on the previous month's last day and order 19 on the next
        // month's first day, both outside the dialog's default range.
        return {Record(Order(FMonth, QStringLiteral("15"), QStringLiteral("ООО \"Ромашка\""),
                             QStringLiteral("7707083893"), QStringLiteral("1500-50"))),
                Record(Order(FMonth.addDays(1), QStringLiteral("16"), QStringLiteral("АО Василек"),
                             QStringLiteral("7702345672"), QStringLiteral("200-")),
                       TJournalEntry::TAction::Export1C),
                Record(Order(FMonth.addDays(2), QStringLiteral("17"), QStringLiteral("ООО Ромашка-Плюс"),
                             QStringLiteral("7727406020"), QStringLiteral("1500-50")),
                       TJournalEntry::TAction::Pdf),
                Record(Order(FMonth.addDays(2), QStringLiteral("18"), QStringLiteral("ИП Ёлкин"),
                             QStringLiteral("500100732259"), QStringLiteral("99-99"))),
                Record(Order(FMonth.addDays(-1), QStringLiteral("14"), QStringLiteral("ООО \"Ромашка\""),
                             QStringLiteral("7707083893"), QStringLiteral("1500-50"))),
                Record(Order(FMonth.addMonths(1), QStringLiteral("19"), QStringLiteral("ООО \"Ромашка\""),
                             QStringLiteral("7707083893"), QStringLiteral("1500-50")))};
    }

private slots:
    // The exchange file's dates come back in the user's date format; a Russian user's has points.
    void initTestCase() { TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.')); }

    // Resets in dependency order: the database before the fixture it was opened on, and the folder
    // last.
    void cleanup()
    {
        FDatabase.reset();
        FFixture.reset();
        FFolder.reset();
    }

    // On opening, the range is the whole current month. To is FMonth plus a month less a day, e.g.
    // 1 March to 31 March, and the four orders inside it are listed without a Find.
    void startsWithTheCurrentMonth()
    {
        Open();
        RecordMonth();
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        QCOMPARE(dialog.objectName(), QStringLiteral("TJournalDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Журнал платежных поручений"));
        QCOMPARE(dialog.Form().DateFrom->date(), FMonth);
        QCOMPARE(dialog.Form().DateTo->date(), FMonth.addMonths(1).addDays(-1));
        // Newest order date first; the same date, the later entry first.
        QCOMPARE(Numbers(dialog.Model()), (QStringList{"18", "17", "16", "15"}));
        // Row 2 is order 16, the one recorded with Export1C and amount "200-". Its cells show the
        // date in dd.MM.yyyy, the amount with kopecks, and the action's name.
        const QAbstractItemModel &model = *dialog.Form().TableJournal->model();
        QCOMPARE(model.columnCount(), int(TJournalModel::ColumnCount));
        QCOMPARE(model.index(2, TJournalModel::DateColumn).data().toString(),
                 FMonth.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(model.index(2, TJournalModel::AmountColumn).data().toString(), QStringLiteral("200-00"));
        QCOMPARE(model.index(2, TJournalModel::PayeeColumn).data().toString(), QStringLiteral("АО Василек"));
        QCOMPARE(model.index(2, TJournalModel::PayerAccountColumn).data().toString(),
                 QStringLiteral("40602810700000000025"));
        QCOMPARE(model.index(2, TJournalModel::ActionColumn).data().toString(),
                 QStringLiteral("Выгрузка в 1С"));
        QCOMPARE(model.index(2, TJournalModel::UserColumn).data().toString(), FDatabase->UserName());
        QVERIFY(!model.index(2, TJournalModel::RecordedColumn).data().toString().isEmpty());
        QCOMPARE(dialog.Form().TableJournal->selectionModel()->selectedRows().size(), 1);
        QVERIFY(dialogs.MessageBoxes().isEmpty());
    }

    // The day columns are offsets from FMonth. From -1 to 0 spans the previous month's last day
    // and this month's first, giving 15 and 14; from -1 to 40 reaches 19 on the next month's first
    // day. The payee filter ignores case, reads ё as е and also matches the INN. The amount filter
    // accepts a point in place of the dash, and a number that matches nothing leaves an empty
    // list.
    void filters_data()
    {
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one day") << 2 << 2 << ""
                                 << ""
                                 << "" << QStringList{"18", "17"};
        QTest::newRow("from the month before") << -1 << 0 << ""
                                               << ""
                                               << "" << QStringList{"15", "14"};
        QTest::newRow("payee's name, any case") << -1 << 40 << "ооо \"ромашка"
                                                << ""
                                                << "" << QStringList{"19", "15", "14"};
        QTest::newRow("payee's name, ё as е") << 0 << 5 << "ИП ЕЛКИН"
                                              << ""
                                              << "" << QStringList{"18"};
        QTest::newRow("payee's INN") << 0 << 5 << "7727406020"
                                     << ""
                                     << "" << QStringList{"17"};
        QTest::newRow("amount as the field writes it") << 0 << 5 << ""
                                                       << "1500-50"
                                                       << "" << QStringList{"17", "15"};
        QTest::newRow("amount with a point") << 0 << 5 << ""
                                             << "1500.50"
                                             << "" << QStringList{"17", "15"};
        QTest::newRow("amount and payee") << 0 << 5 << "ооо"
                                          << "1500-50"
                                          << "" << QStringList{"17", "15"};
        QTest::newRow("number") << 0 << 5 << ""
                                << ""
                                << "16" << QStringList{"16"};
        QTest::newRow("nothing") << 0 << 5 << ""
                                 << ""
                                 << "99" << QStringList{};
    }

    // The dates are set directly and each filter is typed as the user would type it. QTRY_COMPARE
    // retries until the list matches or the wait times out, since the search may finish after the
    // key press. Open and Export are enabled only while rows are listed.
    void filters()
    {
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(QString, payee);
        QFETCH(QString, amount);
        QFETCH(QString, number);
        QFETCH(QStringList, numbers);
        Open();
        RecordMonth();
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Ui::TJournalDialog &form = dialog.Form();
        form.DateFrom->setDate(FMonth.addDays(fromDay));
        form.DateTo->setDate(FMonth.addDays(toDay));
        Type(form.EditPayee, payee);
        Type(form.EditAmount, amount);
        Type(form.EditNumber, number);
        // Enter in a filter finds, and leaves the dialog open.
        QTest::keyClick(form.EditNumber, Qt::Key_Return);
        QTRY_COMPARE(Numbers(dialog.Model()), numbers);
        QVERIFY(dialog.isVisible());
        QCOMPARE(form.BtnOpen->isEnabled(), !numbers.isEmpty());
        QCOMPARE(form.BtnExport->isEnabled(), !numbers.isEmpty());
        QVERIFY(dialogs.MessageBoxes().isEmpty());
    }

    // Text that is not an amount stops FindClick. It returns false, one warning quotes the text in
    // «», and the four rows loaded when the dialog opened remain.
    void amountThatIsNotOne()
    {
        Open();
        RecordMonth();
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        dialog.Form().EditAmount->setText(QStringLiteral("полторы тысячи"));
        QVERIFY(!dialog.FindClick());
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Warning);
        QVERIFY2(dialogs.MessageBoxes().first().Text.contains(QStringLiteral("«полторы тысячи»")),
                 qPrintable(dialogs.MessageBoxes().first().Text));
        // The list stays as it was.
        QCOMPARE(dialog.Model().rowCount(), 4);
    }

    void scrollingFetchesEveryRowOnce_data() { TestDatabase::AddEngineRows(); }

    // With a page size of 10, the 95 orders take ten fetches, the last with 5 rows. Paging by date
    // and then by id must neither repeat nor drop a row where a page ends inside a date. The list
    // must also stay sorted: newest date first, and within a date the higher id first.
    void scrollingFetchesEveryRowOnce()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        // A PostgreSQL data row is skipped where that engine is not available.
        SKIP_WITHOUT_POSTGRESQL(engine);
        Open(engine);
        // Several orders a day, so that pages end in the middle of a date.
        QSet<qint64> recorded;
        // i % 7 spreads the orders over seven dates. Since 95 = 13 × 7 + 4, days 0 to 3 get 14
        // orders each and days 4 to 6 get 13, more than one page for every date.
        const int count = 95;
        for (int i = 0; i < count; ++i)
            recorded.insert(
                Record(Order(FMonth.addDays(i % 7), QString::number(100 + i), QStringLiteral("АО Василек"),
                             QStringLiteral("7702345672"), QStringLiteral("%1-00").arg(i + 1)))
                    .Id);
        TJournalDialog dialog(*FDatabase);
        // The page size is set before FindClick, so the first Find reads exactly 10 rows.
        dialog.Model().SetPageSize(10);
        QVERIFY(dialog.FindClick());
        QCOMPARE(dialog.Model().rowCount(), 10);
        QVERIFY(dialog.Model().canFetchMore(QModelIndex()));
        dialog.resize(900, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QScrollBar &bar = *dialog.Form().TableJournal->verticalScrollBar();
        // As the user drags the bar to the end, again and again; bounded against a model that never ends.
        for (int i = 0; i < 100 && dialog.Model().canFetchMore(QModelIndex()); ++i) {
            bar.setValue(bar.maximum());
            QCoreApplication::processEvents();
        }
        QVERIFY(!dialog.Model().canFetchMore(QModelIndex()));
        const QList<TJournalEntry> &entries = dialog.Model().Entries();
        QCOMPARE(entries.size(), count);
        QSet<qint64> listed;
        for (int i = 0; i < entries.size(); ++i) {
            listed.insert(entries.at(i).Id);
            if (i > 0) {
                const TJournalEntry &before = entries.at(i - 1);
                QVERIFY(before.Date > entries.at(i).Date ||
                        (before.Date == entries.at(i).Date && before.Id > entries.at(i).Id));
            }
        }
        // Equal sets together with the count of 95 mean that every recorded id appears exactly
        // once.
        QCOMPARE(listed, recorded);
        QVERIFY(dialog.Model().Failure().isEmpty());
    }

    // Twelve orders with a page size of 5 leave more to fetch after the first page. Dropping the
    // journal table under the open model then makes the next fetch fail.
    void pageThatFailsIsTold()
    {
        Open();
        for (int i = 0; i < 12; ++i)
            Record(Order(FMonth, QString::number(100 + i), QStringLiteral("АО Василек"),
                         QStringLiteral("7702345672"), QStringLiteral("10-00")));
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        dialog.Model().SetPageSize(5);
        QVERIFY(dialog.FindClick());
        QCOMPARE(dialog.Model().rowCount(), 5);
        FDatabase->Exec(QStringLiteral("DROP TABLE journal"));
        // fetchMore is called directly instead of scrolling, and QTRY_COMPARE waits for the error
        // box it leads to.
        dialog.Model().fetchMore(QModelIndex());
        QTRY_COMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Error);
        QVERIFY(
            dialogs.MessageBoxes().first().Text.startsWith(QStringLiteral("Журнал прочитан не до конца.")));
        // The rows read stay, and no more pages are asked for.
        QCOMPARE(dialog.Model().rowCount(), 5);
        QVERIFY(!dialog.Model().canFetchMore(QModelIndex()));
        // The count label shows the rows that were read, not the orders that were recorded.
        QCOMPARE(dialog.Form().LabelCount->text(), QStringLiteral("Поручений: 5"));
    }

    void openAsNew_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Открыть как новое") << false;
        QTest::newRow("double click") << true;
    }

    // Both ways pick row 2, which is order 16 and recorded.at(1). The dialog then closes as
    // accepted, and OrderToOpen holds every field of that order up to OrderFieldCount.
    void openAsNew()
    {
        QFETCH(bool, doubleClick);
        Open();
        const QList<TRecorded> recorded = RecordMonth();
        TJournalDialog dialog(*FDatabase);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView &table = *dialog.Form().TableJournal;
        // The third row: order 16.
        const QRect cell = table.visualRect(table.model()->index(2, TJournalModel::PayeeColumn));
        if (doubleClick) {
            // A single click first selects the row, then the double click opens it.
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseClick(dialog.Form().BtnOpen, Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.OrderToOpen().has_value());
        const TClientBankExchange::TOrder &expected = recorded.at(1).Order;
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(dialog.OrderToOpen()->at(i), expected.at(i));
    }

    // Escape rejects the dialog, and OrderToOpen stays empty.
    void closeOpensNothing()
    {
        Open();
        RecordMonth();
        TJournalDialog dialog(*FDatabase);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(dialog.Form().TableJournal, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.OrderToOpen());
    }

    // Under the default sort, row 0 is order 18 and row 2 is order 16. The save prompt is answered
    // with a name that has no extension, and the file is read back at that name plus ".txt", so
    // the export adds the extension. One information box follows, and the dialog stays open.
    void exportWritesTheSelection()
    {
        Open();
        const QList<TRecorded> recorded = RecordMonth();
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView &table = *dialog.Form().TableJournal;
        // Rows 18 and 16, the second added with Ctrl as the user adds one.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(0, 1)).center());
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          table.visualRect(table.model()->index(2, 1)).center());
        QCOMPARE(dialog.SelectedOrders().size(), 2);

        const QString path = FFolder->filePath(QStringLiteral("выгрузка"));
        dialogs.AnswerSave(path);
        QTest::mouseClick(dialog.Form().BtnExport, Qt::LeftButton);
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::SaveFile).size(), 1);
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
        QCOMPARE(dialogs.MessageBoxes().first().Icon, TMsgIcon::Information);

        TClientBankExchange file(path + QStringLiteral(".txt"));
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QCOMPARE(file.Orders().size(), 2);
        // The file lists the orders in table order, 18 before 16, which is recorded.at(3) and then
        // recorded.at(1).
        const QList<TClientBankExchange::TOrder> expected = {recorded.at(3).Order, recorded.at(1).Order};
        for (int n = 0; n < 2; ++n) {
            const TClientBankExchange::TOrder read = file.ReadOrder(n);
            for (int i = 0; i < TBlankFields::OrderFieldCount; ++i) {
                // "200-" comes back as the exchange file writes it, "200-00".
                if (i == 5)
                    QCOMPARE(AmountInKopecks(read.at(i)), AmountInKopecks(expected.at(n).at(i)));
                else
                    QCOMPARE(read.at(i), expected.at(n).at(i));
            }
        }
        QVERIFY(dialog.isVisible());
    }

    // The save prompt is cancelled. ExportClick returns false after one prompt, no box is shown,
    // and the export folder stays empty.
    void exportCancelledWritesNothing()
    {
        Open();
        RecordMonth();
        TScriptedDialogs dialogs;
        TJournalDialog dialog(*FDatabase);
        dialogs.AnswerSave(std::nullopt);
        QVERIFY(!dialog.ExportClick());
        QCOMPARE(dialogs.Calls(TDialogCall::TKind::SaveFile).size(), 1);
        QVERIFY(dialogs.MessageBoxes().isEmpty());
        QVERIFY(QDir(FFolder->path()).entryList(QDir::Files).isEmpty());
    }
};

VEXILO_WINDOW_TEST_MAIN(TestTJournalDialog)
#include "tst_tjournaldialog.moc"
