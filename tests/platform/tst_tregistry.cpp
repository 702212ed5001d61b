/*
 * Checks a settings store modelled on the registry and kept as a REGEDIT4 text file under
 * HKEY_CURRENT_USER. The tests cover typed values that round-trip through exact file bytes,
 * case-insensitive key paths, hand-written or unusual files that are read and written back without
 * loss, damaged files set aside, readers that see every change to the file, batches that end
 * exactly as the same steps done one at a time, and writers in separate processes that lose
 * nothing. initTestCase points XDG_CONFIG_HOME at a temporary folder, and init empties the store's
 * folder there before each test. main first checks two environment variables; when either is set,
 * the executable runs as a child writer or setter instead of the tests, so changes can come from
 * real separate processes that compete for the file lock.
 */
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tregistry.h"
#include "platform/Tregistrystore.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Teststore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using TRegAction = std::function<void(TRegistry &)>;
// Does something with the registry and tells what it saw, one line per observation.
using TRegScript = std::function<QStringList(TRegistry &)>;
// Registering these types lets them serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(TRegAction)
Q_DECLARE_METATYPE(TRegScript)
Q_DECLARE_METATYPE(TRegDataType)

namespace {

// Set in the environment of a copy of this executable that is to act as one of the concurrent writers.
const char WriterVariable[] = "VEXILO_TST_REGISTRY_WRITER";
// Both writer processes open this key with creation allowed, so whichever comes first creates it.
const char WriterKey[] = "\\SOFTWARE\\Ostrel\\Vexilo\\Writers";
// How many values a writer puts into one change of the store; 0: each value alone.
const char WriterBatchVariable[] = "VEXILO_TST_REGISTRY_WRITER_BATCH";
// Each writer writes this many values; the final check expects twice this many in the key.
constexpr int WritesPerWriter = 500;
// Set for a copy of this executable that is to write one integer "V" into the key \T.
const char SetterVariable[] = "VEXILO_TST_REGISTRY_SET";
// A version of the store is read from memory without looking at the file only when it is this old.
constexpr int SettleMs = 3200;

// A file created in the store's folder once both writers have started; each writer polls for it
// before its first write, so that their writes overlap.
QString GoFileName()
{
    return QFileInfo(TRegistry::StoreFileName()).absolutePath() + QStringLiteral("/go");
}

// Writer A stores 0 to 499 and writer B stores -1 to -500, so no value of one writer equals a
// value of the other, and a read shows whose write survived.
qint32 WriterValue(const QString &writer, int i)
{
    return writer == QLatin1String("A") ? i : -i - 1;
}

// Exit code 0 means every write went through, 2 means an exception was thrown, and 3 means the key
// could not be opened. The parent accepts only 0.
int RunWriter(const QString &writer)
{
    try {
        // Both writers start together, so that their writes interleave.
        while (!QFileInfo::exists(GoFileName()))
            QThread::msleep(1);
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, which
        // selects one change per value.
        const int batch = qEnvironmentVariableIntValue(WriterBatchVariable);
        TRegistry registry;
        if (!registry.OpenKey(QString::fromLatin1(WriterKey), true))
            return 3;
        for (int i = 0; i < WritesPerWriter; ++i) {
            // With a batch of 50, batches begin at i = 0, 50, … 450 and end at 49, 99, … 499. The
            // last-index check ends a final, shorter batch when 500 is not a multiple of the batch
            // size.
            if (batch > 0 && i % batch == 0)
                registry.BeginUpdate();
            registry.WriteInteger(writer + QString::number(i), WriterValue(writer, i));
            if (batch > 0 && (i % batch == batch - 1 || i == WritesPerWriter - 1))
                registry.EndUpdate();
        }
    } catch (const Exception &e) {
        fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// Writes a single integer into \T from a separate process, so the reader test sees a change made
// by another process holding the real lock. An exception gives exit code 2.
int RunSetter(qint32 value)
{
    try {
        TRegistry registry;
        registry.OpenKey(QStringLiteral("\\T"), true);
        registry.WriteInteger(QStringLiteral("V"), value);
    } catch (const Exception &e) {
        fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// This executable again, with one more variable in its environment.
bool RunSelf(const char *variable, const QString &value)
{
    // Starts this executable with one more environment variable. It is true only if the child
    // finished within 60 seconds, exited normally and returned 0. The child's error output is
    // forwarded so its message appears in the test log.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The store's lock, held the way another running copy of the program holds it.
class THeldLock
{
public:
    // Opens the ".lock" file beside the store, creating it if needed, and waits for an exclusive
    // flock. A flock belongs to the open file description, so this lock also blocks a TRegistry in
    // the same process that opens the file separately. If the open or the lock fails, Held() is
    // false.
    THeldLock()
    {
        FHandle = ::open(QFile::encodeName(TRegistry::StoreFileName() + QStringLiteral(".lock")).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FHandle >= 0 && ::flock(FHandle, LOCK_EX) != 0) {
            ::close(FHandle);
            FHandle = -1;
        }
    }
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock &) = delete;
    THeldLock &operator=(const THeldLock &) = delete;

    bool Held() const { return FHandle >= 0; }
    // Closing the descriptor releases the flock. Setting the handle to -1 lets the destructor call
    // Release again without effect.
    void Release()
    {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = -1;
    }

private:
    int FHandle = -1;
};

// Bytes this process has read from files so far.
qint64 BytesReadByThisProcess()
{
    // Reads the rchar line of Linux's per-process I/O statistics, which counts every byte passed
    // through read calls, from files or otherwise. It gives -1 when the file or the line is
    // missing.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Creates the store's folder if needed and replaces the file with exactly these bytes, with no
// parsing and no lock.
void SetStoreBytes(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(TRegistry::StoreFileName()).absolutePath()));
    QFile file(TRegistry::StoreFileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A store file from its lines, each ended by CR LF.
QByteArray Store(const QByteArrayList &lines)
{
    // Store({"REGEDIT4", ""}) gives "REGEDIT4\r\n\r\n"; a trailing empty element produces the
    // blank line that ends a section.
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The store holding one value line in the key \T.
QByteArray StoreOfT(const QByteArray &valueLine)
{
    // Header, blank line, section line, value line and a closing blank line: the same layout the
    // registry writes for a single key holding a single value.
    return Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\T]", valueLine, ""});
}

// Names of the copies of a damaged store in its folder, matching "<store name>.corrupt-*", sorted
// by name.
QStringList CorruptCopies()
{
    const QFileInfo store(TRegistry::StoreFileName());
    return QDir(store.absolutePath())
        .entryList({store.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files, QDir::Name);
}

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    // A file that cannot be opened gives the marker "<missing>", which differs from any bytes a
    // test expects there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each int is cut to a char, so {0xff} gives the single byte 0xff.
QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (const int b : bytes)
        result.append(char(b));
    return result;
}

// Every value of a store, one line each: key, name, type and data in hex; sorted, so that two stores with
// the same content give the same list whatever order they keep.
QStringList Dump(const TRegistryStore &store)
{
    // Each key contributes a "key |" line even when it has no values, so empty keys count too.
    // Each value contributes "key | name | type | hex data", with the type as the store's number:
    // 1 for text, 3 for hex, 4 for dword in the rows below.
    QStringList lines;
    for (const QString &key : store.KeyPaths()) {
        lines << key + QStringLiteral(" |");
        for (const TRegStoreValue &value : store.Values(key))
            lines << QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(key, value.Name)
                         .arg(value.Type)
                         .arg(QString::fromLatin1(value.Data.toHex()));
    }
    lines.sort();
    return lines;
}

// The bytes 1 to 255 without the line ends and without those given.
QByteArray EveryByteBut(const QByteArray &left)
{
    // CR and LF are left out because they end lines, and NUL because the loop starts at 1.
    // EveryByteBut("\\") therefore holds 252 bytes.
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n' && !left.contains(char(b)))
            bytes.append(char(b));
    }
    return bytes;
}

QByteArray Escaped(QByteArray bytes)
{
    return bytes.replace("\\", "\\\\").replace("\"", "\\\"");
}

// Names the three typed reads, so a data row can choose one through an int.
enum TReader
{
    AsInteger,
    AsString,
    AsBinary
};

// The value read is thrown away; the callers care only whether the read throws.
void Read(TRegistry &registry, const QString &name, TReader reader)
{
    switch (reader) {
    case AsInteger:
        registry.ReadInteger(name);
        break;
    case AsString:
        registry.ReadString(name);
        break;
    case AsBinary:
        registry.ReadBinary(name);
        break;
    }
}

} // namespace

class TstTRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void integerRoundTrip_data();
    void integerRoundTrip();
    void stringRoundTrip_data();
    void stringRoundTrip();
    void binaryRoundTrip_data();
    void binaryRoundTrip();
    void longBinaryWrapsAndReadsBack();
    void binaryBufferLimits();
    void wrongTypeIsUnreadable_data();
    void wrongTypeIsUnreadable();

    void valueOperationsNeedAnOpenKey_data();
    void valueOperationsNeedAnOpenKey();
    void missingValuesAndKeys();
    void keysParentsAndDeletion();
    void relativeAndImpliedKeys();
    void namesIgnoreCase();
    void fileContentByteForByte();
    void unencodableNamesAndTexts_data();
    void unencodableNamesAndTexts();
    void readsHandWrittenStore();

    void strangeStoreIsWrittenBackAsRead_data();
    void strangeStoreIsWrittenBackAsRead();
    void namesReadBackAsWritten_data();
    void namesReadBackAsWritten();
    void repeatedNamesKeepFirstNameAndLastData();

    void corruptStoreIsSetAside_data();
    void corruptStoreIsSetAside();
    void corruptStoreTwiceKeepsBothCopies();

    void readsSeeEveryChangeOfTheFile_data();
    void readsSeeEveryChangeOfTheFile();
    void unchangedStoreIsReadWithoutTheLock_data();
    void unchangedStoreIsReadWithoutTheLock();

    void batchEndsLikeSingleChanges_data();
    void batchEndsLikeSingleChanges();
    void batchesNestAndKeepOtherWriters();
    void failedBatchThrowsAndDropsWhatWaited();

    void concurrentWritersLoseNothing_data();
    void concurrentWritersLoseNothing();

private:
    // Temporary folder set as XDG_CONFIG_HOME for the whole run; the store's folder lives inside
    // it, and the whole folder is deleted when the test object is destroyed.
    QTemporaryDir FConfig;
};

// Test mode is turned off so QStandardPaths follows XDG_CONFIG_HOME. The compare confirms, before
// any test writes, that the store lands in the temporary folder.
void TstTRegistry::initTestCase()
{
    QVERIFY(FConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfig.path()));
    QStandardPaths::setTestModeEnabled(false);
    QCOMPARE(TRegistry::StoreFileName(), FConfig.path() + QStringLiteral("/Vexilo/registry.reg"));
}

// Runs before each test function: deleting the store's folder removes the store, its lock file and
// any corrupt copies left by the previous test.
void TstTRegistry::init()
{
    QVERIFY(QDir(FConfig.path() + QStringLiteral("/Vexilo")).removeRecursively());
}

// A dword is written as eight lowercase hex digits of its two's-complement value, most significant
// first: -1 is ffffffff and 11 is 0000000b.
void TstTRegistry::integerRoundTrip_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("-1") << -1 << QByteArray("\"V\"=dword:ffffffff");
    QTest::newRow("0") << 0 << QByteArray("\"V\"=dword:00000000");
    QTest::newRow("11") << 11 << QByteArray("\"V\"=dword:0000000b");
    QTest::newRow("byte order") << 0x12345678 << QByteArray("\"V\"=dword:12345678");
    QTest::newRow("INT_MIN") << qint32(INT_MIN) << QByteArray("\"V\"=dword:80000000");
    QTest::newRow("INT_MAX") << qint32(INT_MAX) << QByteArray("\"V\"=dword:7fffffff");
}

void TstTRegistry::integerRoundTrip()
{
    QFETCH(qint32, value);
    QFETCH(QByteArray, line);

    TRegistry writer;
    QVERIFY(writer.OpenKey(QStringLiteral("\\T"), true));
    writer.WriteInteger(QStringLiteral("V"), value);
    // The whole file is compared, so the header, the section line and the blank lines are fixed as
    // well, not only the value line.
    QCOMPARE(StoreBytes(), StoreOfT(line));

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadInteger(QStringLiteral("V")), value);
    QCOMPARE(reader.GetDataType(QStringLiteral("V")), TRegDataType::Integer);
    // GetDataSize gives 4 for every integer, whatever its value.
    QCOMPARE(reader.GetDataSize(QStringLiteral("V")), 4);
}

