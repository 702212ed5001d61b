/*
 * Tests that order fields survive a save to an INI-style file and a read back, and that readers
 * following the Windows profile rules see the same values. TFieldControls builds real widgets of
 * the window's kinds, and TBlankFields reads or sets them by index. Each test saves with
 * WriteFields, checks the bytes through ReadAll or ProfileValue, then loads fresh controls with
 * ReadFields. TScriptedDialogs records every message box and supplies the scripted answers. All
 * tests share the temporary folder FDir, and init clears order.vxl before each run, so each test
 * starts from a new file unless it writes one itself.
 */
#include "document/Treadwritefields.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tmaskedit.h"
#include "platform/Tmemo.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testfiles.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest>

namespace {

// Text of the message shown for a file that is refused; BadFiles compares the first message box
// with it.
const QString M1 = QStringLiteral("Данный файл не является файлом формата программы Vexilo.");
// Caption of the question asked before an older or unversioned layout is opened; OlderLayouts
// checks it.
const QString M2Caption = QStringLiteral("Vexilo - Выполнить преобразование?");

// 24 stand-alone controls of the same kinds as the window's fields.
class TFieldControls
{
public:
    // The index decides the kind: date and term fields get mask edits, index 2 a combo box, the
    // purpose a memo, and the rest line edits. TBlankFields maps field numbers to list positions,
    // so the list must keep this order. Every control is parented to FParent.
    TFieldControls()
    {
        for (int i = 0; i < TBlankFields::FieldCount; ++i) {
            QWidget *control = nullptr;
            if (i == TBlankFields::DateField || i == TBlankFields::TermField)
                control = new TMaskEdit(&FParent);
            else if (i == 2)
                control = new QComboBox(&FParent);
            else if (i == TBlankFields::PurposeField)
                control = new TMemo(&FParent);
            else
                control = new QLineEdit(&FParent);
            // An editable combo holds any text, so a typed kind such as the one in RoundTrip can
            // be set and read back.
            if (auto *combo = qobject_cast<QComboBox *>(control))
                combo->setEditable(true);
            List << control;
        }
    }

    // A fresh TBlankFields reads each control, so the result is what the controls hold after their
    // own formatting, such as a mask edit's blanks.
    QStringList Texts() const
    {
        TBlankFields fields(List);
        QStringList texts;
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            texts << fields.GetFieldText(i);
        return texts;
    }

    // QStringList::value gives an empty string past the end of the list, so a short list empties
    // the remaining fields.
    void SetTexts(const QStringList &texts)
    {
        TBlankFields fields(List);
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            fields.SetFieldText(i, texts.value(i));
    }

