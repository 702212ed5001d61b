/*
 * Drives the main window's file commands (New, Open, Save, Save As, import and export) from a Qt
 * Test harness, with every dialog answered from a queue the test fills in advance. A temporary
 * config home and one temporary documents folder last for the whole run, while each test gets a
 * fresh TScriptedDialogs and TFormVexilo in init, and cleanup drops both. A test queues answers
 * such as AnswerSave, AnswerOpen, AnswerMessage, AnswerChoose or CancelProgressAt, then triggers
 * an action or button. It then checks the recorded calls, the window's FileName and caption, the
 * field widgets, and the bytes on disk. Files are also written and read directly through
 * TReadWriteFields, TCodePage and WriteAll/ReadAll, so what the window wrote can be compared with
 * a known input.
 */
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Fifoguard.h"
#include "tests/support/Testfiles.h"
#include "ui_Blank_main.h"

#include "document/Tclientbankexchange.h"
#include "document/Tfields.h"
#include "document/Treadwritefields.h"

#include <QClipboard>
#include <QComboBox>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// New, Open, Save and Save As as the user meets them: the window's caption and name, the dialogs, the
// messages, and what reaches the disk.
class TestFileCommands : public QObject
{
    Q_OBJECT

private:
    // Set as XDG_CONFIG_HOME for the whole run, so configuration paths resolved through that
    // variable land in this folder.
    QTemporaryDir FHome;
    // One folder shared by every test and every data row, so a file name used earlier may already
    // exist; RefusedOpensChangeNothing removes its path first for this reason.
    QTemporaryDir FDocs;
    // Rebuilt in each init; it holds the queued answers and the record of every dialog and message
    // box shown.
    std::unique_ptr<TScriptedDialogs> FDialogs;
    // Rebuilt in each init after the dialogs, and destroyed before them in cleanup.
    std::unique_ptr<TFormVexilo> FWindow;