// size is the number of encoded bytes plus a closing zero: "Arial" gives 5 + 1 = 6. A text holding
// CR, LF or NUL cannot be a quoted string, so it is written as hex(1) bytes ending in 00.
void TstTRegistry::stringRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << QString() << QByteArray("\"V\"=\"\"") << 1;
    QTest::newRow("latin") << QStringLiteral("Arial") << QByteArray("\"V\"=\"Arial\"") << 6;
    QTest::newRow("cyrillic") << QStringLiteral("Привет, Ёж")
                              << QByteArray("\"V\"=\"\xcf\xf0\xe8\xe2\xe5\xf2, \xa8\xe6\"") << 11;
    // Each of these two characters takes one byte in the code page, so the three characters and
    // the closing zero give 4.
    QTest::newRow("code page specials") << QStringLiteral("№ €") << QByteArray("\"V\"=\"\xb9 \x88\"") << 4;
    QTest::newRow("quotes and backslashes")
        << QStringLiteral("He said \"C:\\dir\\\"") << QByteArray(R"("V"="He said \"C:\\dir\\\"")") << 18;
    QTest::newRow("only a backslash") << QStringLiteral("\\") << QByteArray(R"("V"="\\")") << 2;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("\"V\"=hex(1):61,0d,0a,62,00") << 5;
    QTest::newRow("LF and cyrillic") << QStringLiteral("Я\n") << QByteArray("\"V\"=hex(1):df,0a,00") << 3;
    QTest::newRow("trailing CR") << QStringLiteral("x\r") << QByteArray("\"V\"=hex(1):78,0d,00") << 3;
    // QString::fromLatin1 with the length 3 keeps the NUL. It forces the hex(1) form, and
    // ReadString still returns all three characters.
    QTest::newRow("zero inside") << QString::fromLatin1("a\0b", 3) << QByteArray("\"V\"=hex(1):61,00,62,00")
                                 << 4;
}

void TstTRegistry::stringRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    QFETCH(int, size);

    TRegistry writer;
    QVERIFY(writer.OpenKey(QStringLiteral("\\T"), true));
    writer.WriteString(QStringLiteral("V"), text);
    QCOMPARE(StoreBytes(), StoreOfT(line));

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadString(QStringLiteral("V")), text);
    QCOMPARE(reader.GetDataType(QStringLiteral("V")), TRegDataType::String);
    QCOMPARE(reader.GetDataSize(QStringLiteral("V")), size);
}

void TstTRegistry::binaryRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("line");

    // 70.0 as a little-endian double is the bytes 00 00 00 00 00 80 51 40, written in that order.
    double runs = 70.0;
    QByteArray eight(8, '\0');
    qToLittleEndian(runs, eight.data());

    // Empty data writes "hex:" with nothing after it, and reads back as an empty array.
    QTest::newRow("0 bytes") << QByteArray() << QByteArray("\"V\"=hex:");
    QTest::newRow("1 byte") << Bytes({0xff}) << QByteArray("\"V\"=hex:ff");
    QTest::newRow("8 bytes, double 70") << eight << QByteArray("\"V\"=hex:00,00,00,00,00,80,51,40");
    QTest::newRow("zeros and line ends") << Bytes({0, 13, 10, 0}) << QByteArray("\"V\"=hex:00,0d,0a,00");
}

void TstTRegistry::binaryRoundTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, line);

    TRegistry writer;
    QVERIFY(writer.OpenKey(QStringLiteral("\\T"), true));
    writer.WriteBinaryData(QStringLiteral("V"), data.constData(), int(data.size()));
    QCOMPARE(StoreBytes(), StoreOfT(line));

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadBinary(QStringLiteral("V")), data);
    QCOMPARE(reader.GetDataType(QStringLiteral("V")), TRegDataType::Binary);
    QCOMPARE(reader.GetDataSize(QStringLiteral("V")), int(data.size()));

    // Exactly the stored size fits.
    QByteArray buffer(data.size(), '\x5a');
    QCOMPARE(reader.ReadBinaryData(QStringLiteral("V"), buffer.data(), int(buffer.size())), int(data.size()));
    QCOMPARE(buffer, data);
}

// 1000 bytes written as hex cannot fit on one line. The test checks that the line is broken after
// a comma with a backslash, that every line ends in CR and stays within 80 columns, that the next
// lines are indented, and that the value after the long one still reads.
void TstTRegistry::longBinaryWrapsAndReadsBack()
{
    QByteArray data;
    // Since 7 is odd, i * 7 cut to a byte passes through all 256 values in any 256 steps, so the
    // data includes 0, CR, LF and the backslash.
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));

    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), true));
    registry.WriteBinary(QStringLiteral("Long"), data);
    registry.WriteInteger(QStringLiteral("After"), 5);

    const QByteArray bytes = StoreBytes();
    const QByteArrayList lines = bytes.split('\n');
    QVERIFY2(lines.size() > 20, "a long list is not on one line");
    for (const QByteArray &line : lines) {
        QVERIFY2(line.size() <= 81, line.constData()); // 80 columns and the CR
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
    }
    QVERIFY(bytes.contains(",\\\r\n  "));

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadBinary(QStringLiteral("Long")), data);
    QCOMPARE(reader.ReadInteger(QStringLiteral("After")), 5);
}