    // Kept public because TReadWriteFields and TBlankFields take this control list directly.
    QList<QWidget *> List;

private:
    // Parent of every control, so the widgets are freed along with the fixture.
    QWidget FParent;
};

// Builds expected file bytes from a literal written with \n: each \n becomes CR LF, then the text
// is encoded in the file's code page.
QByteArray Crlf(const QString &text)
{
    return TCodePage::Encode(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// The sample order: each field as it shows it.
// A purpose of count lines, joined by CR LF as the memo gives them.
QString PurposeOfLines(int count)
{
    // For example, a count of 3 gives "строка 1\r\nстрока 2\r\nстрока 3", with no break after the
    // last line.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("строка %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

QStringList SampleOrder()
{
    // Starts with FieldCount empty strings, and the unset indexes stay empty; index 17 holds an
    // empty date mask exactly as the mask edit shows it.
    QStringList texts(TBlankFields::FieldCount);
    texts[0] = "15";
    texts[1] = "20.05.2000";
    texts[2] = "электронно";
    texts[3] = "Сто рублей 00 копеек";
    texts[5] = "100-0";
    texts[7] = "ООО Ромашка";
    texts[10] = "АКБ Пример г. Москва";
    texts[13] = "Банк Образец г. Москва";
    texts[16] = "01";
    texts[17] = "  .  .    ";
    texts[19] = "6";
    texts[20] = "ЗАО Василек";
    texts[23] = "Оплата по счету № 12";
    return texts;
}

// What the Windows profile functions give for key in section of the file's bytes: the value without the
// blanks and tabs at its ends and without one pair of enclosing quotes.
QString ProfileValue(const QByteArray &bytes, const QString &section, const QString &key)
{
    // Only CR LF splits lines. Every section header resets inSection, so a key of the same name in
    // a later section is not matched. The first match is returned.
    const QStringList lines = TCodePage::Decode(bytes).split(QStringLiteral("\r\n"));
    bool inSection = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        if (!inSection || !line.startsWith(key + QLatin1Char('=')))
            continue;
        // Because key plus '=' must start the line, key "1" does not match a line "10=…". The
        // value is everything after that first '=', so "a=b=c" stays whole.
        QString value = line.mid(key.size() + 1);
        while (!value.isEmpty() && (value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t')))
            value.remove(0, 1);
        while (!value.isEmpty() && (value.back() == QLatin1Char(' ') || value.back() == QLatin1Char('\t')))
            value.chop(1);
        // Quotes are removed only when both ends hold the same quote: "'12'" gives 12, while
        // "\"Ромашка'" is kept as it stands.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    // A marker no real text equals, so a missing key fails the comparison even when the expected
    // value is empty.
    return QStringLiteral("<missing>");
}

} // namespace

// Each slot below is one test; QTest runs init before every slot and before every data row.
class TestReadWriteFields : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write, and it is removed when the test object is destroyed.
    QTemporaryDir FDir;
    QString Path(const QString &name = QStringLiteral("order.vxl")) const { return FDir.filePath(name); }

private slots:
    // Reloads the Russian settings, which also undoes a separator set by OlderLayouts. Removes
    // order.vxl so that WriteFields starts a new file rather than editing an old one in place.
    void init()
    {
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        QFile::remove(Path());
    }

    // Under a Russian locale the file is the sample document, line for line; the empty date alone is
    // quoted, since reading would otherwise drop its blanks.
    void WritesTheSampleDocument()
    {
        TFieldControls controls;
        controls.SetTexts(SampleOrder());
        TReadWriteFields writer(controls.List, Path());
        QVERIFY(writer.WriteFields());
        // Compares the whole file byte for byte, which pins the section order, the empty keys and
        // the quoting of field 17.
        QCOMPARE(ReadAll(Path()),
                 Crlf(QStringLiteral("[ID]\nID=Vexilo\n[Version]\nVersion=1,61\n[Values]\n0=15\n"
                                     "1=20.05.2000\n2=электронно\n3=Сто рублей 00 копеек\n4=\n"
                                     "5=100-0\n6=\n7=ООО Ромашка\n8=\n9=\n10=АКБ Пример г. Москва\n"
                                     "11=\n12=\n13=Банк Образец г. Москва\n14=\n15=\n16=01\n"
                                     "17=\"  .  .    \"\n18=\n19=6\n20=ЗАО Василек\n21=\n22=\n"
                                     "23=Оплата по счету № 12\n")));
    }

    void RoundTrip_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // These rows hold text that the profile rules would otherwise change: outer quotes, blanks
        // at the ends, and characters that have meaning in the file format.
        QTest::newRow("quotes at both ends") << 7 << "\"Ромашка\"";
        QTest::newRow("single quotes at both ends") << 7 << "'Ромашка'";
        QTest::newRow("two quotes only") << 7 << "\"\"";
        QTest::newRow("quote at one end") << 7 << "\"Ромашка";
        QTest::newRow("quotes around a part") << 7 << "ООО \"Ромашка\"";
        QTest::newRow("mixed quotes") << 7 << "\"Ромашка'";
        QTest::newRow("blank at the start") << 8 << " 044525225";
        QTest::newRow("blanks at both ends") << 20 << "  ЗАО  ";
        QTest::newRow("tab at the end") << 20 << "ЗАО\t";
        QTest::newRow("equals sign") << 22 << "a=b=c";
        QTest::newRow("section-like") << 22 << "[x]";
        QTest::newRow("semicolon") << 22 << ";comment?";
        QTest::newRow("numero and cyrillic") << 23 << "Оплата по счету № 12, НДС не облагается";
        QTest::newRow("line breaks in the purpose") << 23 << "Оплата\r\nпо счету № 12\r\n\r\nНДС нет";
        QTest::newRow("purpose starting with a break") << 23 << "\r\nвторая строка";
        QTest::newRow("purpose ending with a break") << 23 << "первая строка\r\n";
        QTest::newRow("purpose lines with blanks") << 23 << " а \r\n б ";
        // 5000 copies of one Cyrillic letter, to check long values and the code page together.
        QTest::newRow("purpose long") << 23 << QString(5000, QChar(0x0436));
        QTest::newRow("purpose of 600 lines") << 23 << PurposeOfLines(600);
        QTest::newRow("empty date") << 1 << "  .  .    ";
        QTest::newRow("one-digit day") << 1 << " 5.05.2001";
        QTest::newRow("one-digit day and month") << 17 << " 5. 5.2001";
        QTest::newRow("kind of payment typed") << 2 << "курьером";
        QTest::newRow("amount") << 5 << "1500-50";
    }

    // Checks the source text before saving, so a failing row points at the file and not at the
    // control's own formatting. Fresh controls then read the file back, and no dialog may appear.
    void RoundTrip()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        TFieldControls source;
        QStringList texts = SampleOrder();
        texts[field] = text;
        source.SetTexts(texts);
        const QStringList written = source.Texts();
        QCOMPARE(written.at(field), text);
        QVERIFY(TReadWriteFields(source.List, Path()).WriteFields());

        TFieldControls target;
        TScriptedDialogs dialogs;
        QVERIFY(TReadWriteFields(target.List, Path()).ReadFields());
        QCOMPARE(target.Texts(), written);
        // A file this code has just written must never be treated as foreign or as an older
        // layout.
        QCOMPARE(dialogs.Calls().size(), 0);
    }

    // A purpose on several lines stays readable elsewhere: its lines on one line, joined by blanks.
    void MultiLinePurposeIsOneLineInTheFile()
    {
        TFieldControls controls;
        QStringList texts = SampleOrder();
        // The memo gives its lines joined by CR LF, as PurposeOfLines builds them.
        texts[23] = "Оплата\r\nпо счету";
        controls.SetTexts(texts);
        QVERIFY(TReadWriteFields(controls.List, Path()).WriteFields());
        const QByteArray bytes = ReadAll(Path());
        // The file keeps the purpose on one line, and a separate key, 23.LineBreaks, sits right
        // after the value.
        QVERIFY(bytes.contains(Crlf("\n23=Оплата по счету\n23.LineBreaks=15:6\n")));

        // Another program rewrote the purpose: the stale breaks are ignored.
        WriteAll(Path(), QByteArray(bytes).replace(TCodePage::Encode(QStringLiteral("23=Оплата по счету")),
                                                   TCodePage::Encode(QStringLiteral("23=Другой текст!!"))));
        TFieldControls target;
        QVERIFY(TReadWriteFields(target.List, Path()).ReadFields());
        // The rewritten one-line text comes back exactly as the other program left it.
        QCOMPARE(target.Texts().at(23), QStringLiteral("Другой текст!!"));

        // Saved again on one line: the breaks key is emptied, not left to mislead.
        texts[23] = "Оплата по счету";
        controls.SetTexts(texts);
        QVERIFY(TReadWriteFields(controls.List, Path()).WriteFields());
        // The breaks key stays in the file with an empty value rather than being removed.
        QVERIFY(ReadAll(Path()).contains("23.LineBreaks=\r\n"));
    }

    // Older Mac programs end lines with CR alone, as the Windows profile functions also read them. Saving
    // over such a file changes each value where it stands, so every reader finds the new one.
    void LinesEndedByCrAlone()
    {
        // A purpose of three lines makes the file carry a LineBreaks key too, so that key must
        // also read correctly with CR line ends.
        QStringList texts = SampleOrder();
        texts[23] = PurposeOfLines(3);
        TFieldControls source;
        source.SetTexts(texts);
        QVERIFY(TReadWriteFields(source.List, Path()).WriteFields());
        // Every line end becomes a lone CR. The values themselves hold no CR LF, because the
        // purpose is stored on one line.
        const QByteArray crOnly = ReadAll(Path()).replace("\r\n", "\r");
        WriteAll(Path(), crOnly);

        TFieldControls target;
        TScriptedDialogs dialogs;
        QVERIFY(TReadWriteFields(target.List, Path()).ReadFields());
        QCOMPARE(dialogs.Calls().size(), 0);
        QCOMPARE(target.Texts(), source.Texts());

        texts[0] = "16";
        target.SetTexts(texts);
        QVERIFY(TReadWriteFields(target.List, Path()).WriteFields());
        // Only the line for key 0 changes. Every other byte stays as it was, CR-only line ends
        // included, so the save adds no CR LF. The leading \r anchors the match to the line after
        // "[Values]".
        QCOMPARE(ReadAll(Path()), QByteArray(crOnly).replace("\r0=15\r", "\r0=16\r"));
    }

    // The current edition's fields go into a section of their own under the form's numbers, and come back
    // exactly, through our reader and through the Windows profile functions' rules alike.
    void CurrentFieldsRoundTrip_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // The key column gives the form numbers the test expects: keys 101 to 110 in section
        // CurrentEdition.
        QTest::newRow("status") << int(TBlankFields::StatusField) << "01"
                                << "101";
        QTest::newRow("payer's KPP") << int(TBlankFields::PayerKppField) << "770801001"
                                     << "102";
        QTest::newRow("payee's KPP zero") << int(TBlankFields::PayeeKppField) << "0"
                                          << "103";
        QTest::newRow("KBK") << int(TBlankFields::KbkField) << "18201061201010000510"
                             << "104";
        QTest::newRow("OKTMO") << int(TBlankFields::OktmoField) << "45000000"
                               << "105";
        QTest::newRow("basis, Cyrillic") << int(TBlankFields::BasisField) << "ТП"
                                         << "106";
        QTest::newRow("period") << int(TBlankFields::PeriodField) << "КВ.01.2026"
                                << "107";
        QTest::newRow("number with blanks at the ends") << int(TBlankFields::DocNumberField) << " № 12-А "
                                                        << "108";
        QTest::newRow("date quoted") << int(TBlankFields::DocDateField) << "\"05.03.2026\""
                                     << "109";
        QTest::newRow("single quotes") << int(TBlankFields::DocNumberField) << "'12'"
                                       << "108";
        QTest::newRow("field 110") << int(TBlankFields::PaymentTypeField) << "1"
                                   << "110";
        QTest::newRow("long") << int(TBlankFields::DocNumberField) << QString(3000, QChar(0x0436)) << "108";
    }
    // Here the controls are classic only, so SetFieldText on a current-edition index stores the
    // text in current. HasCurrentFields then turns true, because one of those fields is no longer
    // empty.
    void CurrentFieldsRoundTrip()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, key);
        TFieldControls source;
        source.SetTexts(SampleOrder());
        TBlankFields::TCurrentTexts current;
        TReadWriteFields writer(source.List, Path(), &current);
        writer.SetFieldText(field, text);
        QVERIFY(writer.HasCurrentFields());
        QVERIFY(writer.WriteFields());
        const QByteArray bytes = ReadAll(Path());
        // ProfileValue applies the Windows rules, so the writer must quote values such as " № 12-А
        // " and "\"05.03.2026\"" for them to come back unchanged.
        QCOMPARE(ProfileValue(bytes, QStringLiteral("CurrentEdition"), key), text);
        // The classic Values section is still written alongside the new section.
        QCOMPARE(ProfileValue(bytes, QStringLiteral("Values"), QStringLiteral("0")), QStringLiteral("15"));

