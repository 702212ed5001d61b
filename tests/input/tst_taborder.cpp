/*
 * Checks the tab orders the input module builds for the payment order form. TabSequence and
 * OrderTabSequence give field indices for a tabulation type, and Names turns them into the form's
 * field names, so each row compares against one readable space-separated string. Tabulation types
 * outside the known ones must make TabPositions throw.
 */
#include "input/Taborder.h"
#include "platform/Exception.h"

#include <QtTest>

namespace {

// Index-to-name table for every field a sequence may contain: 0 to 23 are the classic fields, and
// 24 onward are the current edition's boxes in the order 102, 103, 101, 104 to 110, so index 26
// prints as 101.
const QStringList FieldNames = {"Edit1", "MaskEdit1", "ComboBox1", "Edit4", "Edit5", "Edit6", "Edit7",
                                "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15",
                                "Edit16", "Edit17", "MaskEdit2", "Edit19", "Edit20", "Edit21", "Edit22",
                                "Edit23", "Memo1",
                                // The current edition's boxes, by the form's numbers.
                                "102", "103", "101", "104", "105", "106", "107", "108", "109", "110"};

// An index outside the table prints as "?", so a wrong index shows up in the compared string
// instead of crashing the test.
QStringList Names(const QList<int> &sequence)
{
    QStringList names;
    for (int index : sequence)
        names << FieldNames.value(index, QStringLiteral("?"));
    return names;
}

} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void Sequences_data()
    {
        // The type travels through the table as an int and is cast back to TTabulateType in the
        // test slot.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sequence");
        QTest::newRow("by form")
            << int(ttBlank)
            << "Edit1 MaskEdit1 ComboBox1 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit10 Edit11 "
               "Edit12 Edit13 Edit14 Edit15 Edit16 Edit17 MaskEdit2 Edit19 Edit20 Edit21 "
               "Edit22 Edit23 Memo1";
        // By line swaps some neighbours of the form order, for example Edit8 (index 7) before
        // Edit7 (index 6).
        QTest::newRow("by line")
            << int(ttByLine)
            << "Edit1 MaskEdit1 ComboBox1 Edit4 Edit5 Edit6 Edit8 Edit7 Edit9 Edit11 Edit10 "
               "Edit12 Edit14 Edit13 Edit15 Edit16 Edit17 MaskEdit2 Edit19 Edit20 Edit21 "
               "Edit22 Edit23 Memo1";
        // By column moves fields further, for example Edit21 up to just after Edit15 and MaskEdit2
        // down after Edit22.
        QTest::newRow("by column")
            << int(ttByColumn)
            << "Edit1 MaskEdit1 ComboBox1 Edit4 Edit5 Edit8 Edit6 Edit7 Edit11 Edit9 Edit10 "
               "Edit14 Edit12 Edit13 Edit15 Edit21 Edit16 Edit17 Edit19 Edit22 MaskEdit2 "
               "Edit20 Edit23 Memo1";
    }

    void Sequences()
    {
        QFETCH(int, type);
        QFETCH(QString, sequence);
        QCOMPARE(Names(TabSequence(TTabulateType(type))).join(QLatin1Char(' ')), sequence);
    }

    // The current edition's boxes where the form puts them, whatever the order of the classic fields.
    void OrderSequences_data()
    {
        // Each expected string is the matching one above with 101 after ComboBox1, 102 after
        // Edit5, 103 after Edit15 and 104 to 110 before Memo1, the same for all three types.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sequence");
        QTest::newRow("by form")
            << int(ttBlank)
            << "Edit1 MaskEdit1 ComboBox1 101 Edit4 Edit5 102 Edit6 Edit7 Edit8 Edit9 Edit10 Edit11 "
               "Edit12 Edit13 Edit14 Edit15 103 Edit16 Edit17 MaskEdit2 Edit19 Edit20 Edit21 "
               "Edit22 Edit23 104 105 106 107 108 109 110 Memo1";
        QTest::newRow("by line")
            << int(ttByLine)
            << "Edit1 MaskEdit1 ComboBox1 101 Edit4 Edit5 102 Edit6 Edit8 Edit7 Edit9 Edit11 Edit10 "
               "Edit12 Edit14 Edit13 Edit15 103 Edit16 Edit17 MaskEdit2 Edit19 Edit20 Edit21 "
               "Edit22 Edit23 104 105 106 107 108 109 110 Memo1";
        QTest::newRow("by column")
            << int(ttByColumn)
            << "Edit1 MaskEdit1 ComboBox1 101 Edit4 Edit5 102 Edit8 Edit6 Edit7 Edit11 Edit9 Edit10 "
               "Edit14 Edit12 Edit13 Edit15 103 Edit21 Edit16 Edit17 Edit19 Edit22 MaskEdit2 "
               "Edit20 Edit23 104 105 106 107 108 109 110 Memo1";
    }

    void OrderSequences()
    {
        QFETCH(int, type);
        QFETCH(QString, sequence);
        // A missing or extra box shifts the whole joined string, so this one comparison also
        // checks the number of boxes.
        QCOMPARE(Names(OrderTabSequence(TTabulateType(type))).join(QLatin1Char(' ')), sequence);
    }

    void UnknownTypeFails_data()
    {
        QTest::addColumn<int>("type");
        // Values used by none of the rows above; each must make TabPositions throw the project's
        // Exception instead of returning positions.
        QTest::newRow("3") << 3;
        QTest::newRow("-1") << -1;
        QTest::newRow("127") << 127;
    }

    void UnknownTypeFails()
    {
        QFETCH(int, type);
        QVERIFY_THROWS_EXCEPTION(Exception, TabPositions(TTabulateType(type)));
    }
};

QTEST_GUILESS_MAIN(TestTabOrder)
#include "tst_taborder.moc"