// A buffer smaller than the value makes ReadBinaryData throw and leaves it untouched. A larger
// buffer receives the value at its start, keeps the rest, and the stored size is returned. A
// negative size makes the write throw and leaves the stored data unchanged.
void TstTRegistry::binaryBufferLimits()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), true));
    registry.WriteBinary(QStringLiteral("Runs"), QByteArray("12345678"));

    char small[7] = {};
    QVERIFY_THROWS_EXCEPTION(Exception,
                             registry.ReadBinaryData(QStringLiteral("Runs"), small, int(sizeof small)));
    QCOMPARE(QByteArray(small, sizeof small), QByteArray(7, '\0'));

    char large[12] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    QCOMPARE(registry.ReadBinaryData(QStringLiteral("Runs"), large, int(sizeof large)), 8);
    QCOMPARE(QByteArray(large, sizeof large), QByteArray("12345678xxxx"));

    QVERIFY_THROWS_EXCEPTION(Exception, registry.WriteBinaryData(QStringLiteral("Runs"), large, -1));
    QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), QByteArray("12345678"));
}

// Each row stores one value and reads it with a reader of another type. The reader travels as an
// int because TReader is not registered as a metatype. hex(4) with two bytes is too short for an
// integer, so GetDataType reports Unknown, as it does for hex(7), hex(2), hex(0) and hex(b).
void TstTRegistry::wrongTypeIsUnreadable_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("reader");
    QTest::addColumn<TRegDataType>("type");

    const QByteArray integer = "\"V\"=dword:00000001";
    const QByteArray text = "\"V\"=\"1\"";
    const QByteArray binary = "\"V\"=hex:01,00,00,00";
    QTest::newRow("integer as string") << integer << int(AsString) << TRegDataType::Integer;
    QTest::newRow("integer as binary") << integer << int(AsBinary) << TRegDataType::Integer;
    QTest::newRow("string as integer") << text << int(AsInteger) << TRegDataType::String;
    QTest::newRow("string as binary") << text << int(AsBinary) << TRegDataType::String;
    QTest::newRow("binary as integer") << binary << int(AsInteger) << TRegDataType::Binary;
    QTest::newRow("binary as string") << binary << int(AsString) << TRegDataType::Binary;
    // Types this program never writes, found in a store written by someone else.
    QTest::newRow("short dword as integer")
        << QByteArray("\"V\"=hex(4):01,02") << int(AsInteger) << TRegDataType::Unknown;
    QTest::newRow("multi-string as string")
        << QByteArray("\"V\"=hex(7):61,00,00") << int(AsString) << TRegDataType::Unknown;
    QTest::newRow("expandable string as string")
        << QByteArray("\"V\"=hex(2):61,00") << int(AsString) << TRegDataType::Unknown;
    QTest::newRow("none as binary") << QByteArray("\"V\"=hex(0):01") << int(AsBinary)
                                    << TRegDataType::Unknown;
    QTest::newRow("qword as integer")
        << QByteArray("\"V\"=hex(b):01,00,00,00,00,00,00,00") << int(AsInteger) << TRegDataType::Unknown;
}

void TstTRegistry::wrongTypeIsUnreadable()
{
    QFETCH(QByteArray, line);
    QFETCH(int, reader);
    QFETCH(TRegDataType, type);

    SetStoreBytes(StoreOfT(line));
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), false));
    try {
        Read(registry, QStringLiteral("V"), TReader(reader));
        QFAIL("a value of another type was read");
    } catch (const Exception &e) {
        // The message must name the value in « » and give the key's path.
        QVERIFY2(e.Message().contains(QStringLiteral("«V»")) && e.Message().contains(QStringLiteral("\\T")),
                 e.what());
    }
    QCOMPARE(registry.GetDataType(QStringLiteral("V")), type);
    QVERIFY(registry.ValueExists(QStringLiteral("V")));
    // A rejected read leaves the file exactly as it was written.
    QCOMPARE(StoreBytes(), StoreOfT(line));
}

// One row per operation on values; each must throw when no key is open.
void TstTRegistry::valueOperationsNeedAnOpenKey_data()
{
    QTest::addColumn<TRegAction>("action");
    const QString v = QStringLiteral("V");
    QTest::newRow("ValueExists") << TRegAction([v](TRegistry &r) { r.ValueExists(v); });
    QTest::newRow("DeleteValue") << TRegAction([v](TRegistry &r) { r.DeleteValue(v); });
    QTest::newRow("GetDataType") << TRegAction([v](TRegistry &r) { r.GetDataType(v); });
    QTest::newRow("GetDataSize") << TRegAction([v](TRegistry &r) { r.GetDataSize(v); });
    QTest::newRow("ReadInteger") << TRegAction([v](TRegistry &r) { r.ReadInteger(v); });
    QTest::newRow("ReadString") << TRegAction([v](TRegistry &r) { r.ReadString(v); });
    QTest::newRow("ReadBinary") << TRegAction([v](TRegistry &r) { r.ReadBinary(v); });
    QTest::newRow("ReadBinaryData") << TRegAction([v](TRegistry &r) {
        char buffer[16];
        r.ReadBinaryData(v, buffer, 16);
    });
    QTest::newRow("WriteInteger") << TRegAction([v](TRegistry &r) { r.WriteInteger(v, 1); });
    QTest::newRow("WriteString") << TRegAction([v](TRegistry &r) { r.WriteString(v, v); });
    QTest::newRow("WriteBinaryData") << TRegAction([v](TRegistry &r) { r.WriteBinaryData(v, "x", 1); });
}

void TstTRegistry::valueOperationsNeedAnOpenKey()
{
    QFETCH(TRegAction, action);

    TRegistry never;
    // A registry that never opened a key throws, and creates no file on the way.
    QVERIFY_THROWS_EXCEPTION(Exception, action(never));
    QVERIFY(!QFileInfo::exists(TRegistry::StoreFileName()));

    TRegistry closed;
    QVERIFY(closed.OpenKey(QStringLiteral("\\T"), true));
    closed.WriteInteger(QStringLiteral("V"), 1);
    const QByteArray before = StoreBytes();
    closed.CloseKey();
    QVERIFY(!closed.HasCurrentKey());
    // After CloseKey the same operations throw again, and the file compare shows that the write
    // rows changed nothing.
    QVERIFY_THROWS_EXCEPTION(Exception, action(closed));
    QCOMPARE(StoreBytes(), before);
}

void TstTRegistry::missingValuesAndKeys()
{
    TRegistry registry;
    QVERIFY(!registry.KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo")));
    QVERIFY(!registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), false));
    QVERIFY(!registry.HasCurrentKey());
    QVERIFY(!registry.DeleteKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo")));
    // Looking creates nothing, not even the folder.
    QVERIFY(!QFileInfo::exists(QFileInfo(TRegistry::StoreFileName()).absolutePath()));

    // Opening with creation allowed makes the path that a lookup without it could not find.
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), true));
    registry.WriteInteger(QStringLiteral("Counter"), 3);
    QVERIFY(!registry.ValueExists(QStringLiteral("Runs")));
    QCOMPARE(registry.GetDataType(QStringLiteral("Runs")), TRegDataType::Unknown);
    // A missing value has size -1 and type Unknown, and deleting it returns false; only the typed
    // reads throw.
    QCOMPARE(registry.GetDataSize(QStringLiteral("Runs")), -1);
    QVERIFY(!registry.DeleteValue(QStringLiteral("Runs")));
    for (const TReader reader : {AsInteger, AsString, AsBinary}) {
        try {
            Read(registry, QStringLiteral("Runs"), reader);
            QFAIL("a missing value was read");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("«Runs»")) &&
                         e.Message().contains(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo")),
                     e.what());
        }
    }

    // A failed open keeps the key that was open.
    QVERIFY(!registry.OpenKey(QStringLiteral("\\SOFTWARE\\Other"), false));
    // CurrentPath is given without the leading backslash.
    QCOMPARE(registry.CurrentPath(), QStringLiteral("SOFTWARE\\Ostrel\\Vexilo"));
    QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), 3);

    QVERIFY(registry.DeleteValue(QStringLiteral("Counter")));
    QVERIFY(!registry.ValueExists(QStringLiteral("Counter")));
    QVERIFY_THROWS_EXCEPTION(Exception, registry.ReadInteger(QStringLiteral("Counter")));
}

