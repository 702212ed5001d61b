#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "document/Tfields.h"
#include "document/Treadwritefields.h"
#include "input/Taborder.h"
#include "platform/Tapplication.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Teditionoptions.h"
#include "tests/support/Testfiles.h"
#include "ui_Blank_main.h"

#include <QtTest>

// Опции → Редакция бланка: the two editions of the window, the choice kept across starts, a document
// with the current edition's fields shown whole, its boxes as the document and the Tab order through them.
class TestBlankMainEdition : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FHome;
    QTemporaryDir FDocs;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TFormVexilo> FWindow;

    const Ui::TFormVexilo &Ui() const { return FWindow->Form(); }
    QString Doc(const QString &name) const { return FDocs.filePath(name); }

    void Restart()
    {
        FWindow.reset();
        FWindow = std::make_unique<TFormVexilo>();
        ErrorLog->LogFileName = FDocs.filePath(QStringLiteral("Errors.log"));
    }

    QList<QWidget *> NewBoxes() const { return FWindow->OrderControls().mid(TBlankFields::FieldCount); }

    // Whether the window shows the current edition: every new box, and room made for them.
    void VerifyShown(bool current)
    {
        QCOMPARE(FWindow->CurrentEditionShown(), current);
        for (QWidget *box : NewBoxes())
            QVERIFY2(box->isVisibleTo(FWindow.get()) == current, qPrintable(box->objectName()));
        QCOMPARE(Ui().LabelKpp1->isVisibleTo(FWindow.get()), current);
        QCOMPARE(Ui().LabelKpp2->isVisibleTo(FWindow.get()), current);
        // The purpose sits below the tax row, never under it.
        QCOMPARE(Ui().Memo1->geometry().top() > Ui().EditKbk->geometry().bottom(), current);
    }

    // The window's geometry against the designed one: the classic window keeps every control in place.
    void VerifyClassicGeometry()
    {
        QMainWindow designed;
        Ui::TFormVexilo form;
        form.setupUi(&designed);
        for (QWidget *control : Ui().ClientArea->findChildren<QWidget *>()) {
            const auto *twin = designed.findChild<QWidget *>(control->objectName());
            if (!twin || control->objectName().isEmpty() || control->parentWidget() != Ui().ClientArea)
                continue;
            QVERIFY2(control->geometry() == twin->geometry(), qPrintable(control->objectName()));
        }
        QCOMPARE(Ui().ClientArea->maximumSize(), form.ClientArea->maximumSize());
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
    }

    void init()
    {
        QFile::remove(TRegistry::StoreFileName());
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        FDialogs = std::make_unique<TScriptedDialogs>();
        Restart();
        FDialogs->Clear();
    }

    void cleanup()
    {
        FWindow.reset();
        FDialogs.reset();
    }

    // Classic by default; the choice is stored under its own key, never among the window's options, and
    // the next start shows what was chosen. Back to classic, every control is where it was designed.
    void SwitchKeptAcrossRestart()
    {
        QVERIFY(Ui().MenuItemEditionClassic->isChecked());
        VerifyShown(false);
        VerifyClassicGeometry();
        const QSize classic = FWindow->size();

        Ui().MenuItemEditionCurrent->trigger();
        VerifyShown(true);
        QVERIFY(!Ui().MenuItemEditionClassic->isChecked());
        QCOMPARE(FWindow->width(), classic.width());
        QVERIFY(FWindow->height() > classic.height());
        // Room is made, not taken: no two fields, nor a field and the form's number, overlap, and all are
        // inside the window.
        QList<QWidget *> shown = FWindow->OrderControls();
        shown << Ui().Bevel1 << Ui().Label3 << Ui().Label24;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY2(Ui().ClientArea->rect().contains(shown[i]->geometry()),
                     qPrintable(shown[i]->objectName()));
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + QLatin1Char(' ') + shown[j]->objectName()));
        }
        {
            TRegistry registry;
            QVERIFY(registry.OpenKey(TEditionOptions::EditionKey(), false));
            QCOMPARE(registry.ReadInteger(QStringLiteral("Edition")), 1);
        }

        Restart();
        QVERIFY(Ui().MenuItemEditionCurrent->isChecked());
        VerifyShown(true);

        Ui().MenuItemEditionClassic->trigger();
        VerifyShown(false);
        VerifyClassicGeometry();
        QCOMPARE(FWindow->size(), classic);
        Restart();
        QVERIFY(Ui().MenuItemEditionClassic->isChecked());
        VerifyShown(false);

        // The window's own key has no value of the edition.
        FWindow->close();
        TRegistry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"), false));
        QVERIFY(!registry.ValueExists(QStringLiteral("Edition")));
    }

    // A document of the current edition opens in it under the classic choice, every field in its box, and
    // the choice stays classic: New shows the classic window again. The classic choice cannot hide a
    // field the order holds.
    void TaxDocumentOpensInCurrentEdition()
    {
        const QString path = Doc(QStringLiteral("tax.vxl"));
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        {
            TBlankFields order(texts, &current);
            order.ClearFields();
            order.SetFieldText(0, QStringLiteral("12"));
            order.SetFieldText(TBlankFields::PayerKppField, QStringLiteral("0"));
            order.SetFieldText(TBlankFields::StatusField, QStringLiteral("01"));
            order.SetFieldText(TBlankFields::KbkField, QStringLiteral("18201061201010000510"));
            order.SetFieldText(TBlankFields::DocDateField, QStringLiteral("0"));
        }
        QVERIFY(TReadWriteFields(texts, path, &current).WriteFields());

        FDialogs->AnswerOpen(path);
        Ui().N1->trigger();
        QCOMPARE(FWindow->FileName, path);
        VerifyShown(true);
        QVERIFY(Ui().MenuItemEditionClassic->isChecked());
        QCOMPARE(Ui().EditKpp1->text(), QStringLiteral("0"));
        QCOMPARE(Ui().EditStatus->text(), QStringLiteral("01"));
        QCOMPARE(Ui().EditKbk->text(), QStringLiteral("18201061201010000510"));
        QCOMPARE(Ui().EditDocDate->text(), QStringLiteral("0"));
        QCOMPARE(Ui().EditOktmo->text(), QString());

        Ui().MenuItemEditionClassic->trigger();
        VerifyShown(true);

        Ui().New1->trigger();
        VerifyShown(false);
        for (QWidget *box : NewBoxes())
            QCOMPARE(qobject_cast<QLineEdit *>(box)->text(), QString());
        VerifyClassicGeometry();

        // A classic document leaves the classic window as it is.
        std::array<QString, TBlankFields::FieldCount> classic;
        TBlankFields(classic).ClearFields();
        classic[0] = QStringLiteral("3");
        const QString plain = Doc(QStringLiteral("plain.vxl"));
        QVERIFY(TReadWriteFields(classic, plain).WriteFields());
        FDialogs->AnswerOpen(plain);
        Ui().N1->trigger();
        VerifyShown(false);
    }

    // The boxes are the document: what is typed into them is saved under [CurrentEdition], what is
    // cleared from them is cleared in the file.
    // One command makes the single tax payment: the payee and the ЕНП's codes filled, the payer kept, the
    // current edition shown, and a new, untitled order that passes every check.
    void SingleTaxPaymentInOneCommand()
    {
        const QString path = Doc(QStringLiteral("payer.vxl"));
        Ui().Edit1->setText(QStringLiteral("12"));
        Ui().Edit5->setText(QStringLiteral("7707083893"));
        Ui().Edit8->setText(QStringLiteral("ООО Ромашка"));
        Ui().Edit7->setText(QStringLiteral("40602810700000000025"));
        Ui().Edit9->setText(QStringLiteral("049805746"));
        Ui().Edit10->setText(QStringLiteral("30101810800000000746"));
        Ui().Edit6->setText(QStringLiteral("1500-50"));
        FDialogs->AnswerSave(path);
        Ui().Save1->trigger();
        QCOMPARE(FWindow->FileName, path);

        Ui().MenuItemNewEnp->trigger();
        QCOMPARE(FDialogs->MessageBoxes().size(), 0);
        VerifyShown(true);
        QCOMPARE(FWindow->FileName, QStringLiteral("Без имени"));
        QCOMPARE(Ui().Edit5->text(), QStringLiteral("7707083893"));
        QCOMPARE(Ui().Edit8->text(), QStringLiteral("ООО Ромашка"));
        QCOMPARE(Ui().Edit15->text(), QStringLiteral("7727406020"));
        QCOMPARE(Ui().Edit12->text(), QStringLiteral("017003983"));
        QCOMPARE(Ui().EditStatus->text(), QStringLiteral("01"));
        QCOMPARE(Ui().EditKbk->text(), QStringLiteral("18201061201010000510"));
        QCOMPARE(Ui().EditKpp1->text(), QStringLiteral("0"));

        // F9: nothing to say about the order the command made.
        FDialogs->Clear();
        Ui().MenuItemCheckOrder->trigger();
        QCOMPARE(FDialogs->MessageBoxes().value(0).Text,
                 QStringLiteral("Ошибок в платежном поручении не найдено."));
    }

    void TypedBoxesAreSaved()
    {
        Ui().MenuItemEditionCurrent->trigger();
        Ui().Edit1->setText(QStringLiteral("5"));
        QTest::keyClicks(Ui().EditKpp1, QStringLiteral("770101001"));
        QTest::keyClicks(Ui().EditKpp2, QStringLiteral("770801001"));
        QTest::keyClicks(Ui().EditStatus, QStringLiteral("01"));
        QTest::keyClicks(Ui().EditKbk, QStringLiteral("18201061201010000510"));
        QTest::keyClicks(Ui().EditOktmo, QStringLiteral("45382000"));
        // Test's key clicks know no Cyrillic letters: these are typed as a paste would put them.
        Ui().EditBasis->insert(QStringLiteral("ТП"));
        QTest::keyClicks(Ui().EditPeriod, QStringLiteral("0"));
        Ui().EditDocNumber->insert(QStringLiteral("№ 7"));
        QTest::keyClicks(Ui().EditDocDate, QStringLiteral("01.04.2026"));
        QTest::keyClicks(Ui().EditPaymentType, QStringLiteral("1"));
        const QString path = Doc(QStringLiteral("typed.vxl"));
        FDialogs->AnswerSave(path);
        Ui().Save1->trigger();
        QCOMPARE(FWindow->FileName, path);

        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.contains("[CurrentEdition]\r\n"));
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        QVERIFY(TReadWriteFields(texts, path, &current).ReadFields());
        QCOMPARE(texts[0], QStringLiteral("5"));
        const TBlankFields::TCurrentTexts expected{
            QStringLiteral("770101001"),  QStringLiteral("770801001"),
            QStringLiteral("01"),         QStringLiteral("18201061201010000510"),
            QStringLiteral("45382000"),   QStringLiteral("ТП"),
            QStringLiteral("0"),          QStringLiteral("№ 7"),
            QStringLiteral("01.04.2026"), QStringLiteral("1")};
        QCOMPARE(current, expected);

        // Print and F9 read the boxes: the order is a current-edition one.
        QCOMPARE(TBlankFields(FWindow->OrderControls()).Edition(), TQRListForm::TEdition::Current);

        for (QWidget *box : NewBoxes())
            qobject_cast<QLineEdit *>(box)->clear();
        Ui().Save1->trigger();
        QVERIFY(TReadWriteFields(texts, path, &current).ReadFields());
        QCOMPARE(current, TBlankFields::TCurrentTexts());
    }

    // Tab goes through the current edition's boxes where the form has them, in every focus order: 101
    // after the kind of payment, each КПП after its ИНН, the tax row from 104 to 110 before the purpose.
    void TabOrderReachesNewBoxes_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("blank") << int(ttBlank);
        QTest::newRow("by line") << int(ttByLine);
        QTest::newRow("by column") << int(ttByColumn);
    }

    void TabOrderReachesNewBoxes()
    {
        QFETCH(int, type);
        Ui().MenuItemEditionCurrent->trigger();
        Ui().MenuItemTabulateType->actions().at(type)->trigger();
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));

        // The fields as Tab visits them from the number, once round.
        const QList<QWidget *> fields = FWindow->OrderControls();
        QList<QWidget *> visited{Ui().Edit1};
        for (QWidget *at = Ui().Edit1->nextInFocusChain(); at != Ui().Edit1; at = at->nextInFocusChain()) {
            if (fields.contains(at) && !visited.contains(at))
                visited << at;
        }
        QCOMPARE(visited.size(), int(TBlankFields::OrderFieldCount));
        const auto after = [&visited](QWidget *first, QWidget *second) {
            return visited.indexOf(second) == visited.indexOf(first) + 1;
        };
        QVERIFY(after(Ui().ComboBox1, Ui().EditStatus));
        QVERIFY(after(Ui().Edit5, Ui().EditKpp1));
        QVERIFY(after(Ui().Edit15, Ui().EditKpp2));
        const QList<QWidget *> taxRow{Ui().EditKbk,         Ui().EditOktmo,     Ui().EditBasis,
                                      Ui().EditPeriod,      Ui().EditDocNumber, Ui().EditDocDate,
                                      Ui().EditPaymentType, Ui().Memo1};
        for (int i = 1; i < taxRow.size(); ++i)
            QVERIFY2(after(taxRow[i - 1], taxRow[i]), qPrintable(taxRow[i]->objectName()));

        // Tab itself: from the payer's ИНН the focus goes to its КПП.
        Ui().Edit5->setFocus();
        QTest::keyClick(Ui().Edit5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Ui().EditKpp1);
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestBlankMainEdition test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_blank_main_edition.moc"