    // Valid only while FWindow holds a window; between a reset and the next make_unique it would
    // dereference null.
    const Ui::TFormVexilo &Ui() const { return FWindow->Form(); }
    // Builds an absolute path inside FDocs; the file need not exist.
    QString Doc(const QString &name) const { return FDocs.filePath(name); }

private slots:
    // Runs once before any test, so the environment variable is in place before the first window
    // is built; the title set here is the suffix " - Vexilo" seen in every caption.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
    }

    // Order matters: Russian regional settings are loaded before the window is built, the dialogs
    // exist before the window, and Clear then drops anything recorded during construction, so
    // counts in a test start at zero.
    void init()
    {
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        FDialogs = std::make_unique<TScriptedDialogs>();
        FWindow = std::make_unique<TFormVexilo>();
        ErrorLog->LogFileName = FDocs.filePath(QStringLiteral("Errors.log"));
        FDialogs->Clear();
    }

    // Tears down in the reverse order of init.
    void cleanup()
    {
        FWindow.reset();
        FDialogs.reset();
    }

    // Saving an untitled order must pass through Save As; a cancelled dialog leaves it untitled,
    // and a name typed without an extension gains ".vxl".
    void SaveOnUntitledGoesThroughSaveAs()
    {
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Без имени - Vexilo"));
        // An empty answer makes the Save dialog give no name, so the order must stay "Без имени".
        FDialogs->AnswerSave(std::nullopt);
        Ui().Save1->trigger();
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::SaveFile).size(), 1);
        QCOMPARE(FWindow->FileName, QStringLiteral("Без имени"));

        Ui().Edit1->setText(QStringLiteral("15"));
        // The answer has no extension, yet the expected name ends in .vxl, which matches the
        // dialog's default extension "vxl".
        FDialogs->AnswerSave(Doc(QStringLiteral("order15")));
        Ui().BtnSave->click();
        const TDialogCall save = FDialogs->Calls(TDialogCall::TKind::SaveFile).last();
        QCOMPARE(save.Filter, QStringLiteral("Vexilo files (*.vxl)"));
        QCOMPARE(save.DefaultExtension, QStringLiteral("vxl"));
        QCOMPARE(FWindow->FileName, Doc(QStringLiteral("order15.vxl")));
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("order15.vxl - Vexilo"));
        // Edit1 is stored as field 0, written as the line "0=15" between CRLF line ends.
        QVERIFY(ReadAll(Doc(QStringLiteral("order15.vxl"))).contains("\r\n0=15\r\n"));

        // Save on a titled order writes in place, asks nothing, keeps the caption.
        Ui().Edit1->setText(QStringLiteral("16"));
        Ui().Save1->trigger();
        // The count stays at 2, the cancelled Save plus the BtnSave Save As, so the titled Save
        // asked nothing.
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::SaveFile).size(), 2);
        QVERIFY(ReadAll(Doc(QStringLiteral("order15.vxl"))).contains("\r\n0=16\r\n"));
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("order15.vxl - Vexilo"));

        // The next Save As starts from the name it gave last.
        Ui().Saveas1->trigger();
        // The dialog is offered the current file name as its starting name.
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::SaveFile).last().FileName,
                 Doc(QStringLiteral("order15.vxl")));
        QCOMPARE(FWindow->FileName, Doc(QStringLiteral("order15.vxl")));
    }

    // A save, a new window and an open give back every field as the user typed it, plus the amount
    // in words derived from the amount.
    void SaveCloseStartOpenGivesTheSameOrder()
    {
        const QString path = Doc(QStringLiteral("same.vxl"));
        Ui().Edit1->setText(QStringLiteral("42"));
        Ui().MaskEdit1->setText(QStringLiteral("5.06.2024"));
        Ui().ComboBox1->setEditText(QStringLiteral("телеграфом"));
        Ui().Edit6->setText(QStringLiteral("1500-50"));
        Ui().Edit8->setText(QStringLiteral("\"Ромашка\""));
        Ui().Memo1->setPlainText(QStringLiteral("Оплата\nпо счету № 7"));
        QStringList texts;
        // Each control has only one of the three properties; property() of a missing one gives an
        // invalid QVariant, which converts to an empty string, so the concatenation is just that
        // control's text.
        for (QWidget *field : FWindow->FieldControls())
            texts << field->property("text").toString() + field->property("currentText").toString() +
                         field->property("plainText").toString();
        FDialogs->AnswerSave(path);
        Ui().Saveas1->trigger();
        FWindow->close();
        // The reset is needed so the reopened order starts from a freshly constructed window; Ui()
        // must not be called until the next line.
        FWindow.reset();

        FWindow = std::make_unique<TFormVexilo>();
        FDialogs->AnswerOpen(path);
        // N1 is the action answered by AnswerOpen throughout these tests.
        Ui().N1->trigger();
        QCOMPARE(FWindow->FileName, path);
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("same.vxl - Vexilo"));
        QStringList reopened;
        for (QWidget *field : FWindow->FieldControls())
            reopened << field->property("text").toString() + field->property("currentText").toString() +
                            field->property("plainText").toString();
        QCOMPARE(reopened, texts);
        // Edit4 was never typed into; it is derived from Edit6 "1500-50", which reads as 1500
        // roubles and 50 kopecks, giving "Одна тысяча пятьсот рублей 50 копеек".
        QCOMPARE(Ui().Edit4->text(), QStringLiteral("Одна тысяча пятьсот рублей 50 копеек"));

        // New forgets it all, without a question.
        const qsizetype boxes = FDialogs->MessageBoxes().size();
        Ui().New1->trigger();
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Без имени - Vexilo"));
        QCOMPARE(Ui().Edit1->text(), QString());
        QCOMPARE(FDialogs->MessageBoxes().size(), boxes);
    }

    // A document of the current edition keeps its new fields through Open and Save in the window; New and an
    // import start an order without them.
    void CurrentFieldsSurviveOpenAndSave()
    {
        const QString path = Doc(QStringLiteral("budget.vxl"));
        // A plain array of every classic field, filled directly so the file is written without the
        // window.
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        {
            // The block limits the TBlankFields object to filling texts and current before they
            // are written.
            TBlankFields order(texts, &current);
            order.ClearFields();
            order.SetFieldText(0, QStringLiteral("7"));
            order.SetFieldText(TBlankFields::StatusField, QStringLiteral("01"));
            order.SetFieldText(TBlankFields::KbkField, QStringLiteral("18201061201010000510"));
            order.SetFieldText(TBlankFields::OktmoField, QStringLiteral("0"));
        }
        // Written directly, so the current-edition section of the file does not depend on the
        // window's Save.
        QVERIFY(TReadWriteFields(texts, path, &current).WriteFields());

        FDialogs->AnswerOpen(path);
        Ui().N1->trigger();
        QCOMPARE(FWindow->FileName, path);
        Ui().Edit1->setText(QStringLiteral("8"));
        const QString copy = Doc(QStringLiteral("budget copy.vxl"));
        FDialogs->AnswerSave(copy);
        Ui().Saveas1->trigger();
        std::array<QString, TBlankFields::FieldCount> read;
        TBlankFields::TCurrentTexts readCurrent;
        QVERIFY(TReadWriteFields(read, copy, &readCurrent).ReadFields());
        QCOMPARE(read[0], QStringLiteral("8"));
        // The current texts written by hand come back unchanged after Open and Save As, even
        // though field 0 was edited.
        QCOMPARE(readCurrent, current);

        // New: a classic order again, written without the section.
        Ui().New1->trigger();
        Ui().Edit1->setText(QStringLiteral("9"));
        const QString fresh = Doc(QStringLiteral("fresh.vxl"));
        FDialogs->AnswerSave(fresh);
        Ui().Saveas1->trigger();
        QVERIFY(ReadAll(fresh).contains("\r\n0=9\r\n"));
        // No "CurrentEdition" text in the file means New dropped the current-edition fields.
        QVERIFY(!ReadAll(fresh).contains("CurrentEdition"));
    }

    // What the user pastes comes back whole after a save and an open: every character, at any length.
    void PastedTextComesBackWhole_data()
    {
        // Each row names the widget by object name and gives the text to paste.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("no-break space in the purpose")
            << "Memo1" << QStringLiteral("Оплата по счету №\u00A012\nот\u00A015.05.2000");
        QTest::newRow("no-break space in a name") << "Edit8" << QStringLiteral("ООО\u00A0Ромашка");
        QTest::newRow("40,000 characters in the payer") << "Edit8" << QString(40000, QChar(0x0436));
        QTest::newRow("40,000 characters in the number") << "Edit1" << QString(40000, QLatin1Char('7'));
        QTest::newRow("40,000 characters in the kind of payment")
            << "ComboBox1" << QString(40000, QLatin1Char('x'));
        // 1 << 20 is 1,048,576 copies of one Cyrillic letter, between a no-break space and a
        // second line.
        QTest::newRow("a line of 1 MB in the purpose")
            << "Memo1"
            << QStringLiteral("Оплата\u00A0") + QString(1 << 20, QChar(0x0436)) + QStringLiteral("\nНДС нет");
    }

    void PastedTextComesBackWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        // The widget is found by object name; a combo box is pasted into through its line edit,
        // since that is the editor that receives the key sequence.
        auto *target = FWindow->findChild<QWidget *>(field);
        QVERIFY(target);
        if (auto *combo = qobject_cast<QComboBox *>(target))
            target = combo->lineEdit();
        // The window is shown and the field focused so the Paste shortcut reaches the field as it
        // would from the keyboard.
        FWindow->show();
        target->setFocus();
        QApplication::clipboard()->setText(text);
        QTest::keySequence(target, QKeySequence::Paste);
        // Reads the field back through TBlankFields by its index in FieldControls; the CRLF line
        // ends GetFieldText may give are turned into LF, the form the data rows use.
        const auto shown = [this, field] {
            const int index = FWindow->FieldControls().indexOf(FWindow->findChild<QWidget *>(field));
            return TBlankFields(FWindow->FieldControls())
                .GetFieldText(index)
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        };
        QCOMPARE(shown(), text);

        const QString path = Doc(QStringLiteral("pasted.vxl"));
        FDialogs->AnswerSave(path);
        Ui().Saveas1->trigger();
        Ui().New1->trigger();
        // An empty field after New proves that the text compared after Open came from the file.
        QVERIFY(shown().isEmpty());
        FDialogs->AnswerOpen(path);
        Ui().N1->trigger();
        QCOMPARE(shown(), text);
    }

    void HugePurposeOpensAndSavesWhole_data()
    {
        QTest::addColumn<QString>("purpose");
        // 10 << 20 is 10,485,760 characters; the loops stop once this size is reached,
        // overshooting by less than one phrase (at most 60 characters), so reserving 64 extra
        // avoids any regrowth.
        constexpr qsizetype Size = 10 << 20;
        QString words;
        QString lines;
        words.reserve(Size + 64);
        lines.reserve(Size + 64);
        while (words.size() < Size)
            words += QStringLiteral("Оплата по счету №\u00A012 ");
        while (lines.size() < Size)
            lines += QStringLiteral("Оплата по счету № 12 от 15.05.2000 за канцелярские товары.\r\n");
        QTest::newRow("one line of 10 MB") << words;
        QTest::newRow("one word of 10 MB") << QString(Size, QChar(0x0436));
        QTest::newRow("10 MB of short lines") << lines;
    }

    // A hostile purpose opens in the window within a few passes over it, and saves back whole.
    void HugePurposeOpensAndSavesWhole()
    {
        QFETCH(QString, purpose);
        const QString path = Doc(QStringLiteral("huge.vxl"));
        std::array<QString, TBlankFields::FieldCount> texts;
        // Only the purpose is filled; every other field is written empty.
        texts[TBlankFields::PurposeField] = purpose;
        QVERIFY(TReadWriteFields(texts, path).WriteFields());
        FWindow->show();
        QElapsedTimer timer;
        timer.start();
        // Opened directly, with no dialog; processEvents lets queued work run before the time is
        // read.
        FWindow->OpenDocument(path);
        QApplication::processEvents();
        // A hang guard only: bench_purpose opens each in 0.3 to 1.1 s.
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QCOMPARE(FWindow->FileName, path);
        // No message box means the open neither refused nor warned.
        QVERIFY(FDialogs->MessageBoxes().isEmpty());

        const QString again = Doc(QStringLiteral("again.vxl"));
        FDialogs->AnswerSave(again);
        Ui().Saveas1->trigger();
        std::array<QString, TBlankFields::FieldCount> saved;
        QVERIFY(TReadWriteFields(saved, again).ReadFields());
        // The sizes are compared first, and the strings with QVERIFY, because QCOMPARE on two 10
        // MB strings would print both on a failure.
        QCOMPARE(saved[TBlankFields::PurposeField].size(), purpose.size());
        QVERIFY(saved[TBlankFields::PurposeField] == purpose);
    }

    // A text the program sets shows from its start: the amount in words from its first letter.
    void ProgramTextShowsItsStart()
    {
        FWindow->show();
        Ui().Edit6->setFocus();
        Ui().Edit6->clear();
        // Typing "123456789-99" gives 123,456,789 roubles 99 kopecks, so the words begin "Сто
        // двадцать три миллиона"; a cursor at 0 means their start is what is shown.
        QTest::keyClicks(Ui().Edit6, QStringLiteral("123456789-99"));
        QVERIFY(Ui().Edit4->text().startsWith(QStringLiteral("Сто двадцать три миллиона")));
        QCOMPARE(Ui().Edit4->cursorPosition(), 0);

        const QString path = Doc(QStringLiteral("long.vxl"));
        // 300 letters and a final word make a name longer than the field shows, so its start is
        // shown only if the cursor is at 0 after Open.
        Ui().Edit8->setText(QString(300, QLatin1Char('a')) + QStringLiteral(" конец"));
        FDialogs->AnswerSave(path);
        Ui().Saveas1->trigger();
        Ui().New1->trigger();
        FDialogs->AnswerOpen(path);
        Ui().N1->trigger();
        QCOMPARE(Ui().Edit8->cursorPosition(), 0);
        QCOMPARE(Ui().Edit4->cursorPosition(), 0);
    }

    // Opening fills the words from the stored amount, not from the stored words.
    void OpenRecomputesTheAmountInWords()
    {
        const QString path = Doc(QStringLiteral("words.vxl"));
        // Written raw in the file code page, in the current layout (Version=1,61), with wrong
        // words under key 3 and amount "2-0" under key 5; the expected "Два рубля 00 копеек" (2
        // roubles 0 kopecks) shows the words are recomputed.
        WriteAll(path, TCodePage::Encode(
                           QStringLiteral("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n"
                                          "3=Неверные слова\r\n5=2-0\r\n")));
        FDialogs->AnswerOpen(path);
        // BtnLoad also goes through the Open dialog, whose filter offers the document type and all
        // files.
        Ui().BtnLoad->click();
        QCOMPARE(Ui().Edit4->text(), QStringLiteral("Два рубля 00 копеек"));
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::OpenFile).first().Filter,
                 QStringLiteral("Vexilo files (*.vxl);;All files (*)"));
    }

    // A FIFO or a folder chosen for import is refused at once with a message; the blank stays as it was.
    void ImportRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("folder") << false;
    }
    void ImportRefusesWhatIsNotAFile()
    {
        QFETCH(bool, fifo);
        // The path ends in .txt even for the folder, so only its kind makes it unfit for import.
        const QString path = Doc(fifo ? QStringLiteral("pipe.txt") : QStringLiteral("folder.txt"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        Ui().Edit1->setText(QStringLiteral("2"));
        TFifoGuard guard(path);
        FDialogs->AnswerOpen(path);
        Ui().MenuItemImport1C->trigger();
        // Stop returning false is what the test requires: the import did not block on the pipe.
        QVERIFY2(!guard.Stop(), "the open waited for a writer");
        QCOMPARE(FDialogs->MessageBoxes().size(), 1);
        QVERIFY2(FDialogs->MessageBoxes().first().Text.contains(fifo ? QStringLiteral("не обычный файл")
                                                                     : QStringLiteral("папка")),
                 qPrintable(FDialogs->MessageBoxes().first().Text));
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("2"));
        // Only the call that matches the row's kind removes anything; the other has nothing to
        // remove.
        QFile::remove(path);
        QDir().rmdir(path);
    }

    // The reading of a large file goes through a progress box; cancelled, it leaves everything as it was.
    void LongImportShowsProgressAndCancels()
    {
        // Builds 20,000 orders numbered 1 to 20000, each with amount "1-00" and the empty date
        // mask in fields 1 and 17; the size check then ensures the file is over 3 MB.
        const QString path = Doc(QStringLiteral("large.txt"));
        {
            TClientBankExchange::TOrder order;
            order[5] = QStringLiteral("1-00");
            order[1] = order[17] = QStringLiteral("  .  .    ");
            QList<TClientBankExchange::TOrder> orders;
            for (int i = 0; i < 20000; ++i) {
                order[0] = QString::number(i + 1);
                orders.append(order);
            }
            WriteAll(path, TClientBankExchange::Write(orders, QDateTime::currentDateTime()));
        }
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > 3 * 1024 * 1024);
        Ui().Edit1->setText(QStringLiteral("2"));
        FDialogs->AnswerOpen(path);
        // The progress box is cancelled at its second step, which is why exactly two steps are
        // recorded and no choice or message follows.
        FDialogs->CancelProgressAt(2);
        Ui().MenuItemImport1C->trigger();
        const QList<TDialogCall> boxes = FDialogs->Calls(TDialogCall::TKind::Progress);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Caption, QStringLiteral("Vexilo - Обмен с 1С"));
        QVERIFY(boxes.first().Text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(FDialogs->ProgressSteps.size(), 2);
        QVERIFY(FDialogs->MessageBoxes().isEmpty());
        QVERIFY(FDialogs->Calls(TDialogCall::TKind::Choose).isEmpty());
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("2"));

        // A second run with recorded calls and steps cleared; choosing row 19999, the last of
        // 20,000 counted from zero, imports the order numbered 20000.
        FDialogs->Clear();
        FDialogs->ProgressSteps.clear();
        FDialogs->AnswerOpen(path);
        FDialogs->AnswerChoose(19999);
        Ui().MenuItemImport1C->trigger();
        QVERIFY(FDialogs->ProgressSteps.size() > 2);
        // A last step equal to (size, size) means reading reached the end of the file.
        QCOMPARE(FDialogs->ProgressSteps.last(), std::make_pair(size, size));
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Choose).first().Rows.size(), 20000);
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("20000"));
    }

    // What the import could not put into the blank is named; the rest of the order is there.
    void ImportNamesWhatItDidNotRead()
    {
        const QString path = Doc(QStringLiteral("dates.txt"));
        // The file mixes LF and CRLF line ends, gives an impossible date (31 February), and gives
        // the term in the form 2024-03-01, which must show as 01.03.2024; the payer is prefixed by
        // its INN, which the blank drops.
        WriteAll(path,
                 TCodePage::Encode(QStringLiteral(
                     "1CClientBankExchange\r\nКодировка=Windows\r\nДокумент=Платёжное поручение\r\n"
                     "СекцияДокумент\r\nНомер=5\nДата=31.02.2024\r\nСрокПлатежа=2024-03-01\nСумма=10\r\n"
                     "Плательщик=ИНН 7707083893 ООО Ромашка\r\nПлательщикИНН=7707083893\r\n"
                     "КонецДокумента\r\nКонецФайла\r\n")));
        // A date is set before the import, so the empty mask afterwards proves the unreadable date
        // cleared the field rather than leaving the old one.
        TBlankFields(FWindow->FieldControls())
            .SetFieldText(TBlankFields::DateField, QStringLiteral("01.01.2024"));
        FDialogs->AnswerOpen(path);
        Ui().MenuItemImport1C->trigger();
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("5"));
        const TBlankFields fields(FWindow->FieldControls());
        QCOMPARE(fields.GetFieldText(TBlankFields::DateField), QStringLiteral("  .  .    "));
        QCOMPARE(fields.GetFieldText(TBlankFields::TermField), QStringLiteral("01.03.2024"));
        QCOMPARE(Ui().Edit8->text(), QStringLiteral("ООО Ромашка"));
        QCOMPARE(Ui().Edit4->text(), QStringLiteral("Десять рублей 00 копеек"));
        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        // A single warning names only the unreadable date; the rest of the order is filled.
        QCOMPARE(boxes.first().Icon, TMsgIcon::Warning);
        QCOMPARE(boxes.first().Text,
                 QStringLiteral("Дата «31.02.2024» платежного поручения № 5 не читается как "
                                "дата: поле оставлено пустым."));
    }

    // The import puts an order's budget keys into the current edition's boxes and counts the keys it has no
    // field for; the export writes the current fields of the order in the window. Saved, the imported order
    // holds them, and a classic order imported over it holds none.
    void ImportAndExportCarryTheCurrentFields()
    {
        const QString path = Doc(QStringLiteral("budget.txt"));
        // A 1.03 file with the budget keys plus two keys the blank has no field for; the message
        // lists «ДатаСписано» before «Плательщик2», the reverse of their order in the file.
        WriteAll(path,
                 TCodePage::Encode(QStringLiteral(
                     "1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"
                     "СекцияДокумент=Платежное поручение\r\nНомер=27\r\nДата=20.03.2024\r\nСумма=10.00\r\n"
                     "ПлательщикИНН=7707083893\r\nПлательщик1=ООО Ромашка\r\nПлательщик2=р/с 407\r\n"
                     "НазначениеПлатежа=Единый налоговый платеж\r\nСтатусСоставителя=01\r\n"
                     "ПлательщикКПП=0\r\nПолучательКПП=770801001\r\nПоказательКБК=18201061201010000510\r\n"
                     "ОКАТО=0\r\nПоказательОснования=0\r\nПоказательПериода=0\r\nПоказательНомера=0\r\n"
                     "ПоказательДаты=0\r\nПоказательТипа=\r\nДатаСписано=20.03.2024\r\nОчередность=5\r\n"
                     "КонецДокумента\r\nКонецФайла\r\n")));
        FDialogs->AnswerOpen(path);
        Ui().MenuItemImport1C->trigger();
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("27"));
        QVERIFY(!Ui().EditKbk->isHidden()); // shown in the current edition whatever the choice
        QCOMPARE(Ui().EditKbk->text(), QStringLiteral("18201061201010000510"));
        const QList<TDialogCall> boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Icon, TMsgIcon::Warning);
        QCOMPARE(boxes.first().Text,
                 QStringLiteral("В платежном поручении № 27 ключей, для которых в бланке нет "
                                "поля, пропущено: 2 («ДатаСписано», «Плательщик2»)."));
        // The order of the ten current texts differs from the export's key order: payer KPP "0",
        // then recipient KPP, then status "01", then the KBK, and the last one, the type, is
        // empty.
        const TBlankFields::TCurrentTexts expected = {
            "0", "770801001", "01", "18201061201010000510", "0", "0", "0", "0", "0", ""};
        const QString saved = Doc(QStringLiteral("imported.vxl"));
        FDialogs->AnswerSave(saved);
        Ui().Saveas1->trigger();
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        QVERIFY(TReadWriteFields(texts, saved, &current).ReadFields());
        QCOMPARE(texts[0], QStringLiteral("27"));
        QCOMPARE(current, expected);

        const QString out = Doc(QStringLiteral("1c_to_kl.txt"));
        FDialogs->AnswerSave(out);
        Ui().MenuItemExport1C->trigger();
        // The exported bytes are decoded from the code page before the Cyrillic keys are searched
        // for.
        const QString text = TCodePage::Decode(ReadAll(out));
        QVERIFY2(text.contains(QStringLiteral(
                     "\r\nСтатусСоставителя=01\r\nПлательщикКПП=0\r\nПолучательКПП=770801001\r\n"
                     "ПоказательКБК=18201061201010000510\r\nОКАТО=0\r\nПоказательОснования=0\r\n"
                     "ПоказательПериода=0\r\nПоказательНомера=0\r\nПоказательДаты=0\r\nПоказательТипа=\r\n")),
                 qPrintable(text));

        // A classic order imported over it leaves no field of the budget one behind.
        WriteAll(path,
                 TCodePage::Encode(QStringLiteral(
                     "1CClientBankExchange\r\nКодировка=Windows\r\nСекцияДокумент=Платежное поручение\r\n"
                     "Номер=28\r\nСумма=1.00\r\nКонецДокумента\r\nКонецФайла\r\n")));
        // Clearing the record means the empty box list counts only this second import.
        FDialogs->Clear();
        FDialogs->AnswerOpen(path);
        Ui().MenuItemImport1C->trigger();
        QVERIFY(FDialogs->MessageBoxes().isEmpty());
        const QString classic = Doc(QStringLiteral("classic.vxl"));
        FDialogs->AnswerSave(classic);
        Ui().Saveas1->trigger();
        QVERIFY(ReadAll(classic).contains("\r\n0=28\r\n"));
        QVERIFY(!ReadAll(classic).contains("CurrentEdition"));
    }

    void RefusedOpensChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: the path does not exist
        QTest::addColumn<bool>("cancel");
        // Both the cancelled and the missing rows have no file; the flag tells them apart, and a
        // cancelled dialog shows no box at all.
        QTest::newRow("cancelled") << QByteArray() << true;
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("another kind of file") << QByteArray("<html></html>") << false;
        QTest::newRow("older layout, answered No")
            << QByteArray("[ID]\r\nID=Vexilo\r\n[Values]\r\n0=9\r\n") << false;
    }

    void RefusedOpensChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, cancel);
        const QString path = Doc(QStringLiteral("refused.vxl"));
        // Leftovers from earlier rows are removed, since FDocs lasts for the whole run.
        QFile::remove(path);
        if (!file.isEmpty())
            WriteAll(path, file);
        // The window first gets a titled file holding 1, then an unsaved 2, so a refused open must
        // keep both the name and the unsaved edit.
        FDialogs->AnswerSave(Doc(QStringLiteral("titled.vxl")));
        Ui().Edit1->setText(QStringLiteral("1"));
        Ui().Saveas1->trigger();
        Ui().Edit1->setText(QStringLiteral("2"));

        FDialogs->AnswerOpen(cancel ? std::nullopt : std::optional<QString>(path));
        // No answers the single question the older-layout row asks; the other refusing rows show
        // one message each.
        FDialogs->AnswerMessage(TMsgButton::No);
        Ui().N1->trigger();
        QCOMPARE(Ui().Edit1->text(), QStringLiteral("2"));
        QCOMPARE(FWindow->FileName, Doc(QStringLiteral("titled.vxl")));
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("titled.vxl - Vexilo"));
        QCOMPARE(FDialogs->MessageBoxes().size(), cancel ? 0 : 1);
    }

    // A failed save says why and where; Save As then keeps the old name, and the old file stays whole.
    void FailedSaveAsKeepsTheOldName()
    {
        // The folder is left readable and searchable but not writable while Save As runs, then
        // made writable again so the temporary folder can be deleted.
        QTemporaryDir locked;
        const QString target = locked.filePath(QStringLiteral("order.vxl"));
        WriteAll(target, "[ID]\r\nID=Vexilo\r\n");
        QFile(locked.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        FDialogs->AnswerSave(target);
        Ui().Saveas1->trigger();
        QFile(locked.path())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(FWindow->FileName, QStringLiteral("Без имени"));
        // The old file is byte for byte what it was before the failed save.
        QCOMPARE(ReadAll(target), QByteArray("[ID]\r\nID=Vexilo\r\n"));
        const auto boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Caption, QStringLiteral("Vexilo - Ошибка записи файла!"));
        QCOMPARE(boxes.first().Icon, TMsgIcon::Error);
        QVERIFY2(boxes.first().Text.contains(QDir::toNativeSeparators(target)),
                 qPrintable(boxes.first().Text));
    }

    // A document named at start (the command line, a double click in the file manager) opens as Open opens
    // it: its name in the caption, its fields, and the next Open dialog starts from it.
    void OpenDocumentOpensAsOpenDoes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("number");
        // The older layout asks first; the answer Yes converts it.
        QTest::addColumn<int>("questions");
        // The current layout carries Version=1,61; the row with Version=1,2 is the older one that
        // asks first.
        const QByteArray current = TCodePage::Encode(QStringLiteral(
            "[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n0=77\r\n5=2-0\r\n"));
        QTest::newRow("full path") << current << false << "77" << 0;
        QTest::newRow("relative to the folder it was started in") << current << true << "77" << 0;
        QTest::newRow("older layout, answered Yes")
            << QByteArray("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,2\r\n[Values]\r\n0=9\r\n") << false
            << "9" << 1;
    }

    void OpenDocumentOpensAsOpenDoes()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, relative);
        QFETCH(QString, number);
        QFETCH(int, questions);
        const QString path = Doc(QStringLiteral("Поручение 77.vxl"));
        WriteAll(path, file);
        // The working folder is switched to FDocs so the relative name resolves there, then
        // restored; FileName is still expected to be the absolute path.
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(FDocs.path()));
        FDialogs->AnswerMessage(TMsgButton::Yes);
        FWindow->OpenDocument(relative ? QFileInfo(path).fileName() : path);
        QDir::setCurrent(started);

        QCOMPARE(FWindow->FileName, path);
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Поручение 77.vxl - Vexilo"));
        QCOMPARE(Ui().Edit1->text(), number);
        const auto boxes = FDialogs->MessageBoxes();
        QCOMPARE(boxes.size(), questions);
        if (questions)
            QCOMPARE(boxes.first().Buttons, TMsgButtons(TMsgButton::Yes | TMsgButton::No));
        Ui().N1->trigger();
        // The next Open dialog is offered the document opened at start.
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::OpenFile).last().FileName, path);
        // Save writes back where it came from, without a dialog.
        Ui().Edit1->setText(QStringLiteral("78"));
        Ui().Save1->trigger();
        // No Save dialog was recorded in this test, so Save wrote in place.
        QVERIFY(FDialogs->Calls(TDialogCall::TKind::SaveFile).isEmpty());
        QVERIFY(ReadAll(path).contains("\r\n0=78\r\n"));
    }

    void OpenDocumentRefusedAsOpenRefuses_data()
    {
        // The kinds are 0 missing, 1 a folder, 2 HTML, 3 the older layout answered No, and 4 the
        // older layout made unreadable.
        QTest::addColumn<int>("kind");
        QTest::newRow("missing file") << 0;
        QTest::newRow("a folder") << 1;
        QTest::newRow("another kind of file") << 2;
        QTest::newRow("older layout, answered No") << 3;
        QTest::newRow("unreadable file") << 4;
    }

    // A file that cannot be opened gets the very messages Open gives it, and the untitled order stays.
    void OpenDocumentRefusedAsOpenRefuses()
    {
        QFETCH(int, kind);
        const QString path = Doc(QStringLiteral("refused-at-start-%1.vxl").arg(kind));
        if (kind == 1) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == 2) {
            WriteAll(path, "<html></html>");
        } else if (kind >= 3) {
            WriteAll(path, "[ID]\r\nID=Vexilo\r\n[Values]\r\n0=9\r\n");
        }
        const QFile::Permissions permissions = QFile::permissions(path);
        if (kind == 4) {
            // Only the owner write bit remains; if the file can still be opened for reading, as
            // for root, the row is skipped after the bits are restored.
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly)) {
                QFile::setPermissions(path, permissions);
                QSKIP("permission bits do not stop this user (root) from reading");
            }
        }
        // Clears the record, queues No, opens either through the Open dialog or directly, and
        // returns only the boxes of that one attempt.
        const auto openThrough = [this, &path](bool dialog) {
            FDialogs->Clear();
            FDialogs->AnswerMessage(TMsgButton::No);
            if (dialog) {
                FDialogs->AnswerOpen(path);
                Ui().N1->trigger();
            } else {
                FWindow->OpenDocument(path);
            }
            return FDialogs->MessageBoxes();
        };
        const QList<TDialogCall> atStart = openThrough(false);
        const QList<TDialogCall> byOpen = openThrough(true);
        // The saved permission bits are put back before any check can end the test.
        QFile::setPermissions(path, permissions);

        QCOMPARE(FWindow->FileName, QStringLiteral("Без имени"));
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Без имени - Vexilo"));
        QCOMPARE(Ui().Edit1->text(), QString());
        QCOMPARE(atStart.size(), 1);
        QCOMPARE(byOpen.size(), 1);
        QCOMPARE(atStart.first().Text, byOpen.first().Text);
        QCOMPARE(atStart.first().Caption, byOpen.first().Caption);
        QCOMPARE(atStart.first().Icon, byOpen.first().Icon);
        QCOMPARE(atStart.first().Buttons, byOpen.first().Buttons);
    }

    // A file literally named like the untitled marker is a titled document.
    void FileNamedLikeTheMarkerIsTitled()
    {
        // The untitled marker followed by .vxl; the Save afterwards adding no dialog call shows
        // the window treats it as titled.
        const QString path = Doc(QStringLiteral("Без имени"));
        FDialogs->AnswerSave(path + QStringLiteral(".vxl"));
        Ui().Saveas1->trigger();
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Без имени.vxl - Vexilo"));
        Ui().Save1->trigger();
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::SaveFile).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    // The application object is built before the test object and before qExec creates any window.
    TApplication application(argc, argv);
    TestFileCommands test;
    // Records this source's folder, used by QFINDTESTDATA.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_blank_main_files.moc"