void TstTRegistry::keysParentsAndDeletion()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"), true));
    QCOMPARE(registry.CurrentPath(), QStringLiteral("SOFTWARE\\Ostrel\\Vexilo\\MainForm"));
    // A new key without values is stored, with the keys above it.
    QCOMPARE(StoreBytes(), Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\SOFTWARE]", "",
                                  "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel]", "",
                                  "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo]", "",
                                  "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo\\MainForm]", ""}));

    TRegistry other;
    // With no key open in other, a path without a leading backslash starts at the root. A trailing
    // backslash is ignored, and "\" alone names the root, which exists.
    for (const char *key : {"\\SOFTWARE", "\\SOFTWARE\\Ostrel", "SOFTWARE\\Ostrel\\Vexilo",
                            "\\SOFTWARE\\Ostrel\\Vexilo\\MainForm\\", "\\"})
        QVERIFY2(other.KeyExists(QString::fromLatin1(key)), key);
    QVERIFY(!other.KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont")));
    // Keys match by whole path parts; a prefix of a name finds nothing.
    QVERIFY(!other.KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vex")));

    registry.WriteInteger(QStringLiteral("Left"), 1);
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm\\Deeper"), true));
    registry.WriteInteger(QStringLiteral("Top"), 2);
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), false));
    registry.WriteInteger(QStringLiteral("Counter"), 3);

    // Deleting a key takes its subkeys and their values, and leaves the key above it.
    QVERIFY(other.DeleteKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm")));
    QVERIFY(!other.KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm")));
    QVERIFY(!other.KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm\\Deeper")));
    // A second delete finds nothing and returns false.
    QVERIFY(!other.DeleteKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm")));
    QVERIFY(other.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), false));
    QCOMPARE(other.ReadInteger(QStringLiteral("Counter")), 3);

    // The root cannot be deleted; DeleteKey returns false for it.
    QVERIFY(!other.DeleteKey(QStringLiteral("\\")));
    QVERIFY(other.DeleteKey(QStringLiteral("\\SOFTWARE")));
    // With the only top-level key gone, the file keeps just the header and a blank line.
    QCOMPARE(StoreBytes(), Store({"REGEDIT4", ""}));
    QVERIFY(!other.KeyExists(QStringLiteral("\\SOFTWARE")));
}

void TstTRegistry::relativeAndImpliedKeys()
{
    // A store written by hand may leave out the keys above a key.
    SetStoreBytes(Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A\\B\\C]", "\"V\"=dword:00000007", ""}));

    TRegistry registry;
    QVERIFY(registry.KeyExists(QStringLiteral("\\A")));
    // \A exists only because a section below it exists, so it holds no values.
    QVERIFY(registry.OpenKey(QStringLiteral("A"), false));
    QVERIFY(!registry.ValueExists(QStringLiteral("V")));
    // Without a leading "\" the path goes on from the open key.
    QVERIFY(registry.OpenKey(QStringLiteral("B\\C"), false));
    QCOMPARE(registry.CurrentPath(), QStringLiteral("A\\B\\C"));
    QCOMPARE(registry.ReadInteger(QStringLiteral("V")), 7);
    QVERIFY(registry.KeyExists(QStringLiteral("\\A\\B")));
    // With \A\B\C open, "B" means \A\B\C\B, which does not exist.
    QVERIFY(!registry.KeyExists(QStringLiteral("B")));
    QVERIFY(registry.OpenKey(QStringLiteral("\\A"), false));

    registry.WriteInteger(QStringLiteral("W"), 8);
    // Writing into a key that was only implied gives it a section of its own, placed before the
    // section of its subkey.
    QCOMPARE(StoreBytes(), Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"W\"=dword:00000008", "",
                                  "[HKEY_CURRENT_USER\\A\\B\\C]", "\"V\"=dword:00000007", ""}));

    // A key that is only implied can be deleted too.
    QVERIFY(registry.DeleteKey(QStringLiteral("\\A\\B")));
    QVERIFY(!registry.KeyExists(QStringLiteral("\\A\\B\\C")));
    QCOMPARE(registry.ReadInteger(QStringLiteral("W")), 8);

    // A write brings back an open key that someone else deleted.
    TRegistry other;
    QVERIFY(other.DeleteKey(QStringLiteral("\\A")));
    // The open key sees the other object's deletion at its next look at the file.
    QVERIFY(!registry.ValueExists(QStringLiteral("W")));
    registry.WriteInteger(QStringLiteral("W"), 9);
    QCOMPARE(StoreBytes(), Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"W\"=dword:00000009", ""}));
}

// Matching ignores case, Cyrillic included. The stored spelling stays as it was first written, and
// a write in another case changes only the data.
void TstTRegistry::namesIgnoreCase()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Ostrel"), true));
    registry.WriteInteger(QStringLiteral("Left"), 1);
    registry.WriteString(QStringLiteral("Имя"), QStringLiteral("Arial"));

    TRegistry other;
    QVERIFY(other.OpenKey(QStringLiteral("\\SOFTWARE\\OSTREL"), false));
    QCOMPARE(other.CurrentPath(), QStringLiteral("Software\\Ostrel"));
    QCOMPARE(other.ReadInteger(QStringLiteral("LEFT")), 1);
    QCOMPARE(other.ReadString(QStringLiteral("иМЯ")), QStringLiteral("Arial"));
    other.WriteInteger(QStringLiteral("lEfT"), 2);
    QVERIFY(other.OpenKey(QStringLiteral("\\software\\OSTREL\\Sub"), true));
    QCOMPARE(other.CurrentPath(), QStringLiteral("Software\\Ostrel\\Sub"));

    QCOMPARE(StoreBytes(),
             Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software]", "",
                    "[HKEY_CURRENT_USER\\Software\\Ostrel]", "\"Left\"=dword:00000002",
                    "\"\xc8\xec\xff\"=\"Arial\"", "", "[HKEY_CURRENT_USER\\Software\\Ostrel\\Sub]", ""}));

    QVERIFY(registry.DeleteValue(QStringLiteral("LEFT")));
    QVERIFY(!registry.ValueExists(QStringLiteral("left")));
    QVERIFY(registry.DeleteKey(QStringLiteral("\\SOFTWARE\\ostrel\\SUB")));
    QVERIFY(!registry.KeyExists(QStringLiteral("\\Software\\Ostrel\\Sub")));
}

void TstTRegistry::fileContentByteForByte()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont"), true));
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("Times New Roman"));
    registry.WriteString(QString(), QStringLiteral("По умолчанию"));
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"), true));
    registry.WriteInteger(QStringLiteral("Left"), 1);
    registry.WriteInteger(QStringLiteral("Top"), -1);
    // Rewriting an existing value replaces its data in the line it already has.
    registry.WriteInteger(QStringLiteral("Left"), 11); // keeps its place
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), false));
    registry.WriteInteger(QStringLiteral("Counter"), 0);
    registry.WriteBinary(QStringLiteral("Runs"), QByteArray(8, '\0'));
    registry.WriteString(QStringLiteral("Path \"x\""), QStringLiteral("C:\\Vexilo\\"));

    // Sections do not follow the order of creation: MainForm was created after PrintFont but comes
    // first, each parent precedes its subkeys, and the default value with the empty name is
    // written as @.
    QCOMPARE(StoreBytes(), Store({
                               "REGEDIT4",
                               "",
                               "[HKEY_CURRENT_USER\\SOFTWARE]",
                               "",
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel]",
                               "",
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo]",
                               "\"Counter\"=dword:00000000",
                               "\"Runs\"=hex:00,00,00,00,00,00,00,00",
                               R"("Path \"x\""="C:\\Vexilo\\")",
                               "",
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo\\MainForm]",
                               "\"Left\"=dword:0000000b",
                               "\"Top\"=dword:ffffffff",
                               "",
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont]",
                               "\"Name\"=\"Times New Roman\"",
                               "@=\"\xcf\xee \xf3\xec\xee\xeb\xf7\xe0\xed\xe8\xfe\"",
                               "",
                           }));

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont"), false));
    QCOMPARE(reader.ReadString(QString()), QStringLiteral("По умолчанию"));
    QVERIFY(reader.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), false));
    QCOMPARE(reader.ReadString(QStringLiteral("Path \"x\"")), QStringLiteral("C:\\Vexilo\\"));
}

// named is how the message must show the failing item. In these messages a CR or LF in a name
// appears as a blank.
void TstTRegistry::unencodableNamesAndTexts_data()
{
    QTest::addColumn<TRegAction>("action");
    QTest::addColumn<QString>("named");

    QTest::newRow("CJK text") << TRegAction([](TRegistry &r) {
        r.WriteString(QStringLiteral("Name"), QStringLiteral("日本"));
    }) << QStringLiteral("Name");
    QTest::newRow("emoji after cyrillic")
        << TRegAction([](TRegistry &r) { r.WriteString(QStringLiteral("Name"), QStringLiteral("Шрифт 😀")); })
        << QStringLiteral("Name");
    QTest::newRow("latin with macron")
        << TRegAction([](TRegistry &r) { r.WriteString(QStringLiteral("Name"), QStringLiteral("ā")); })
        << QStringLiteral("Name");
    QTest::newRow("value name") << TRegAction([](TRegistry &r) {
        r.WriteInteger(QStringLiteral("Größe✓"), 1);
    }) << QStringLiteral("Größe✓");
    QTest::newRow("value name with a line break")
        << TRegAction([](TRegistry &r) { r.WriteInteger(QStringLiteral("Two\nlines"), 1); })
        << QStringLiteral("Two lines");
    QTest::newRow("value name with a carriage return")
        << TRegAction([](TRegistry &r) { r.WriteString(QStringLiteral("Two\rlines"), QStringLiteral("x")); })
        << QStringLiteral("Two lines");
    QTest::newRow("key name") << TRegAction([](TRegistry &r) {
        r.OpenKey(QStringLiteral("\\T\\Ключ✓"), true);
    }) << QStringLiteral("Ключ✓");
    QTest::newRow("key name with a carriage return")
        << TRegAction([](TRegistry &r) { r.OpenKey(QStringLiteral("\\T\\a\rb"), true); })
        << QStringLiteral("a b");
}