        TFieldControls target;
        TBlankFields::TCurrentTexts read;
        TScriptedDialogs dialogs;
        QVERIFY(TReadWriteFields(target.List, Path(), &read).ReadFields());
        QCOMPARE(dialogs.Calls().size(), 0);
        QCOMPARE(read, current);
        // The current-edition fields round-trip without changing any classic field.
        QCOMPARE(target.Texts(), source.Texts());
    }

    // A line break cannot stand in a value of the file: in a field of one line it is a blank.
    void CurrentFieldsHoldNoLineBreaks()
    {
        // TBlankFields can also work over a plain array of strings instead of widgets.
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        TBlankFields fields(texts, &current);
        // CR LF, a lone CR and a lone LF each become a single blank.
        fields.SetFieldText(TBlankFields::DocNumberField, QStringLiteral("12\r\n13\r14\n15"));
        QCOMPARE(fields.GetFieldText(TBlankFields::DocNumberField), QStringLiteral("12 13 14 15"));
        // Without texts for them the fields are empty, and setting one changes nothing.
        TBlankFields classic(texts);
        classic.SetFieldText(TBlankFields::KbkField, QStringLiteral("1"));
        QCOMPARE(classic.GetFieldText(TBlankFields::KbkField), QString());
        QVERIFY(!classic.HasCurrentFields());
        // An index past the classic fields gives the text "Error!" rather than throwing.
        QCOMPARE(classic.GetFieldText(TBlankFields::OrderFieldCount), QStringLiteral("Error!"));
    }

    // A classic order is written byte for byte as before, whether the caller holds the new fields or not;
    // a document that had them and lost them all keeps an emptied section, and reads as a classic order.
    // The window's boxes of the current edition are the document's fields 24-33: a field set over 34
    // controls writes them, reads them back into boxes, clears them, and keeps no second copy.
    void CurrentBoxesAreTheDocument()
    {
        QWidget parent;
        // Appends CurrentFieldCount line edits after the classic controls, so the current-edition
        // fields follow index FieldCount in the list.
        const auto order = [&parent](TFieldControls &classic) {
            QList<QWidget *> controls = classic.List;
            for (int i = 0; i < TBlankFields::CurrentFieldCount; ++i)
                controls << new QLineEdit(&parent);
            return controls;
        };
        TFieldControls source;
        const QList<QWidget *> boxes = order(source);
        TBlankFields::TCurrentTexts ignored;
        TBlankFields fields(boxes, &ignored);
        fields.ClearFields();
        fields.SetFieldText(0, QStringLiteral("4"));
        fields.SetFieldText(TBlankFields::StatusField, QStringLiteral("01"));
        fields.SetFieldText(TBlankFields::DocNumberField, QStringLiteral("№\r\n12"));
        QCOMPARE(qobject_cast<QLineEdit *>(boxes.at(TBlankFields::StatusField))->text(),
                 QStringLiteral("01"));
        QCOMPARE(fields.GetFieldText(TBlankFields::DocNumberField), QStringLiteral("№ 12"));
        // Once boxes hold the current-edition fields, the TCurrentTexts passed to the constructor
        // is never written to.
        QCOMPARE(ignored, TBlankFields::TCurrentTexts());
        QVERIFY(fields.HasCurrentFields());

        const QString path = FDir.filePath(QStringLiteral("boxes.vxl"));
        // No TCurrentTexts is passed here; the writer takes the current-edition fields from the
        // boxes.
        QVERIFY(TReadWriteFields(boxes, path).WriteFields());
        QVERIFY(ReadAll(path).contains("[CurrentEdition]\r\n"));
        TFieldControls target;
        const QList<QWidget *> read = order(target);
        QVERIFY(TReadWriteFields(read, path).ReadFields());
        // Each field is compared through a fresh TBlankFields over the read controls, up to
        // OrderFieldCount.
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(TBlankFields(read).GetFieldText(i), fields.GetFieldText(i));

        fields.ClearFields();
        QVERIFY(!fields.HasCurrentFields());
        QCOMPARE(qobject_cast<QLineEdit *>(boxes.at(TBlankFields::StatusField))->text(), QString());
        // Writing the emptied boxes and reading them back must leave no current-edition field set.
        QVERIFY(TReadWriteFields(boxes, path).WriteFields());
        QVERIFY(TReadWriteFields(read, path).ReadFields());
        QVERIFY(!TBlankFields(read).HasCurrentFields());

        // A box of the current edition is a line edit; another length is no order.
        QList<QWidget *> wrong = order(target);
        wrong[TBlankFields::KbkField] = new QComboBox(&parent);
        // A combo box in a current-edition slot is refused with an Exception, and so is a list of
        // 30 controls.
        QVERIFY_THROWS_EXCEPTION(Exception, TBlankFields{wrong});
        QVERIFY_THROWS_EXCEPTION(Exception, TBlankFields{read.mid(0, 30)});
    }

    void ClassicDocumentsStayClassic()
    {
        TFieldControls controls;
        controls.SetTexts(SampleOrder());
        // plain.vxl is written with no TCurrentTexts at all. order.vxl is written with one that is
        // all empty, and the two files must match exactly.
        QVERIFY(TReadWriteFields(controls.List, Path(QStringLiteral("plain.vxl"))).WriteFields());
        TBlankFields::TCurrentTexts current;
        QVERIFY(TReadWriteFields(controls.List, Path(), &current).WriteFields());
        QCOMPARE(ReadAll(Path()), ReadAll(Path(QStringLiteral("plain.vxl"))));
        QVERIFY(!ReadAll(Path()).contains("CurrentEdition"));

        // The TCurrentTexts array is indexed from 0, so a field number minus FieldCount gives its
        // slot; StatusField lands on key 101.
        current[TBlankFields::StatusField - TBlankFields::FieldCount] = QStringLiteral("01");
        QVERIFY(TReadWriteFields(controls.List, Path(), &current).WriteFields());
        // The classic content stays as it was, and the section is added at the end with all ten
        // keys, even the empty ones.
        QVERIFY(ReadAll(Path()).startsWith(ReadAll(Path(QStringLiteral("plain.vxl")))));
        QVERIFY(ReadAll(Path()).endsWith("[CurrentEdition]\r\n101=01\r\n102=\r\n103=\r\n104=\r\n105=\r\n106="
                                         "\r\n107=\r\n108=\r\n109=\r\n110=\r\n"));

        current.fill(QString());
        QVERIFY(TReadWriteFields(controls.List, Path(), &current).WriteFields());
        TBlankFields::TCurrentTexts read;
        // Filled with "stale" so the check shows that ReadFields overwrites every entry, and an
        // emptied section leaves each one empty.
        read.fill(QStringLiteral("stale"));
        QVERIFY(TReadWriteFields(controls.List, Path(), &read).ReadFields());
        QCOMPARE(read, TBlankFields::TCurrentTexts());
    }

    // A caller that holds no such fields (an older part of the program) saves the document without
    // touching what the section holds.
    void SectionKeptByCallersWithoutIt()
    {
        TFieldControls controls;
        controls.SetTexts(SampleOrder());
        TBlankFields::TCurrentTexts current;
        current[TBlankFields::KbkField - TBlankFields::FieldCount] = QStringLiteral("18201061201010000510");
        QVERIFY(TReadWriteFields(controls.List, Path(), &current).WriteFields());
        // Reading and saving without a TCurrentTexts must leave the KBK value that was written in
        // the section.
        QVERIFY(TReadWriteFields(controls.List, Path()).ReadFields());
        QVERIFY(TReadWriteFields(controls.List, Path()).WriteFields());
        TBlankFields::TCurrentTexts read;
        QVERIFY(TReadWriteFields(controls.List, Path(), &read).ReadFields());
        QCOMPARE(read, current);
    }

    void ReadsFilesOfTheOriginalRules_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        // The value is written unquoted, so the profile rules strip its blanks; the test expects
        // the mask edit to give the mask back.
        QTest::newRow("empty date loses its blanks") << QByteArray("  .  .    ") << "  .  .    ";
        QTest::newRow("one-digit day") << QByteArray(" 5.05.2001") << " 5.05.2001";
        QTest::newRow("quoted name") << QByteArray("\"Roga\"") << "Roga";
        QTest::newRow("quotes around a part") << QByteArray("OOO \"Roga\"") << "OOO \"Roga\"";
        QTest::newRow("blanks trimmed") << QByteArray("  Roga \t") << "Roga";
    }

    void ReadsFilesOfTheOriginalRules()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // Key 1 is a date box, key 7 a plain edit: the date box puts its blanks back itself.
        const int field = value.contains('.') ? 1 : 7;
        WriteAll(Path(), "[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n" +
                             QByteArray::number(field) + "=" + value + "\r\n");
        TFieldControls target;
        QVERIFY(TReadWriteFields(target.List, Path()).ReadFields());
        QCOMPARE(target.Texts().at(field), expected);
    }

    void OlderLayouts_data()
    {
        QTest::addColumn<QByteArray>("version"); // empty: no Version section at all
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("asks");
        // In these rows, a version below 1,5, a missing version or one that is not a number
        // triggers the question; 1,5 and above open without asking.
        QTest::newRow("1.2") << QByteArray("Version=1,2") << "," << true;
        QTest::newRow("1.49") << QByteArray("Version=1,49") << "," << true;
        QTest::newRow("1.5 is current") << QByteArray("Version=1,5") << "," << false;
        QTest::newRow("no version") << QByteArray() << "," << true;
        QTest::newRow("not a number") << QByteArray("Version=abc") << "," << true;
        // The version is written with the saving user's separator: either reads under either.
        QTest::newRow("1,61 read under a point") << QByteArray("Version=1,61") << "." << false;
        QTest::newRow("1.61 read under a point") << QByteArray("Version=1.61") << "." << false;
        QTest::newRow("1.61 read under a comma") << QByteArray("Version=1.61") << "," << false;
        QTest::newRow("1,49 read under a point") << QByteArray("Version=1,49") << "." << true;
        QTest::newRow("1.2 read under a comma") << QByteArray("Version=1.2") << "," << true;
        QTest::newRow("two separators") << QByteArray("Version=1,6.1") << "," << true;
    }

    void OlderLayouts()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, separator);
        QFETCH(bool, asks);
        // Sets the decimal separator for this row only; init restores the Russian settings before
        // the next test.
        TRegionalSettings::Instance().SetDecimalSeparator(separator.at(0));
        QByteArray file = "[ID]\r\nID=Vexilo\r\n";
        if (!version.isEmpty())
            file += "[Version]\r\n" + version + "\r\n";
        file += "[Values]\r\n0=77\r\n5=12-5\r\n";
        WriteAll(Path(), file);

        // Each file is read twice: first the question is refused, then it is accepted.
        for (const TMsgButton answer : {TMsgButton::No, TMsgButton::Yes}) {
            TFieldControls target;
            target.SetTexts(SampleOrder());
            const QStringList before = target.Texts();
            TScriptedDialogs dialogs;
            dialogs.AnswerMessage(answer);
            const bool opened = TReadWriteFields(target.List, Path()).ReadFields();
            if (!asks) {
                QVERIFY(opened);
                QCOMPARE(dialogs.Calls().size(), 0);
            } else {
                QCOMPARE(dialogs.MessageBoxes().size(), 1);
                const TDialogCall question = dialogs.MessageBoxes().first();
                QCOMPARE(question.Caption, M2Caption);
                QCOMPARE(question.Icon, TMsgIcon::Warning);
                QCOMPARE(question.Buttons, TMsgButton::Yes | TMsgButton::No);
                // When the question is asked, the file opens only on Yes.
                QCOMPARE(opened, answer == TMsgButton::Yes);
            }
            if (opened) {
                // Missing keys give empty fields.
                QStringList expected(TBlankFields::FieldCount);
                expected[0] = "77";
                // Keys missing from the file leave the date fields showing an empty mask.
                expected[1] = expected[17] = "  .  .    ";
                expected[5] = "12-5";
                QCOMPARE(target.Texts(), expected);
            } else {
                // A refused file leaves every field as it was before the read.
                QCOMPARE(target.Texts(), before);
            }
            // Reading never rewrites the file, even after the conversion is accepted.
            QCOMPARE(ReadAll(Path()), file);
        }
    }

    void SavingOverKeepsForeignLines()
    {
        // Holds a comment line, an unknown section, an unknown key in Values and an old value for
        // key 0.
        const QByteArray foreign = "; notes\r\n[Extra]\r\nA=1\r\n[Values]\r\nX=keep\r\n0=old\r\n";
        WriteAll(Path(), foreign);
        TFieldControls controls;
        controls.SetTexts(SampleOrder());
        QVERIFY(TReadWriteFields(controls.List, Path()).WriteFields());
        const QByteArray bytes = ReadAll(Path());
        // The foreign lines stay in place, key 0 is changed where it stands, and the new keys
        // follow it within Values. ID and Version were absent, so they are added at the end.
        QVERIFY(
            bytes.startsWith("; notes\r\n[Extra]\r\nA=1\r\n[Values]\r\nX=keep\r\n0=15\r\n1=20.05.2000\r\n"));
        QVERIFY(bytes.endsWith("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n"));
    }

    void FailedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("where"); // read-only file, read-only folder, missing folder
        QTest::newRow("read-only file") << "file";
        QTest::newRow("read-only folder") << "folder";
        QTest::newRow("missing folder") << "missing";
    }

    void FailedSaveKeepsTheOldFile()
    {
        QFETCH(QString, where);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("order.vxl"));
        const QByteArray old = "[ID]\r\nID=Vexilo\r\n[Values]\r\n0=old\r\n";
        if (where == "missing") {
            path = dir.filePath(QStringLiteral("gone/order.vxl"));
        } else {
            WriteAll(path, old);
            // A read-only file, or a folder with read and execute rights only, so the old file can
            // still be read but not replaced.
            if (where == "file")
                QFile(path).setPermissions(QFileDevice::ReadOwner);
            else
                QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        TFieldControls controls;
        controls.SetTexts(SampleOrder());
        TReadWriteFields writer(controls.List, path);
        // The save must fail, and WriteError must name the path in native separators.
        QVERIFY(!writer.WriteFields());
        QVERIFY2(writer.WriteError().contains(QDir::toNativeSeparators(path)),
                 qPrintable(writer.WriteError()));
        if (where == "missing")
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(ReadAll(path), old);
        // Restores the permissions so the temporary folder and its file can be deleted.
        QFile(dir.path())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Whatever the file holds: the first message or a normal open, quickly, and a refused file changes
    // no field.
    void BadFiles_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"missing", "folder", "empty", "junk", "nul bytes", "no equals", "huge",
                                 "huge with mark", "unreadable"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void BadFiles()
    {
        QFETCH(QString, kind);
        QString path = Path(QStringLiteral("bad.vxl"));
        QFile::remove(path);
        // The fixed seed makes the junk bytes the same on every run.
        QRandomGenerator random(7);
        if (kind == "folder") {
            path = FDir.filePath(QStringLiteral("folder.vxl"));
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "empty") {
            WriteAll(path, QByteArray());
        } else if (kind == "junk") {
            QByteArray junk(100000, '\0');
            for (char &c : junk)
                c = char(random.bounded(256));
            WriteAll(path, junk);
        } else if (kind == "nul bytes") {
            // The NULs sit inside the ID and a value. sizeof minus 1 drops only the terminating
            // NUL; a QByteArray built from the pointer alone would stop at the first NUL.
            static const char bytes[] = "[ID]\r\nID=Vex\0ilo\r\n[Values]\r\n0=1\0 2\r\n";
            WriteAll(path, QByteArray(bytes, sizeof bytes - 1));
        } else if (kind == "no equals") {
            // The lines have no '=', so no key holds a value.
            WriteAll(path, "[ID]\r\nID\r\nVexilo\r\n[Values]\r\n0\r\n");
        } else if (kind.startsWith("huge")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "huge with mark")
                file.write("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n0=big\r\n");
            // Each line is 100 bytes, so a block of 10000 lines is 1,000,000 bytes, and 100 blocks
            // make about 100 MB.
            const QByteArray line = QByteArray(98, 'x') + "\r\n";
            QByteArray block;
            for (int i = 0; i < 10000; ++i)
                block += line;
            for (int i = 0; i < 100; ++i)
                file.write(block);
        } else if (kind == "unreadable") {
            WriteAll(path, "[ID]\r\nID=Vexilo\r\n");
            // Write-only for the owner, so reading is refused.
            QFile(path).setPermissions(QFileDevice::WriteOwner);
        }

        TFieldControls target;
        target.SetTexts(SampleOrder());
        const QStringList before = target.Texts();
        TScriptedDialogs dialogs;
        // bench_inifile measures the time of the huge ones; this bound only catches a hang.
        QElapsedTimer timer;
        timer.start();
        const bool opened = TReadWriteFields(target.List, path).ReadFields();
        // 10 seconds is far above any normal read, so only a hang fails here.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // A refused file leaves the fields untouched and shows exactly one message, M1.
        if (!opened) {
            QCOMPARE(target.Texts(), before);
            QCOMPARE(dialogs.MessageBoxes().size(), 1);
            QCOMPARE(dialogs.MessageBoxes().first().Text, M1);
        } else {
            // These two kinds are the only ones allowed to open.
            QVERIFY(kind == "huge with mark" || kind == "unreadable");
        }
        if (kind == "huge with mark") {
            QVERIFY(opened);
            QCOMPARE(target.Texts().at(0), QStringLiteral("big"));
        }
        // Restores the permissions so the file can be removed afterwards.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// QTEST_MAIN creates the application object, which the widgets need, then runs every slot.
QTEST_MAIN(TestReadWriteFields)
#include "tst_treadwritefields.moc"
