#include "settings/Tregistryrecord.h"
#include "tests/settings/Settingstest.h"
#include "tests/support/Teststore.h"

#include "platform/Exception.h"

#include <functional>
#include <stdexcept>
#include <sys/stat.h>

using TRecordWrite = std::function<bool(TRegistry &)>;
Q_DECLARE_METATYPE(TRecordWrite)

namespace {

const QString RecordKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Record");
const QStringList Names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

} // namespace

// The frame around a record's writing: one change of the store for all its values, and the values written
// before a failure stay written.
class TestRegistryRecord : public TSettingsTest
{
    Q_OBJECT

private slots:
    void WriteKeepsWhatCameBeforeAFailure_data()
    {
        QTest::addColumn<TRecordWrite>("write");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("stored");

        QTest::newRow("all written") << TRecordWrite([](TRegistry &r) {
            for (int i = 0; i < 3; ++i)
                r.WriteInteger(Names.at(i), i + 1);
            return true;
        }) << true << Names;
        QTest::newRow("all written, false returned") << TRecordWrite([](TRegistry &r) {
            for (int i = 0; i < 3; ++i)
                r.WriteInteger(Names.at(i), i + 1);
            return false;
        }) << false << Names;
        QTest::newRow("a write throws after two") << TRecordWrite([](TRegistry &r) {
            r.WriteInteger(Names.at(0), 1);
            r.WriteInteger(Names.at(1), 2);
            r.WriteString(QStringLiteral("Name"), QStringLiteral("日本"));
            r.WriteInteger(Names.at(2), 3);
            return true;
        }) << false << Names.mid(0, 2);
        QTest::newRow("a reading throws after one") << TRecordWrite([](TRegistry &r) {
            r.WriteInteger(Names.at(0), 1);
            r.ReadInteger(QStringLiteral("Missing"));
            r.WriteInteger(Names.at(1), 2);
            return true;
        }) << false << Names.mid(0, 1);
        QTest::newRow("something else thrown after one") << TRecordWrite([](TRegistry &r) -> bool {
            r.WriteInteger(Names.at(0), 1);
            throw std::runtime_error("not a registry failure");
        }) << false << Names.mid(0, 1);
        QTest::newRow("nothing written")
            << TRecordWrite([](TRegistry &) { return false; }) << false << QStringList();
    }

    void WriteKeepsWhatCameBeforeAFailure()
    {
        QFETCH(TRecordWrite, write);
        QFETCH(bool, result);
        QFETCH(QStringList, stored);

        QCOMPARE(TRegistryRecord::Write(RecordKey, write), result);

        // The key is made whatever the record writes.
        TRegistry registry;
        QVERIFY(registry.OpenKey(RecordKey, false));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(registry.ValueExists(Names.at(i)), stored.contains(Names.at(i)));
            if (stored.contains(Names.at(i)))
                QCOMPARE(registry.ReadInteger(Names.at(i)), i + 1);
        }
        QVERIFY(!registry.ValueExists(QStringLiteral("Name")));
    }

    void WriteReplacesTheStoreOnce()
    {
        Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Other")).WriteInteger(QStringLiteral("Kept"), 7);
        const QString version = StoreVersion();
        const QByteArray bytes = StoreBytes();

        bool untouched = true;
        bool readBack = true;
        const bool written = TRegistryRecord::Write(RecordKey, [&](TRegistry &registry) {
            for (int i = 0; i < 20; ++i) {
                const QString name = QStringLiteral("Value %1").arg(i);
                registry.WriteInteger(name, i);
                readBack = readBack && registry.ReadInteger(name) == i;
                untouched = untouched && StoreVersion() == version && StoreBytes() == bytes;
            }
            return true;
        });
        QVERIFY(written);
        QVERIFY2(readBack, "a value written in the record was not read back there");
        QVERIFY2(untouched, "the store changed before the record was written whole");
        QVERIFY(StoreVersion() != version);

        QVERIFY(TRegistryRecord::Read(RecordKey, [](TRegistry &registry) {
            for (int i = 0; i < 20; ++i) {
                if (registry.ReadInteger(QStringLiteral("Value %1").arg(i)) != i)
                    return false;
            }
            return true;
        }));
        QCOMPARE(Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Other")).ReadInteger(QStringLiteral("Kept")), 7);
    }

    void WriteFailsWhenTheStoreCannotBeWritten()
    {
        // A file where the store's folder should be: the store reads as empty and cannot be written.
        const QString folder = QFileInfo(TRegistry::StoreFileName()).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        const auto cleanup = qScopeGuard([&] { QFile::remove(folder); });
        {
            QFile obstacle(folder);
            QVERIFY(obstacle.open(QIODevice::WriteOnly));
        }

        bool ran = false;
        QVERIFY(!TRegistryRecord::Write(RecordKey, [&](TRegistry &registry) {
            registry.WriteInteger(Names.at(0), 1);
            ran = registry.ReadInteger(Names.at(0)) == 1;
            return true;
        }));
        QVERIFY(ran);

        QVERIFY(QFile::remove(folder));
        QVERIFY(!TRegistryRecord::Read(RecordKey, [](TRegistry &) { return true; }));
        QVERIFY(!QFileInfo::exists(TRegistry::StoreFileName()));
    }
};

QTEST_GUILESS_MAIN(TestRegistryRecord)
#include "tst_tregistryrecord.moc"