// A write or an open that fails leaves the file, the open key and the existing values as they
// were.
void TstTRegistry::unencodableNamesAndTexts()
{
    QFETCH(TRegAction, action);
    QFETCH(QString, named);

    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), true));
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("Arial"));
    const QByteArray before = StoreBytes();

    try {
        action(registry);
        QFAIL("nothing was thrown");
    } catch (const Exception &e) {
        QVERIFY2(e.Message().contains(named), e.what());
    }
    QCOMPARE(StoreBytes(), before);
    QCOMPARE(registry.CurrentPath(), QStringLiteral("T"));
    QCOMPARE(registry.ReadString(QStringLiteral("Name")), QStringLiteral("Arial"));
}

void TstTRegistry::readsHandWrittenStore()
{
    // LF line ends, blanks, a comment, upper case, a split key, continued lists, types this program never
    // writes.
    SetStoreBytes("REGEDIT4\n"
                  "; written by hand\n"
                  "[HKEY_CURRENT_USER\\T]\n"
                  "\"Int\" = DWORD:FFFFFFFE  \n"
                  "\"Dword as hex\"=hex(4):0b,00,00,00\n"
                  "\"Bare text\"=hex(1):41,42\n"
                  "\"Multi\"=hex(7):61,00,00\n"
                  "[hkey_current_user\\U]\r\n"
                  "@=\"default\"\r\n"
                  "\"Long\"=hex:01,02,\\\n"
                  "\t 03,04,\\\r\n"
                  "  05\n"
                  "\n"
                  "[HKEY_CURRENT_USER\\t]\n"
                  "\"Q\\\"\\\\\"=\"second part\"\n"
                  "\"int\"=dword:00000001");

    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), false));
    // "Int" in [T] and "int" in the later [t] section are one value; the last line's data wins,
    // while the first spelling is kept in the output below.
    QCOMPARE(registry.ReadInteger(QStringLiteral("Int")), 1); // the later line wins
    // hex(4) with four little-endian bytes reads as the integer 11, and is written back as a
    // dword.
    QCOMPARE(registry.ReadInteger(QStringLiteral("Dword as hex")), 11);
    // hex(1) without a closing zero still reads as "AB", and is written back exactly as it was.
    QCOMPARE(registry.ReadString(QStringLiteral("Bare text")), QStringLiteral("AB"));
    QCOMPARE(registry.GetDataType(QStringLiteral("Multi")), TRegDataType::Unknown);
    QCOMPARE(registry.ReadString(QStringLiteral("Q\"\\")), QStringLiteral("second part"));
    QVERIFY(registry.OpenKey(QStringLiteral("\\U"), false));
    QCOMPARE(registry.ReadString(QString()), QStringLiteral("default"));
    // Continuation lines may begin with tabs or spaces and end in LF or CR LF; the five bytes join
    // into one value.
    QCOMPARE(registry.ReadBinary(QStringLiteral("Long")), Bytes({1, 2, 3, 4, 5}));

    // The next write puts it into this program's form and keeps what it does not understand as it was.
    registry.WriteInteger(QStringLiteral("New"), 1);
    // The [t] section merges into [T], the comment is dropped, and the short Long list is rejoined
    // on a single line.
    QCOMPARE(StoreBytes(),
             Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\T]", "\"Int\"=dword:00000001",
                    "\"Dword as hex\"=dword:0000000b", "\"Bare text\"=hex(1):41,42",
                    "\"Multi\"=hex(7):61,00,00", R"("Q\"\\"="second part")", "", "[HKEY_CURRENT_USER\\U]",
                    "@=\"default\"", "\"Long\"=hex:01,02,03,04,05", "\"New\"=dword:00000001", ""}));
}

void TstTRegistry::strangeStoreIsWrittenBackAsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("holds");

    // Key names leave out the backslash, which separates path parts.
    const QByteArray keyBytes = EveryByteBut("\\");
    const QByteArray nameBytes = EveryByteBut("");
    const QString everyKey = TCodePage::Decode(keyBytes);
    const QString everyName = TCodePage::Decode(nameBytes);
    // Texts also include a CR, which a quoted string in a hand-written store may hold.
    const QByteArray textBytes = EveryByteBut("") + '\r';

    // Each row is a valid but unusual store; holds is one Dump line its parse must contain.
    QTest::newRow("carriage return in a text")
        << StoreOfT("\"V\"=\"a\rb\"") << QStringLiteral("T | V | 1 | 610d6200");
    QTest::newRow("line ends of every kind")
        << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\T]\r\r\n\r\n\"V\"=\"x\" \t\r")
        << QStringLiteral("T | V | 1 | 7800");
    // The key name runs up to the last "]" on the line, so "a]b[" keeps both brackets.
    QTest::newRow("brackets in a key name") << Store({"REGEDIT4", "[HKEY_CURRENT_USER\\a]b[]", "\"V\"=\"x\""})
                                            << QStringLiteral("a]b[ | V | 1 | 7800");
    QTest::newRow("quotes and blanks in a key name")
        << Store({"REGEDIT4", "[HKEY_CURRENT_USER\\ say \"hi\" \\ ]", "\"V\"=\"x\""})
        << QStringLiteral(" say \"hi\" \\  | V | 1 | 7800");
    QTest::newRow("every character in a key name")
        << Store({"REGEDIT4", "[HKEY_CURRENT_USER\\" + keyBytes + "]", "\"V\"=\"x\""})
        << everyKey + QStringLiteral(" | V | 1 | 7800");
    QTest::newRow("every character in a value name") << StoreOfT('"' + Escaped(nameBytes) + "\"=\"x\"")
                                                     << QStringLiteral("T | %1 | 1 | 7800").arg(everyName);
    QTest::newRow("every character in a text")
        << StoreOfT("\"V\"=\"" + Escaped(textBytes) + '"')
        << QStringLiteral("T | V | 1 | %1").arg(QString::fromLatin1((textBytes + '\0').toHex()));
    // A quoted "@" is an ordinary name, separate from the bare @ of the default value.
    QTest::newRow("an at sign for a name")
        << StoreOfT("\"@\"=\"named\"\r\n@=\"default\"") << QStringLiteral("T | @ | 1 | 6e616d656400");
    QTest::newRow("an empty quoted name") << StoreOfT("\"\"=\"x\"") << QStringLiteral("T |  | 1 | 7800");
    // The type number from hex(…) is kept as a full unsigned 32-bit value.
    QTest::newRow("type without a name")
        << StoreOfT("\"V\"=hex(ffffffff):01") << QStringLiteral("T | V | 4294967295 | 01");
    QTest::newRow("text with a zero inside")
        << StoreOfT("\"V\"=hex(1):61,00,62,00") << QStringLiteral("T | V | 1 | 61006200");
    // A hex pair may be split by a continuation: "0" and "1" join into 01. Plain hex has type 3.
    QTest::newRow("byte split over two lines")
        << StoreOfT("\"V\"=hex:0\\\r\n  1,02") << QStringLiteral("T | V | 3 | 0102");
    QTest::newRow("blanks around bytes")
        << StoreOfT("\"V\"=hex: 01 ,\t02 ,\\\r\n 03") << QStringLiteral("T | V | 3 | 010203");
    // Values placed directly under HKEY_CURRENT_USER belong to the root, whose path is empty.
    QTest::newRow("values of the root")
        << Store({"REGEDIT4", "[HKEY_CURRENT_USER]", "\"V\"=\"x\""}) << QStringLiteral(" | V | 1 | 7800");
}

void TstTRegistry::strangeStoreIsWrittenBackAsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, holds);

    TRegistryStore read;
    QString error;
    QVERIFY2(TRegistryStore::Parse(bytes, read, &error), qPrintable(error));
    const QStringList content = Dump(read);
    QVERIFY2(content.contains(holds), qPrintable(content.join(QLatin1Char('\n'))));

    SetStoreBytes(bytes);
    // Any warning now fails the test, so none of these stores may be treated as damaged and set
    // aside.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\Written"), true));
    registry.WriteInteger(QStringLiteral("X"), 1);
    QVERIFY(CorruptCopies().isEmpty());

    TRegistryStore written;
    QVERIFY2(TRegistryStore::Parse(StoreBytes(), written, &error), qPrintable(error));
    // After one write, the dump must equal the first parse plus the new key and its value, so
    // nothing in the unusual store was lost or changed.
    QStringList expected = content;
    expected << QStringLiteral("Written |") << QStringLiteral("Written | X | 4 | 01000000");
    expected.sort();
    QCOMPARE(Dump(written), expected);
}

// Names that need escaping, or that have blanks at either end, must parse back exactly as the
// program wrote them.
void TstTRegistry::namesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    QTest::newRow("quotes and backslashes") << QStringLiteral("T") << QStringLiteral("\"C:\\\\\"\\");
    QTest::newRow("an at sign") << QStringLiteral("T") << QStringLiteral("@");
    QTest::newRow("blanks at both ends") << QStringLiteral(" T \\ U\t") << QStringLiteral(" V\t");
    QTest::newRow("brackets and quotes in a key") << QStringLiteral("[T]\\\"U\"]") << QStringLiteral("]");
    QTest::newRow("every character of the code page")
        << TCodePage::Decode(EveryByteBut("\\")) << TCodePage::Decode(EveryByteBut(""));
}

