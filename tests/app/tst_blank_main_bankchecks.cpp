// The bank's checks in the window: a warning on leaving a field after its length check, the whole-order
// command (F9), the switches of the Options menu and their store; the exchange with 1C from the File menu,
// export and import through the scripted dialogs, every refused file leaving the window as it was.
#include "app/Blank_main.h"
#include "document/Tclientbankexchange.h"
#include "document/Tfields.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Tcheckoptions.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Windowstart.h"
#include "ui_Blank_main.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Captions compared verbatim: the first is the one the whole-order check gives its result box, the
// second the one every refused import gives its box.
const QString CheckCaption = QStringLiteral("Vexilo - Проверка платежного поручения");
const QString ExchangeCaption = QStringLiteral("Vexilo - Обмен с 1С");

// TStart adds helpers that drive the fields the way a user does, and that read or write all order
// fields at once through TBlankFields over the window's field controls.
struct TStart : TWindowStart
{
    // Puts the text into a field, then leaves it for another field, as a user does.
    void TypeAndLeave(QLineEdit *field, const QString &text, QWidget *next = nullptr)
    {
        // Focusing the field before its text changes makes the following focus move a departure
        // from this field, which is when the warnings in these tests appear; without a next widget
        // the focus goes to Edit8.
        field->setFocus(Qt::MouseFocusReason);
        field->setText(text);
        (next ? next : static_cast<QWidget *>(Form().Edit8))->setFocus(Qt::TabFocusReason);
    }
    // Snapshots every field's text in index order, FieldCount entries, so two snapshots can be
    // compared to prove a command left the window as it was.
    QStringList Texts() const
    {
        const TBlankFields fields(Window->FieldControls());
        QStringList texts;
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            texts << fields.GetFieldText(i);
        return texts;
    }
    // QStringList::value gives an empty string past the list's end, so a list shorter than
    // FieldCount clears the remaining fields instead of failing.
    void Fill(const QStringList &texts)
    {
        TBlankFields fields(Window->FieldControls());
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            fields.SetFieldText(i, texts.value(i));
    }
};

// Returns a fresh list on each call, so a test may edit its copy and still compare against an
// untouched one.
QStringList GoodOrder()
{
    return SampleTaxOrderList();
}

} // namespace

