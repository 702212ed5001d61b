// The copies a killed save leaves beside a document or the settings store: removed at the next save of
// that file, and nothing else is.
#include "platform/Tinifile.h"
#include "platform/Tregistrystore.h"
#include "platform/Tstaletemporaries.h"

#include <QProcess>
#include <QtTest>

class TestStaleTemporaries : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    static void Touch(const QString &path, const QByteArray &bytes = "[ID]\r\n")
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void IsTemporaryName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("a save's copy") << "doc.vxl.aB3xYz" << true;
        QTest::newRow("digits only") << "doc.vxl.123456" << true;
        QTest::newRow("upper case") << "doc.vxl.QWERTY" << true;
        QTest::newRow("a word") << "doc.vxl.backup" << false;
        QTest::newRow("a capitalised word") << "doc.vxl.Backup" << false;
        QTest::newRow("five characters") << "doc.vxl.aB3xY" << false;
        QTest::newRow("seven characters") << "doc.vxl.aB3xYzz" << false;
        QTest::newRow("a blank") << "doc.vxl.aB3 Yz" << false;
        QTest::newRow("Cyrillic") << "doc.vxl.аБ3хУz" << false;
        QTest::newRow("another file's") << "dog.vxl.aB3xYz" << false;
        QTest::newRow("no dot") << "doc.vxlXaB3xYz" << false;
        QTest::newRow("the file") << "doc.vxl" << false;
    }
    void IsTemporaryName()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(TStaleTemporaries::IsTemporaryName(QStringLiteral("/some/folder/doc.vxl"), name), ours);
    }

    // Only a copy of ours that no process has open goes; a link, a folder, a word after the name and a copy
    // another process is still writing stay.
    void RemovesOnlyStaleCopies()
    {
        QDir folder(FDir.filePath(QStringLiteral("remove")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString document = folder.filePath(QStringLiteral("заказ [1].vxl"));
        Touch(document);
        const QString stale = document + QStringLiteral(".aB3xYz");
        Touch(stale);
        Touch(document + QStringLiteral(".backup"));
        Touch(folder.filePath(QStringLiteral("other.vxl.aB3xYz")));
        QVERIFY(folder.mkdir(QStringLiteral("заказ [1].vxl.Zz99zz")));
        QVERIFY(QFile::link(stale, document + QStringLiteral(".Qq11qq")));
        const QString held = document + QStringLiteral(".Hh22hh");
        Touch(held);

        // Another process holds one open, as a save in progress would.
        QProcess writer;
        writer.setStandardInputFile(held);
        writer.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(writer.waitForStarted());
        QVERIFY(TStaleTemporaries::HeldOpen(held));
        QVERIFY(!TStaleTemporaries::HeldOpen(stale));

        QCOMPARE(TStaleTemporaries::Remove(document), QStringList{QFileInfo(stale).fileName()});
        const QStringList left = folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(left.size(), 6);
        QVERIFY(!left.contains(QFileInfo(stale).fileName()));
        QVERIFY(left.contains(QFileInfo(held).fileName()));

        writer.kill();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(TStaleTemporaries::Remove(document), QStringList{QFileInfo(held).fileName()});
        QVERIFY(QFileInfo::exists(document));
        QVERIFY(QFileInfo::exists(document + QStringLiteral(".backup")));
    }

    // Both writers call it: the next save of a document, the next change of the settings store.
    void NextSaveRemovesThem()
    {
        const QString document = FDir.filePath(QStringLiteral("order.vxl"));
        Touch(document + QStringLiteral(".X1y2Z3"), "[ID]\r\nID=Vex");
        {
            TIniFile ini(document);
            ini.WriteString(QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("Vexilo"));
        }
        QVERIFY(QFileInfo::exists(document));
        QVERIFY(!QFileInfo::exists(document + QStringLiteral(".X1y2Z3")));

        const QString store = TRegistryStore::FileName();
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        Touch(store + QStringLiteral(".R4s5T6"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFT");
        TRegistryStore::Update([](TRegistryStore &) { return true; });
        QVERIFY(QFileInfo::exists(store));
        QVERIFY(!QFileInfo::exists(store + QStringLiteral(".R4s5T6")));
    }
};

QTEST_GUILESS_MAIN(TestStaleTemporaries)
#include "tst_tstaletemporaries.moc"