void TstTRegistry::namesReadBackAsWritten()
{
    QFETCH(QString, key);
    QFETCH(QString, name);

    TRegistry writer;
    QVERIFY(writer.OpenKey(QLatin1Char('\\') + key, true));
    writer.WriteString(name, QStringLiteral("x"));

    TRegistryStore read;
    QString error;
    QVERIFY2(TRegistryStore::Parse(StoreBytes(), read, &error), qPrintable(error));
    QVERIFY(read.KeyPaths().contains(key));
    const QList<TRegStoreValue> values = read.Values(key);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first().Name, name);
    // Text is stored with its closing zero, so "x" is two bytes.
    QCOMPARE(values.first().Data, QByteArray("x", 2));
}

void TstTRegistry::repeatedNamesKeepFirstNameAndLastData()
{
    // Many sections of the same keys and values of the same names, in cases that vary; the model keeps the
    // first spelling and place of each and the last data.
    struct TModelKey
    {
        QString Name;
        QStringList Values; // folded, in order
        QHash<QString, QPair<QString, qint32>> Data;
    };
    QStringList keyOrder;
    QHash<QString, TModelKey> model;
    QRandomGenerator random(7);
    const auto anyCase = [&](const QString &name) {
        QString result = name;
        for (QChar &c : result)
            c = random.bounded(2) ? c.toUpper() : c.toLower();
        return result;
    };
    QByteArray bytes = "REGEDIT4\r\n";
    // 3000 sections spread over 300 keys, each with 1 to 5 values from 40 names, so keys and names
    // come back many times in random case.
    for (qint32 section = 0; section < 3000; ++section) {
        const QString key = anyCase(QStringLiteral("Ключ%1\\Sub").arg(random.bounded(300)));
        bytes += "[HKEY_CURRENT_USER\\" + TCodePage::Encode(key) + "]\r\n";
        // The model is keyed by case-folded name; only the first spelling sets Name and a place in
        // keyOrder.
        TModelKey &stored = model[key.toCaseFolded()];
        if (stored.Name.isEmpty()) {
            stored.Name = key;
            keyOrder << key.toCaseFolded();
        }
        for (int v = random.bounded(1, 6); v > 0; --v) {
            const QString name = anyCase(QStringLiteral("Значение%1").arg(random.bounded(40)));
            // section * 8 + v, with v at most 5, is different on every line: section 2 with v 3
            // gives 19, so the kept data shows which line won.
            const qint32 data = section * 8 + v;
            bytes += '"' + TCodePage::Encode(name) +
                     "\"=dword:" + QByteArray::number(data, 16).rightJustified(8, '0') + "\r\n";
            const QString folded = name.toCaseFolded();
            if (!stored.Data.contains(folded)) {
                stored.Values << folded;
                stored.Data[folded].first = name;
            }
            stored.Data[folded].second = data;
        }
    }

    TRegistryStore store;
    QString error;
    QVERIFY2(TRegistryStore::Parse(bytes, store, &error), qPrintable(error));
    QStringList keys;
    for (const QString &folded : keyOrder)
        keys << model[folded].Name;
    // Keys are listed in order of first appearance, spelled as they first appeared.
    QCOMPARE(store.KeyPaths(), keys);
    for (const QString &folded : keyOrder) {
        const TModelKey &key = model[folded];
        QStringList expected;
        for (const QString &value : key.Values)
            expected << QStringLiteral("%1=%2").arg(key.Data[value].first).arg(key.Data[value].second);
        QStringList seen;
        for (const TRegStoreValue &value : store.Values(key.Name))
            seen << QStringLiteral("%1=%2")
                        .arg(value.Name)
                        .arg(qFromLittleEndian<qint32>(value.Data.constData()));
        QCOMPARE(seen, expected);
    }

    TRegistryStore again;
    // Serializing and parsing again must give the same content.
    QVERIFY2(TRegistryStore::Parse(store.Serialize(), again, &error), qPrintable(error));
    QCOMPARE(Dump(again), Dump(store));
}

// Each row must be refused by the parse as a whole and set aside.
void TstTRegistry::corruptStoreIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid =
        Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"Name\"=\"Arial\"", "\"Left\"=dword:0000000b",
               "\"Runs\"=hex:00,00,00,00,\\", "  00,00,80,51", ""});
    // qFatal stops the whole run if the cut point is missing, so a row can never quietly test a
    // different cut.
    auto cutAfter = [&](const char *text) {
        const qsizetype at = valid.indexOf(text);
        if (at < 0)
            qFatal("No cut point \"%s\" in the store", text);
        return valid.left(at + qsizetype(strlen(text)));
    };
    // The explicit length 16 keeps the NUL bytes, where a plain C string would end.
    QTest::newRow("junk") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16);
    QTest::newRow("zeros left by a crash") << QByteArray(256, '\0');
    QTest::newRow("no header") << valid.mid(valid.indexOf('['));
    QTest::newRow("zero byte in a text") << QByteArray(valid).replace("Arial", QByteArray("Ar\0al", 5));
    QTest::newRow("truncated key line") << Store(
        {"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"Name\"=\"Arial\"", "[HKEY_CURRENT_USER\\SOFT"});
    QTest::newRow("truncated text") << cutAfter("\"Name\"=\"Ari");
    QTest::newRow("truncated name") << cutAfter("\"Le");
    QTest::newRow("truncated dword") << cutAfter("dword:0000");
    QTest::newRow("truncated byte") << cutAfter("hex:00,00,0");
    QTest::newRow("truncated list") << cutAfter("hex:00,00,");
    // The store ends right after a continuation, with no line following it.
    QTest::newRow("truncated continuation") << cutAfter(",\\\r\n");
    QTest::newRow("key not under HKEY_CURRENT_USER")
        << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"Left\"=dword:0000000b", "",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrel]", "\"Left\"=dword:0000000b"});
    // "HKEY_CURRENT_USERS" shares the root's prefix but names another root.
    QTest::newRow("root name as a prefix") << Store({"REGEDIT4", "", "[HKEY_CURRENT_USERS\\A]"});
    QTest::newRow("value before any key")
        << Store({"REGEDIT4", "", "\"Left\"=dword:0000000b", "[HKEY_CURRENT_USER\\A]"});
    QTest::newRow("unknown escape") << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", R"("Name"="a\nb")"});
    // A "=-" deletion entry is not accepted.
    QTest::newRow("deletion entry") << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"Name\"=-"});
    // The double backslash makes an empty path part.
    QTest::newRow("empty key name") << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A\\\\B]"});
    // Names no store file can hold: writing them back would fail for good.
    QTest::newRow("carriage return in a key name") << QByteArray("REGEDIT4\r\n[HKEY_CURRENT_USER\\a\r]\r\n");
    QTest::newRow("carriage return in a key above")
        << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A\rB\\C]", "\"Left\"=dword:0000000b"});
    QTest::newRow("carriage return in a value name")
        << Store({"REGEDIT4", "", "[HKEY_CURRENT_USER\\A]", "\"Na\rme\"=\"Arial\""});
}

void TstTRegistry::corruptStoreIsSetAside()
{
    QFETCH(QByteArray, bytes);
    SetStoreBytes(bytes);
    const QString store = TRegistry::StoreFileName();

    // The warning names the store and the copy, whose name ends in eight digits, a dash and six
    // digits.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(store) + QStringLiteral(".*") +
                                            QRegularExpression::escape(store + QStringLiteral(".corrupt-")) +
                                            QStringLiteral("\\d{8}-\\d{6}")));
    TRegistry registry;
    QVERIFY(!registry.KeyExists(QStringLiteral("\\A")));

    // Kept aside as it was; the read wrote no new store.
    const QStringList copies = CorruptCopies();
    QCOMPARE(copies.size(), 1);
    const QString copy = QFileInfo(store).absolutePath() + QLatin1Char('/') + copies.first();
    QCOMPARE(FileBytes(copy), bytes);
    QVERIFY(!QFileInfo::exists(store));

    QVERIFY(registry.OpenKey(QStringLiteral("\\B"), true));
    registry.WriteInteger(QStringLiteral("X"), 5);
    // The write starts a new store, while the copy stays as it was and no second copy appears.
    QCOMPARE(StoreBytes(), StoreOfT("\"X\"=dword:00000005").replace("\\T]", "\\B]"));
    QCOMPARE(FileBytes(copy), bytes);
    QCOMPARE(CorruptCopies().size(), 1);
}

void TstTRegistry::corruptStoreTwiceKeepsBothCopies()
{
    // The second time the damage is found by a write: it starts afresh and keeps the damaged file as well.
    const QByteArray first = "not a store at all";
    const QByteArray second = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"Left\"=dword:00";
    const QRegularExpression warning(QStringLiteral("registry\\.reg\\.corrupt-"));

    SetStoreBytes(first);
    QTest::ignoreMessage(QtWarningMsg, warning);
    TRegistry registry;
    // The first damage is found by a read: the file is set aside and the key is not found.
    QVERIFY(!registry.OpenKey(QStringLiteral("\\A"), false));

    SetStoreBytes(second);
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(registry.OpenKey(QStringLiteral("\\A"), true));
    registry.WriteInteger(QStringLiteral("Left"), 1);

    const QStringList copies = CorruptCopies();
    QCOMPARE(copies.size(), 2);
    const QString folder = QFileInfo(TRegistry::StoreFileName()).absolutePath() + QLatin1Char('/');
    QByteArrayList contents = {FileBytes(folder + copies.at(0)), FileBytes(folder + copies.at(1))};
    QByteArrayList expected = {first, second};
    // Copy names carry time stamps, so the contents are compared as sorted sets rather than in
    // name order.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(contents, expected);
    QCOMPARE(StoreBytes(), StoreOfT("\"Left\"=dword:00000001").replace("\\T]", "\\A]"));
}