// FDir is one temporary directory shared by every slot for the files written and read; it is
// removed with the test object.
class TestBlankMainBankChecks : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    // Separators are set once for the whole run, so dates and amounts the window formats do not
    // depend on the machine's locale.
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
    }
    // Removing the store before every slot keeps switches written by one slot, such as those in
    // switchesKept, from being read by the next slot's window.
    void init()
    {
        QFile::remove(TRegistry::StoreFileName());
        SeedLaterStart();
    }

    // Leaving a field with a wrong number: one box in the style of the length warnings, the field's
    // text kept, the focus where the user sent it.
    void warningOnLeaving_data()
    {
        // Each row names a field by object name, the text typed into it and the exact warning; the
        // caption is then expected to be the fixed prefix followed by that same message.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("payer INN") << "Edit5"
                                   << "7707083894"
                                   << "ИНН плательщика: контрольная цифра ИНН не сходится.";
        QTest::newRow("payee INN 12") << "Edit15"
                                      << "500100732258"
                                      << "ИНН получателя: контрольные цифры ИНН не сходятся.";
        // Amounts are typed as rubles, a dash, then kopecks; here three digits follow the dash,
        // one more than the two allowed.
        QTest::newRow("amount") << "Edit6"
                                << "1500-505"
                                << "Сумма: после рублей не больше двух цифр копеек.";
        QTest::newRow("code") << "Edit22"
                              << "18810577260848002036"
                              << "Код: контрольный разряд УИН не сходится.";
        // A code of all zeros has its own message, separate from the check-digit failure in the
        // row above.
        QTest::newRow("code of zeros") << "Edit22"
                                       << "00000000000000000000"
                                       << "Код: УИН не может состоять из одних нулей.";
    }
    void warningOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TStart start;
        QVERIFY(start.Show());
        auto *edit = start.Window->findChild<QLineEdit *>(field);
        // Clearing after Show drops any dialog calls made while the window opened, so the single
        // box counted belongs to this field alone.
        start.Dialogs.Clear();
        start.TypeAndLeave(edit, text);
        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Text, message);
        QCOMPARE(boxes.first().Caption, QStringLiteral("Vexilo - ") + message);
        QCOMPARE(boxes.first().Icon, TMsgIcon::Error);
        // The warning neither clears nor changes the text, and the focus stays on Edit8 where
        // TypeAndLeave sent it.
        QCOMPARE(edit->text(), text);
        QCOMPARE(QApplication::focusWidget(), start.Form().Edit8);
    }

    // The key: the account typed first is checked when its bank's BIK is left, and names that BIK.
    void keyAgainstTheBik()
    {
        TStart start;
        QVERIFY(start.Show());
        start.Dialogs.Clear();
        // Both accounts are typed before any BIK exists, so at this point no key check can run.
        start.TypeAndLeave(start.Form().Edit7, QStringLiteral("40602810700000000025"));
        start.TypeAndLeave(start.Form().Edit10, QStringLiteral("30101810400000000225"));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty()); // no BIK yet
        // Leaving the BIK yields one box, headed by the label of the bank's account that was typed
        // into Edit10; the Edit7 value raises nothing.
        start.TypeAndLeave(start.Form().Edit9, QStringLiteral("049805746"));
        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Text,
                 QStringLiteral("Сч. № банка плательщика: контрольный ключ счета не сходится "
                                "с БИК 049805746 (БИК банка плательщика)."));
        start.Dialogs.Clear();
        // With a new Edit10 value the BIK no longer complains, so the next box can only come from
        // Edit7.
        start.TypeAndLeave(start.Form().Edit10, QStringLiteral("30101810800000000746"));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        // Changing one digit of Edit7 gives a box headed by the payer-account label: once a BIK is
        // known, each account is checked when it is left.
        start.TypeAndLeave(start.Form().Edit7, QStringLiteral("40602810000000000025"));
        QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
        QVERIFY(start.Dialogs.MessageBoxes().first().Text.startsWith(QStringLiteral("Сч. № плательщика:")));
    }

    // The length check speaks first and alone; with it off, a short account is no key's business.
    void lengthCheckFirst()
    {
        TStart start;
        QVERIFY(start.Show());
        // The BIK goes in first so that a key check would be possible for the short account that
        // follows.
        start.TypeAndLeave(start.Form().Edit9, QStringLiteral("049805746"));
        start.Dialogs.Clear();
        // Nineteen digits: only the length message appears, with no key message beside it.
        start.TypeAndLeave(start.Form().Edit7, QStringLiteral("4060281070000000002"));
        QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
        QCOMPARE(start.Dialogs.MessageBoxes().first().Text,
                 QStringLiteral("Поле должно состоять из двадцати цифр."));
        // This switch turns off the account's length check; the same short account then raises no
        // box at all.
        start.Form().MenuItemInputControlRSchet->trigger();
        start.Dialogs.Clear();
        start.TypeAndLeave(start.Form().Edit7, QStringLiteral("4060281070000000002"));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        // Eight digits in the BIK still trip the BIK's own length check, which that switch left
        // on.
        start.TypeAndLeave(start.Form().Edit9, QStringLiteral("04980574"));
        QCOMPARE(start.Dialogs.MessageBoxes().size(), 1); // the length only
    }

    void wholeOrder()
    {
        TStart start;
        QVERIFY(start.Show());
        // A UIN of 20 digits is cut in the classic form's Код, which the check says: "0" fits.
        QStringList good = GoodOrder();
        // Field indices line up with the edit names one lower, as the pairs in this file show:
        // index 21 is Edit22, the code.
        good[21] = "0";
        start.Fill(good);
        start.Dialogs.Clear();
        // F9 on the window runs the same whole-order check as MenuItemCheckOrder below; success
        // gives one information box.
        QTest::keyClick(start.Window.get(), Qt::Key_F9);
        QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
        QCOMPARE(start.Dialogs.MessageBoxes().first().Text,
                 QStringLiteral("Ошибок в платежном поручении не найдено."));
        QCOMPARE(start.Dialogs.MessageBoxes().first().Caption, CheckCaption);
        QCOMPARE(start.Dialogs.MessageBoxes().first().Icon, TMsgIcon::Information);

        QStringList bad = good;
        // Four faults at once: payer INN (index 4), the bank's account that fails against the BIK
        // (index 9), a three-digit code (index 21) and a zero amount "0-0" (index 5).
        bad[4] = "7707083894";
        bad[9] = "30101810400000000225";
        bad[21] = "123";
        bad[5] = "0-0";
        start.Fill(bad);
        const QStringList filled = start.Texts();
        start.Dialogs.Clear();
        start.Form().MenuItemCheckOrder->trigger();
        // value(0) gives an empty call when no box was shown, so the check below fails and prints
        // the text instead of crashing.
        const QString text = start.Dialogs.MessageBoxes().value(0).Text;
        // The report opens with the count, "4" for the four faults, then a blank line before the
        // messages.
        QVERIFY2(text.startsWith(QStringLiteral("Найдено ошибок: 4.\n\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ИНН плательщика: контрольная цифра ИНН не сходится.")));
        QVERIFY(text.contains(QStringLiteral("Сумма: сумма должна быть больше нуля.")));
        QVERIFY(text.contains(QStringLiteral("с БИК 049805746 (БИК банка плательщика)")));
        QVERIFY(text.contains(QStringLiteral("Код: УИН состоит из 20 или 25 цифр")));
        QCOMPARE(start.Texts(), filled); // checking changes nothing
    }

    // Each switch stops its check at once and is kept under its own key; the other keys are untouched.
    void switchesKept()
    {
        {
            // The window lives in its own block, so it is destroyed before the store is read and a
            // second window is started.
            TStart start;
            QVERIFY(start.Show());
            QVERIFY(start.Form().MenuItemBankCheckINN->isChecked());
            start.Form().MenuItemBankCheckINN->trigger();
            start.Form().MenuItemBankCheckSum->trigger();
            start.Dialogs.Clear();
            start.TypeAndLeave(start.Form().Edit5, QStringLiteral("7707083894"));
            // With the amount check off, a zero amount passes silently, as does the INN that
            // warned in warningOnLeaving.
            start.TypeAndLeave(start.Form().Edit6, QStringLiteral("0"));
            QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
            // The code check is still on, so a one-digit code still raises its box.
            start.TypeAndLeave(start.Form().Edit22, QStringLiteral("1"));
            QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
        }
        TRegistry registry;
        QVERIFY(registry.OpenKey(TCheckOptions::ChecksKey(), false));
        // The two switches turned off read as 0 under the checks key, while AccountKey, never
        // touched, reads as 1.
        QCOMPARE(registry.ReadInteger(QStringLiteral("INN")), 0);
        QCOMPARE(registry.ReadInteger(QStringLiteral("Amount")), 0);
        QCOMPARE(registry.ReadInteger(QStringLiteral("AccountKey")), 1);
        QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"), false));
        // Nothing is written under the main form's key, so the switches live only under the checks
        // key.
        QVERIFY(!registry.ValueExists(QStringLiteral("INN")));
        // This second window is never shown; its menu items already carry the switches read back
        // from the store.
        TStart again;
        QVERIFY(!again.Form().MenuItemBankCheckINN->isChecked());
        QVERIFY(!again.Form().MenuItemBankCheckSum->isChecked());
        QVERIFY(again.Form().MenuItemBankCheckUIN->isChecked());
    }

    // Export writes what the format says; Import brings the same order back, untitled.
    void exportThenImport()
    {
        const QString path = FDir.filePath(QStringLiteral("out.txt"));
        TStart start;
        QVERIFY(start.Show());
        start.Fill(GoodOrder());
        // The scripted save dialog answers with this path; the dialog call still records the file
        // name the window proposed.
        start.Dialogs.AnswerSave(path);
        start.Form().MenuItemExport1C->trigger();
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        const QList<TDialogCall> saves = start.Dialogs.Calls(TDialogCall::TKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().FileName, QStringLiteral("1c_to_kl.txt"));
        const QByteArray bytes = ReadAll(path);
        // The file begins with the exchange header line ending in CR LF.
        QVERIFY(bytes.startsWith("1CClientBankExchange\r\n"));
        // The amount is written with a dot and two kopeck digits, and the text is read back
        // through TCodePage.
        QVERIFY(TCodePage::Decode(bytes).contains(QStringLiteral("\r\nСумма=1500.50\r\n")));

        // Clearing the window first means the comparison below proves the fields came from the
        // import.
        start.Window->BtnNewClick();
        start.Dialogs.Clear();
        start.Dialogs.AnswerOpen(path);
        start.Form().MenuItemImport1C->trigger();
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        QVERIFY(start.Dialogs.Calls(TDialogCall::TKind::Choose).isEmpty()); // one order: no chooser
        QCOMPARE(start.Texts(), GoodOrder());
        // An imported order gets the untitled name, not the path of the exchange file.
        QCOMPARE(start.Window->FileName, QStringLiteral("Без имени"));
    }

    void chooser()
    {
        const QString path = FDir.filePath(QStringLiteral("several.txt"));
        TClientBankExchange::TOrder first;
        TClientBankExchange::TOrder second;
        // An order has 24 fields; both start as the good order before the second is changed in its
        // number, payee, amount and amount in words.
        for (int i = 0; i < 24; ++i)
            first[i] = second[i] = GoodOrder().at(i);
        second[0] = QStringLiteral("16");
        second[20] = QStringLiteral("ООО Второй");
        second[5] = QStringLiteral("7-00");
        second[3] = QStringLiteral("Семь рублей 00 копеек");
        QByteArray bytes = TClientBankExchange::Write({first, second}, QDateTime::currentDateTime());
        // A foreign document between them is skipped and counted.
        bytes.replace(
            TCodePage::Encode(QStringLiteral("КонецДокумента\r\n")),
            TCodePage::Encode(QStringLiteral("КонецДокумента\r\nСекцияДокумент=Платежное требование\r\n"
                                             "Номер=99\r\nКонецДокумента\r\n")));
        WriteAll(path, bytes);

        TStart start;
        QVERIFY(start.Show());
        const QStringList before = start.Texts();
        start.Dialogs.AnswerOpen(path);
        // std::nullopt scripts a cancel of the chooser.
        start.Dialogs.AnswerChoose(std::nullopt);
        start.Form().MenuItemImport1C->trigger();
        const QList<TDialogCall> chooser = start.Dialogs.Calls(TDialogCall::TKind::Choose);
        QCOMPARE(chooser.size(), 1);
        QCOMPARE(chooser.first().Columns, (QStringList{"№", "Дата", "Получатель", "Сумма"}));
        QCOMPARE(chooser.first().Rows.size(), 2);
        // The second row shows its amount "7-00" as "7.00" with the dot.
        QCOMPARE(chooser.first().Rows.at(1), (QStringList{"16", "05.03.2024", "ООО Второй", "7.00"}));
        QVERIFY(chooser.first().Prompt.contains(QStringLiteral("Документов другого вида пропущено: 2.")));
        QCOMPARE(start.Texts(), before); // cancelled: nothing changed

        start.Dialogs.Clear();
        start.Dialogs.AnswerOpen(path);
        // Choosing row 1 loads the second order, as its number, payee and amount in words show.
        start.Dialogs.AnswerChoose(1);
        start.Form().MenuItemImport1C->trigger();
        QCOMPARE(start.Texts().at(0), QStringLiteral("16"));
        QCOMPARE(start.Texts().at(20), QStringLiteral("ООО Второй"));
        QCOMPARE(start.Texts().at(3), QStringLiteral("Семь рублей 00 копеек"));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Файл пуст.";
        // Each message is matched as a substring of the box text, so a row names only the part
        // that tells the cause.
        QTest::newRow("a document file") << QByteArray("[ID]\r\nID=Vexilo\r\n") << "не в формате обмена";
        // The header and one document start, with no end-of-document or end-of-file marker.
        QTest::newRow("cut off") << TCodePage::Encode(
                                        QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n"
                                                       "СекцияДокумент=Платежное поручение\r\nНомер=1\r\n"))
                                 << "Файл обрывается";
        QTest::newRow("only foreign documents")
            << TCodePage::Encode(
                   QStringLiteral("1CClientBankExchange\r\nСекцияДокумент=Платежное требование\r\n"
                                  "КонецДокумента\r\nКонецФайла\r\n"))
            << "В файле нет платежных поручений. Документов другого вида пропущено: 1.";
        // The bytes come from a fixed formula, so the junk is the same on every run.
        QByteArray junk(100000, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char(i * 31 + 7);
        QTest::newRow("junk") << junk << "не в формате обмена";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = FDir.filePath(QStringLiteral("refused.txt"));
        WriteAll(path, bytes);
        TStart start;
        QVERIFY(start.Show());
        start.Fill(GoodOrder());
        // A file name is set so the test can prove that a refused import keeps the name as well as
        // the fields.
        start.Window->SetFileName(QStringLiteral("/tmp/order.vxl"));
        start.Dialogs.Clear();
        start.Dialogs.AnswerOpen(path);
        start.Form().MenuItemImport1C->trigger();
        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().Text.contains(message), qPrintable(boxes.first().Text));
        QCOMPARE(boxes.first().Caption, ExchangeCaption);
        QCOMPARE(start.Texts(), GoodOrder());
        QCOMPARE(start.Window->FileName, QStringLiteral("/tmp/order.vxl"));
    }

    void exportRefusesAnAmount()
    {
        TStart start;
        QVERIFY(start.Show());
        QStringList order = GoodOrder();
        // The autosum switch is flipped before the fill; the export must still refuse an amount it
        // cannot read.
        start.Form().MenuItemAutosum->trigger();
        order[5] = QStringLiteral("сто");
        start.Fill(order);
        start.Dialogs.Clear();
        start.Form().MenuItemExport1C->trigger();
        // The refusal comes before any save dialog, so nothing is written.
        QVERIFY(start.Dialogs.Calls(TDialogCall::TKind::SaveFile).isEmpty());
        QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
        QVERIFY(start.Dialogs.MessageBoxes().first().Text.contains(QStringLiteral("не читается как сумма")));
    }
};

// QTEST_MAIN builds the application and runs the slots, calling init before each; the moc include
// is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestBlankMainBankChecks)
#include "tst_blank_main_bankchecks.moc"
