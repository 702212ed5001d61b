/*
 * Tests TBlankFieldsUpdate on an INI file whose [Values] section holds only keys 0 and 23. For any
 * version below 1.5, including 0 and negative ones, NeedsUpdate is true. Update then fills the
 * list to 25 entries, with every key missing from the file left empty, raises FVersion to 1.5, and
 * after that no update is needed. From 1.5 up, Update still returns true but leaves the list empty
 * and the version as read.
 */
#include "document/Tblankfieldsupdate.h"
#include "platform/Tinifile.h"

#include <QtTest>

class TestBlankFieldsUpdate : public QObject
{
    Q_OBJECT

private slots:
    void Converts_data()
    {
        QTest::addColumn<double>("version");
        QTest::addColumn<bool>("needs");
        QTest::newRow("none read") << 0.0 << true;
        QTest::newRow("1.2") << 1.2 << true;
        QTest::newRow("1.49") << 1.49 << true;
        QTest::newRow("negative") << -3.0 << true;
        QTest::newRow("1.5") << 1.5 << false;
        QTest::newRow("1.61") << 1.61 << false;
    }

    void Converts()
    {
        QFETCH(double, version);
        QFETCH(bool, needs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.vxl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has CR LF line ends and only keys 0 and 23. Entries 1 to 22 and entry 24 must
        // therefore come back empty.
        file.write("[ID]\r\nID=Vexilo\r\n[Values]\r\n0=first\r\n23=last\r\n");
        file.close();

        TIniFile ini(path);
        QStringList values;
        TBlankFieldsUpdate update(version, ini, values);
        QCOMPARE(update.NeedsUpdate(), needs);
        QVERIFY(update.Update());
        if (needs) {
            QCOMPARE(values.size(), 25);
            QCOMPARE(values.first(), QStringLiteral("first"));
            QCOMPARE(values.at(1), QString());
            QCOMPARE(values.at(23), QStringLiteral("last"));
            QCOMPARE(values.at(24), QString());
            QCOMPARE(update.FVersion, 1.5);
            QVERIFY(!update.NeedsUpdate());
        } else {
            QVERIFY(values.isEmpty());
            QCOMPARE(update.FVersion, version);
        }
    }
};

QTEST_GUILESS_MAIN(TestBlankFieldsUpdate)
#include "tst_tblankfieldsupdate.moc"