void TstTRegistry::readsSeeEveryChangeOfTheFile_data()
{
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("change");

    // Fresh: changed again soon after it was written, when file times may not tell the versions apart.
    // Settled: old enough for its parse to be taken on the word of stat(2) alone.
    for (const bool settled : {false, true}) {
        // Four ways of changing the file, each tried when it is fresh and when it is settled:
        // eight rows in all.
        const char *age = settled ? "settled" : "fresh";
        for (const char *change : {"in place", "in place, times put back", "renamed over", "other process"})
            QTest::addRow("%s, %s", age, change) << settled << QString::fromLatin1(change);
    }
}

void TstTRegistry::readsSeeEveryChangeOfTheFile()
{
    QFETCH(bool, settled);
    QFETCH(QString, change);

    TRegistry writer;
    QVERIFY(writer.OpenKey(QStringLiteral("\\T"), true));
    writer.WriteInteger(QStringLiteral("V"), 1);
    const QByteArray before = StoreBytes();
    if (settled)
        QThread::msleep(SettleMs);

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadInteger(QStringLiteral("V")), 1);
    // The second read may use what the first one kept; the change below must still be seen
    // afterwards.
    QCOMPARE(reader.ReadInteger(QStringLiteral("V")), 1);

    const QString fileName = TRegistry::StoreFileName();
    const QByteArray after = QByteArray(before).replace("dword:00000001", "dword:00000002");
    // Both versions have the same size, so size alone cannot reveal the change.
    QCOMPARE(after.size(), before.size());
    struct stat old;
    QCOMPARE(::stat(QFile::encodeName(fileName).constData(), &old), 0);
    if (change == QLatin1String("renamed over")) {
        const QString next = fileName + QStringLiteral(".next");
        // Renaming a new file over the store gives it a new inode.
        WriteAll(next, after);
        QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(fileName).constData()), 0);
    } else if (change == QLatin1String("other process")) {
        // A child process writes 2 through its own TRegistry, under the real lock.
        QVERIFY(RunSelf(SetterVariable, QStringLiteral("2")));
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(after), after.size());
        file.close();
        if (change.endsWith(QLatin1String("times put back"))) {
            // utimensat sets the access and modify times back to their earlier values; only the
            // change time, which it cannot set, still differs.
            const timespec times[2] = {old.st_atim, old.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), times, 0), 0);
        }
        struct stat now;
        QCOMPARE(::stat(QFile::encodeName(fileName).constData(), &now), 0);
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(now.st_size, old.st_size);
        if (change.endsWith(QLatin1String("times put back"))) {
            QCOMPARE(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
            QCOMPARE(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
        }
    }
    QCOMPARE(StoreBytes(), after);

    // In every row the reader must see 2.
    QCOMPARE(reader.ReadInteger(QStringLiteral("V")), 2);
    // A change starts from the version now on disk, not from the one read before.
    reader.WriteInteger(QStringLiteral("W"), 3);
    QCOMPARE(StoreBytes(), StoreOfT("\"V\"=dword:00000002\r\n\"W\"=dword:00000003"));
}

void TstTRegistry::unchangedStoreIsReadWithoutTheLock_data()
{
    QTest::addColumn<bool>("settled");
    QTest::newRow("fresh") << false;
    QTest::newRow("settled") << true;
}

// 200 values of 60 characters make a file of over 10000 bytes, so reading it again shows up in the
// process's byte count.
void TstTRegistry::unchangedStoreIsReadWithoutTheLock()
{
    QFETCH(bool, settled);

    constexpr int values = 200;
    TRegistry writer;
    QVERIFY(writer.OpenKey(QStringLiteral("\\T"), true));
    writer.BeginUpdate();
    for (int i = 0; i < values; ++i)
        writer.WriteString(QStringLiteral("Value %1").arg(i), QString(60, QLatin1Char('a' + i % 26)));
    writer.EndUpdate();
    const qint64 storeSize = StoreBytes().size();
    QVERIFY(storeSize > 10000);
    if (settled)
        QThread::msleep(SettleMs);

    TRegistry reader;
    QVERIFY(reader.OpenKey(QStringLiteral("\\T"), false));
    QCOMPARE(reader.ReadString(QStringLiteral("Value 0")), QString(60, QLatin1Char('a')));

    // With the lock held elsewhere, a read that wanted it would wait until the lock is given up.
    THeldLock lock;
    QVERIFY(lock.Held());
    const qint64 readBefore = BytesReadByThisProcess();
    QVERIFY(readBefore >= 0);
    // The reads run on another thread so the main thread can stop waiting while the lock stays
    // held. The lock is released before get(), so reads that blocked can still finish.
    std::future<bool> reads = std::async(std::launch::async, [&] {
        for (int i = 0; i < values; ++i) {
            if (reader.ReadString(QStringLiteral("Value %1").arg(i)) !=
                QString(60, QLatin1Char('a' + i % 26)))
                return false;
        }
        return true;
    });
    // Thousands of times what the reads take (bench_registry, BM_ReadUnchangedStore): only a read that waits
    // for the lock runs out of it.
    const bool doneUnderLock = reads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const qint64 readAfter = BytesReadByThisProcess();
    lock.Release();
    QVERIFY(reads.get());
    QVERIFY2(doneUnderLock, "the reads waited for the lock");
    // A settled version is not even read again: all the reads together took less than the file once.
    if (settled)
        QCOMPARE_LT(readAfter - readBefore, storeSize);
}

void TstTRegistry::batchEndsLikeSingleChanges_data()
{
    QTest::addColumn<TRegScript>("script");
    QTest::addColumn<bool>("changes");

    // Bools and ints are both shown as numbers, so a true result appears as "1".
    const auto number = [](qint64 n) { return QString::number(n); };
    QTest::newRow("values of each type") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\A"), true);
        r.WriteInteger(QStringLiteral("I"), -7);
        r.WriteString(QStringLiteral("S"), QStringLiteral("Текст"));
        r.WriteBinary(QStringLiteral("B"), QByteArray("\x01\x02", 2));
        seen << r.CurrentPath() << number(r.ReadInteger(QStringLiteral("I")))
             << r.ReadString(QStringLiteral("S"))
             << QString::fromLatin1(r.ReadBinary(QStringLiteral("B")).toHex())
             << number(int(r.GetDataType(QStringLiteral("S")))) << number(r.GetDataSize(QStringLiteral("S")));
        return seen;
    }) << true;
    QTest::newRow("written again, in another case") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\t"), true);
        r.WriteInteger(QStringLiteral("X"), 1);
        r.WriteInteger(QStringLiteral("v"), 5);
        // "x" is the same value as "X", so it replaces the 1 with 2.
        r.WriteInteger(QStringLiteral("x"), 2);
        seen << r.CurrentPath() << number(r.ReadInteger(QStringLiteral("X")))
             << number(r.ReadInteger(QStringLiteral("V")));
        return seen;
    }) << true;
    QTest::newRow("deleted and written again") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\T"), false);
        seen << number(r.DeleteValue(QStringLiteral("V"))) << number(r.ValueExists(QStringLiteral("V")))
             << number(r.DeleteValue(QStringLiteral("V")));
        r.WriteString(QStringLiteral("V"), QStringLiteral("again"));
        seen << r.ReadString(QStringLiteral("V"));
        return seen;
    }) << true;
    QTest::newRow("new keys below new keys") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\A\\B"), true);
        r.WriteInteger(QStringLiteral("1"), 1);
        r.OpenKey(QStringLiteral("C"), true);
        seen << r.CurrentPath();
        r.WriteInteger(QStringLiteral("2"), 2);
        seen << number(r.KeyExists(QStringLiteral("\\A")))
             << number(r.OpenKey(QStringLiteral("\\A\\B"), false))
             << number(r.ReadInteger(QStringLiteral("1"))) << number(r.OpenKey(QStringLiteral("C"), false))
             << number(r.ReadInteger(QStringLiteral("2")));
        return seen;
    }) << true;
    QTest::newRow("empty new key") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        seen << number(r.OpenKey(QStringLiteral("\\E\\F"), true))
             << number(r.KeyExists(QStringLiteral("\\E"))) << number(r.ValueExists(QStringLiteral("V")));
        return seen;
    }) << true;
    QTest::newRow("open key deleted, then written") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\K\\L"), true);
        r.WriteInteger(QStringLiteral("V"), 1);
        seen << number(r.DeleteKey(QStringLiteral("\\K"))) << number(r.KeyExists(QStringLiteral("\\K\\L")))
             << number(r.ValueExists(QStringLiteral("V"))) << number(r.DeleteKey(QStringLiteral("\\K")));
        r.WriteInteger(QStringLiteral("V"), 2);
        seen << number(r.ReadInteger(QStringLiteral("V"))) << number(r.KeyExists(QStringLiteral("\\K")));
        return seen;
    }) << true;
    QTest::newRow("everything deleted") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\T"), false);
        r.WriteInteger(QStringLiteral("W"), 1);
        seen << number(r.DeleteKey(QStringLiteral("\\T"))) << number(r.OpenKey(QStringLiteral("\\T"), false));
        return seen;
    }) << true;
    QTest::newRow("a write that fails in between") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        r.OpenKey(QStringLiteral("\\T"), false);
        r.WriteInteger(QStringLiteral("A"), 1);
        try {
            r.WriteString(QStringLiteral("B"), QStringLiteral("日本"));
        } catch (const Exception &) {
            seen << QStringLiteral("thrown");
        }
        r.WriteInteger(QStringLiteral("C"), 3);
        seen << number(r.ValueExists(QStringLiteral("B"))) << number(r.ReadInteger(QStringLiteral("C")));
        return seen;
    }) << true;
    // Opening an existing key with creation allowed, failed deletes and a failed open change
    // nothing, so this script leaves the file as it was.
    QTest::newRow("only reads and opens") << TRegScript([=](TRegistry &r) {
        QStringList seen;
        seen << number(r.OpenKey(QStringLiteral("\\T"), true)) << number(r.ReadInteger(QStringLiteral("V")))
             << number(r.DeleteValue(QStringLiteral("Missing")))
             << number(r.DeleteKey(QStringLiteral("\\None")))
             << number(r.OpenKey(QStringLiteral("\\None"), false));
        return seen;
    }) << false;
}

// Each script runs once without a batch to record the expected file. After a reset it runs again
// inside a batch, which must observe the same things and leave the file and StoreVersion untouched
// until EndUpdate produces the same bytes.
void TstTRegistry::batchEndsLikeSingleChanges()
{
    QFETCH(TRegScript, script);
    QFETCH(bool, changes);
    const QByteArray start = StoreOfT("\"V\"=dword:00000001");

    SetStoreBytes(start);
    TRegistry single;
    const QStringList seenSingly = script(single);
    const QByteArray expected = StoreBytes();
    QCOMPARE(expected != start, changes);

    QVERIFY(QDir(FConfig.path() + QStringLiteral("/Vexilo")).removeRecursively());
    SetStoreBytes(start);
    const QString version = StoreVersion();
    TRegistry batched;
    batched.BeginUpdate();
    const QStringList seenInBatch = script(batched);
    QCOMPARE(seenInBatch, seenSingly);
    QCOMPARE(StoreVersion(), version);
    QCOMPARE(StoreBytes(), start);
    batched.EndUpdate();
    QCOMPARE(StoreBytes(), expected);
    QCOMPARE(StoreVersion() != version, changes);
}

void TstTRegistry::batchesNestAndKeepOtherWriters()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), true));
    registry.WriteInteger(QStringLiteral("V"), 1);
    const QString version = StoreVersion();

    registry.BeginUpdate();
    registry.WriteInteger(QStringLiteral("V"), 2);
    // Batches nest: the inner EndUpdate stores nothing, and only the outer one writes.
    registry.BeginUpdate();
    registry.WriteInteger(QStringLiteral("W"), 3);
    registry.EndUpdate();
    QCOMPARE(StoreVersion(), version);
    QCOMPARE(registry.ReadInteger(QStringLiteral("W")), 3);

    // Another object writes meanwhile: it neither sees the batch nor is undone by it.
    TRegistry other;
    QVERIFY(other.OpenKey(QStringLiteral("\\T"), false));
    // The other object still reads 1, because the batch has not been stored.
    QCOMPARE(other.ReadInteger(QStringLiteral("V")), 1);
    QVERIFY(!other.ValueExists(QStringLiteral("W")));
    other.WriteInteger(QStringLiteral("Other"), 4);
    // Reads inside the batch also see what another object has already stored.
    QCOMPARE(registry.ReadInteger(QStringLiteral("Other")), 4);
    const QString otherVersion = StoreVersion();
    QVERIFY(otherVersion != version);

    registry.EndUpdate();
    QVERIFY(StoreVersion() != otherVersion);
    // The end applies the batch on top of the file as the other object left it: V from the batch,
    // Other kept, W added.
    QCOMPARE(StoreBytes(),
             StoreOfT("\"V\"=dword:00000002\r\n\"Other\"=dword:00000004\r\n\"W\"=dword:00000003"));
    QCOMPARE(other.ReadInteger(QStringLiteral("W")), 3);

    // An end without a batch changes nothing; after the batch, writes go to the store one by one again.
    const QString afterBatch = StoreVersion();
    // An EndUpdate with no batch open neither throws nor writes.
    registry.EndUpdate();
    QCOMPARE(StoreVersion(), afterBatch);
    registry.WriteInteger(QStringLiteral("V"), 5);
    QVERIFY(StoreVersion() != afterBatch);
    QCOMPARE(other.ReadInteger(QStringLiteral("V")), 5);
}

void TstTRegistry::failedBatchThrowsAndDropsWhatWaited()
{
    // A file where the store's folder should be: the store can be read (as empty) but not written.
    const QString folder = QFileInfo(TRegistry::StoreFileName()).absolutePath();
    // The guard removes the blocking file even when a check fails, so the next test's init does
    // not find a file where the folder should be.
    const auto cleanup = qScopeGuard([&] { QFile::remove(folder); });
    WriteAll(folder, "in the way");

    TRegistry registry;
    registry.BeginUpdate();
    QVERIFY(registry.OpenKey(QStringLiteral("\\T"), true));
    registry.WriteInteger(QStringLiteral("V"), 1);
    QCOMPARE(registry.ReadInteger(QStringLiteral("V")), 1);
    try {
        registry.EndUpdate();
        QFAIL("a batch that could not be stored ended without an exception");
    } catch (const Exception &e) {
        // The message names the folder with the platform's native separators.
        QVERIFY2(e.Message().contains(QDir::toNativeSeparators(folder)), e.what());
    }
    // The failed batch is dropped: neither the value nor the key it created remains.
    QVERIFY(!registry.ValueExists(QStringLiteral("V")));
    QVERIFY(!registry.KeyExists(QStringLiteral("\\T")));

    QVERIFY(QFile::remove(folder));
    // With the batch gone, a second EndUpdate has nothing to write, so it does not recreate the
    // folder.
    registry.EndUpdate();
    QVERIFY(!QFileInfo::exists(folder));
}

void TstTRegistry::concurrentWritersLoseNothing_data()
{
    QTest::addColumn<int>("batch");
    QTest::newRow("one value per change") << 0;
    QTest::newRow("batches of 50 values") << 50;
}

void TstTRegistry::concurrentWritersLoseNothing()
{
    QFETCH(int, batch);
    // The folder must exist before the go file can be created in it.
    QVERIFY(QDir().mkpath(QFileInfo(TRegistry::StoreFileName()).absolutePath()));
    QProcess writers[2];
    const QString names[2] = {QStringLiteral("A"), QStringLiteral("B")};
    for (int w = 0; w < 2; ++w) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(WriterVariable), names[w]);
        environment.insert(QString::fromLatin1(WriterBatchVariable), QString::number(batch));
        writers[w].setProcessEnvironment(environment);
        writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers[w].start(QCoreApplication::applicationFilePath(), QStringList());
        // Both writers are running before the go file appears, so neither starts alone.
        QVERIFY(writers[w].waitForStarted());
    }
    QFile go(GoFileName());
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    for (QProcess &writer : writers) {
        // A hang, not a slow machine: the thousand writes, each flushed to the disk, take some seven seconds
        // together (bench_registry, BM_WriteOneValue).
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
    }

    // Any warning, such as one about the store being set aside, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    TRegistryStore store;
    QString error;
    QVERIFY2(TRegistryStore::Parse(StoreBytes(), store, &error), qPrintable(error));
    // Skipping the first character removes the leading backslash, since store paths have none.
    // 1000 values means that no write was lost.
    QCOMPARE(store.Values(QString::fromLatin1(WriterKey + 1)).size(), 2 * WritesPerWriter);

    TRegistry registry;
    QVERIFY(registry.OpenKey(QString::fromLatin1(WriterKey), false));
    for (const QString &name : names) {
        for (int i = 0; i < WritesPerWriter; ++i)
            QCOMPARE(registry.ReadInteger(name + QString::number(i)), WriterValue(name, i));
    }
}

// The environment is checked before any application object or test exists, so a child never runs
// the tests. The writer variable is checked before the setter variable.
int main(int argc, char *argv[])
{
    const QByteArray writer = qgetenv(WriterVariable);
    if (!writer.isEmpty())
        return RunWriter(QString::fromLatin1(writer));
    if (qEnvironmentVariableIsSet(SetterVariable))
        return RunSetter(qEnvironmentVariableIntValue(SetterVariable));

    QCoreApplication app(argc, argv);
    TstTRegistry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tregistry.moc"
