/*
 * Tests TIniFile against its on-disk format: finding values by case-insensitive section and key,
 * writing that keeps every other byte of the file, refusing names and values it cannot store, and
 * leaving the file and its folder as they were when a save fails. Each test writes bytes into a
 * temporary folder owned by the test object, opens a TIniFile on a path there, and compares either
 * the strings it returns or the raw bytes on disk. Batches between BeginUpdate and the matching
 * EndUpdate are checked to stay in memory until the outer end. Other tests change the file from
 * outside, through another thread, another object or this same executable started again by main
 * with --write-keys, to check that a TIniFile sees and keeps those changes.
 */
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tinifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Every read passes this default, so a result equal to it means nothing was found; ReadString's
// rows rely on no real value ever being this text.
const QString Default = QStringLiteral("<default>");

// A byte string literal that may hold NUL bytes.
template <size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N counts the NUL the compiler adds after the literal, so N - 1 keeps any NUL written inside
    // it and drops only that last one; Bytes("a\0b") gives three bytes, where QByteArray("a\0b")
    // would stop at one.
    return QByteArray(text, N - 1);
}

// Goes through TCodePage::Encode, the same conversion the files on disk are compared in, so
// expected file contents can be written with Cyrillic text.
QByteArray Cp(const QString &text)
{
    return TCodePage::Encode(text);
}

// Truncate makes a shorter document replace a longer one whole. A failed QVERIFY or QCOMPARE here
// returns only from this helper; the failure is still recorded, but the calling test goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A marker instead of a failure, so a file that cannot be opened simply compares unequal to any
// expected bytes.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Hidden and system entries are listed too, so any file a failed save leaves behind, a dot file
// included, shows up when a test compares the folder before and after.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The fields of a new document, in the order they are saved.
QList<std::pair<QString, QString>> DocumentValues()
{
    // Keys "0" to "23" in order; two values are then replaced, 17 by one with blanks at both ends
    // and 23 by one with the numero sign, which the code page has to encode.
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < 24; ++i)
        values.append({QString::number(i), QStringLiteral("значение %1").arg(i)});
    values[17].second = QStringLiteral("  .  .    ");
    values[23].second = QStringLiteral("Оплата по счету № 12");
    return values;
}

// Writes in the order DocumentBytes lays the file out, so a file built key by key from nothing
// must equal those bytes exactly.
void WriteDocument(TIniFile &ini)
{
    ini.WriteString(QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("Vexilo"));
    ini.WriteString(QStringLiteral("Version"), QStringLiteral("Version"), QStringLiteral("1,61"));
    for (const auto &[key, value] : DocumentValues())
        ini.WriteString(QStringLiteral("Values"), key, value);
}

QByteArray DocumentBytes()
{
    // Sections appear in the order of their first write and keys in their write order, each line
    // ending in CRLF; value 17 is stored with its blanks, which a later read trims.
    QByteArray bytes("[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n");
    for (const auto &[key, value] : DocumentValues())
        bytes += Cp(key) + '=' + Cp(value) + "\r\n";
    return bytes;
}

// An octal file mode as Qt's permission flags, without the flags of the current user.
QFileDevice::Permissions FromMode(int mode)
{
    // Each octal digit moves to Qt's slot for it: owner to bits 12 to 14, group to bits 4 to 6,
    // others stay in bits 0 to 2, leaving the User bits 8 to 10 clear. For 0640, 6 << 12 gives
    // ReadOwner | WriteOwner and 4 << 4 gives ReadGroup.
    return QFileDevice::Permissions::fromInt(((mode >> 6) & 7) << 12 | ((mode >> 3) & 7) << 4 | (mode & 7));
}

// Qt reports these bits for whoever runs the process, so PermissionsKept masks them out of what it
// reads back.
const QFileDevice::Permissions UserBits =
    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

void ReadRow(const char *name, const QByteArray &file, const QString &section, const QString &key,
             const QString &expected)
{
    // The row helpers append values in the order their _data function declares the columns; the
    // types must match what the test's QFETCH lines read.
    QTest::newRow(name) << file << section << key << expected;
}

void WriteRow(const char *name, const QByteArray &before, const QString &section, const QString &key,
              const QString &value, const QByteArray &after)
{
    // The leading true is the exists column, so every row made here writes its before bytes to
    // disk first, even when they are empty.
    QTest::newRow(name) << true << before << section << key << value << after;
}

void BadRow(const char *name, const QString &section, const QString &key, const QString &value)
{
    // Only the names and value vary; every BadInput row starts from the same file.
    QTest::newRow(name) << section << key << value;
}

// The values the test of two writers gives its keys: all of one width, so that files of different writes have
// the same size.
QString Counter(int i)
{
    // Pads to four digits, 7 giving "0007", so each write of a new counter leaves the file the
    // same size and only its content tells one write from the next.
    return QString::number(i).rightJustified(4, u'0');
}

// The other side of the test of two writing processes: this program started again with
// --write-keys <file> <prefix> <count> writes the keys <prefix>0, <prefix>1, ... one call each.
int WriteKeys(const QString &path, const QString &prefix, int count)
{
    // Each key is a separate WriteString without BeginUpdate, so every key is its own save racing
    // the other process; any Exception is printed and turned into exit code 1, which the parent
    // checks.
    try {
        TIniFile ini(path);
        for (int i = 0; i < count; ++i)
            ini.WriteString(QStringLiteral("Shared"), prefix + QString::number(i), Counter(i));
    } catch (const Exception &e) {
        qWarning("%s", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

// Root passes every permission check, so a test that relies on one is only meaningful for other users.
bool IsRoot()
{
    // The effective user id decides permission checks, so that is the one tested.
    return ::geteuid() == 0;
}

} // namespace

// Qt Test runs each private slot in declaration order, and a slot with a _data twin once per row
// that the twin adds.
class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir deletes the folder and all it holds when the test object is destroyed; every
    // file the tests write lives here, apart from the /proc paths used only to make opening or
    // saving fail.
    QTemporaryDir FDir;

    QString PathOf(const QString &name) const { return FDir.filePath(name); }

    QString FileWith(const QByteArray &bytes)
    {
        // Static, so every call in every test and row gets a new name and no test reads a file
        // another one left.
        static int counter = 0;
        const QString path = PathOf(QStringLiteral("file%1.vxl").arg(++counter));
        WriteBytes(path, bytes);
        return path;
    }

private slots:
    // Every path the tests build lies in this folder, so nothing else can run without it.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void ReadString_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray doc("[ID]\r\nID=Vexilo\r\n[Values]\r\n0=15\r\n1=20.05.2000\r\n");
        ReadRow("plain", doc, "Values", "1", "20.05.2000");
        // Section and key names match without regard to case, Cyrillic letters included, so the
        // comparison goes beyond ASCII.
        ReadRow("section case", doc, "vALUES", "0", "15");
        ReadRow("key case", "[A]\r\nKey=v\r\n", "a", "kEY", "v");
        ReadRow("cyrillic case", Cp("[Раздел]\r\nКлючЁ=знач\r\n"), "РАЗДЕЛ", "ключё", "знач");
        // When a key or a section appears twice, the first one wins; the next row shows a repeated
        // section is not merged, since the key only in the second [A] is not found.
        ReadRow("first key counts", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1");
        ReadRow("first section counts", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1");
        ReadRow("key only in repeated section", "[A]\r\nx=1\r\n[A]\r\nk=2\r\n", "A", "k", Default);
        // Blanks and tabs around key and value are trimmed, while those inside the value are kept.
        ReadRow("blanks and tabs around", "[A]\r\n \t k \t= \t v  w \t \r\n", "A", "k", "v  w");
        // Blanks before the bracket and text after it are allowed, and the name inside is trimmed
        // before the case-insensitive compare, so "[ A b ]" is section "a B".
        ReadRow("header with blanks", "  \t[ A b ]  ; note\r\nk=v\r\n", "a B", "k", "v");
        ReadRow("equals in value", "[A]\r\nk=a=b=\r\n", "A", "k", "a=b=");
        ReadRow("empty value", "[A]\r\nk=\r\n", "A", "k", "");
        ReadRow("blank value", "[A]\r\nk= \t \r\n", "A", "k", "");
        // One pair of like quotes around the whole trimmed value is taken off, and blanks inside
        // it stay; the following rows keep the value whole when the quotes differ, when there is
        // only one, or when they surround just part of it, and a quote inside a pair stays.
        ReadRow("double quotes", "[A]\r\nk= \"x y\" \r\n", "A", "k", "x y");
        ReadRow("single quotes", "[A]\r\nk='x'\r\n", "A", "k", "x");
        ReadRow("blanks inside quotes", "[A]\r\nk=\" x \"\r\n", "A", "k", " x ");
        ReadRow("only two quotes", "[A]\r\nk=\"\"\r\n", "A", "k", "");
        ReadRow("mixed quotes", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'");
        ReadRow("lone quote", "[A]\r\nk=\"\r\n", "A", "k", "\"");
        ReadRow("quotes around a part", Cp("[A]\r\nk=ООО \"Ромашка\"\r\n"), "A", "k", "ООО \"Ромашка\"");
        ReadRow("quotes inside kept", "[A]\r\nk=\"a\"b\"\r\n", "A", "k", "a\"b");
        ReadRow("missing section", doc, "Other", "0", Default);
        ReadRow("missing key", doc, "Values", "2", Default);
        ReadRow("key of another section", doc, "ID", "0", Default);
        // A key above the first header belongs to no section.
        ReadRow("key before any section", "k=1\r\n[A]\r\nx=2\r\n", "A", "k", Default);
        ReadRow("section ends at next header", "[A]\r\n  [B]\r\nk=v\r\n", "A", "k", Default);
        ReadRow("prefix is not the key", "[A]\r\nkey=v\r\n", "A", "ke", Default);
        ReadRow("prefix is not the section", "[AB]\r\nk=v\r\n", "A", "k", Default);
        // Lines without an equals sign are skipped and do not end the section.
        ReadRow("line without equals", "[A]\r\nk\r\nk v\r\nk=v\r\n", "A", "k", "v");
        ReadRow("blank lines", "\r\n\r\n[A]\r\n\r\n \t \r\n\r\nk=v\r\n\r\n", "A", "k", "v");
        // LF alone and CR alone end lines as CRLF does; a CR inside an LF file ends the line
        // there, so "b=c" after it is a key of its own.
        ReadRow("lf only", "[A]\nk=1\n[B]\nk=v\n", "B", "k", "v");
        ReadRow("cr only", "[A]\rk=1\r[B]\rk=v\r", "B", "k", "v");
        ReadRow("cr ends a value", "[A]\nk=a\rb=c\n", "A", "k", "a");
        ReadRow("key after a cr", "[A]\nk=a\rb=c\n", "A", "b", "c");
        ReadRow("section line after a cr", "[A]\rk=1\r \t[B]\rk=v\r", "B", "k", "v");
        ReadRow("cr lf beside cr", "[A]\r\nx=1\r\rk=v\r\n", "A", "k", "v");
        // Each repeated header starts a new section, and only the first [A] is searched, so a key
        // after the third one is not found.
        ReadRow("repeated section line ends the first", "[A]\r\n[A]\r\n[A]\r\nk=v\r\n", "A", "k", Default);
        ReadRow("no line end at the end", "[A]\r\nk=v", "A", "k", "v");
        // An empty file reads like a missing one: default and no section.
        ReadRow("empty file", QByteArray(), "A", "k", Default);
        // A value ends at a NUL, as the C string the profile functions hand back does: what is read can be
        // written back.
        ReadRow("binary junk", Bytes("\0\xff[\0=\r\n[A]\r\n\0\0=\xff\xfe\r\nk=1\0 2\r\n"), "A", "k", "1");
        ReadRow("NUL inside quotes", Bytes("[A]\r\nk=\"a \0b\"\r\n"), "A", "k", "a ");
        // A name the code page cannot encode finds nothing, and in particular does not match the
        // line whose key is a question mark.
        ReadRow("name the code page lacks", "[A]\r\n?=v\r\n", "A", "中", Default);
    }

    void ReadString()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TIniFile ini(FileWith(file));
        // Starts true so the test proves ReadString clears the flag rather than leaving it alone.
        bool truncated = true;
        QCOMPARE(ini.ReadString(section, key, Default, &truncated), expected);
        QVERIFY(!truncated);
        // ValueExists must agree with ReadString: true exactly when the read did not fall back to
        // Default.
        QCOMPARE(ini.ValueExists(section, key), expected != Default);
    }

    void LongValue_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("truncated");
        // A value of 2047 bytes is read whole and one of 2048 is cut to TIniFile::MaxValueLength
        // and flagged; quotes and blanks around the value are taken off first and do not count
        // towards the limit.
        QTest::newRow("2047") << QByteArray() << 2047 << QByteArray() << false;
        QTest::newRow("2048") << QByteArray() << 2048 << QByteArray() << true;
        QTest::newRow("100000") << QByteArray() << 100000 << QByteArray() << true;
        QTest::newRow("2047 in quotes") << QByteArray("\"") << 2047 << QByteArray("\"") << false;
        QTest::newRow("2048 in quotes") << QByteArray("'") << 2048 << QByteArray("'") << true;
        QTest::newRow("2047 in blanks") << QByteArray(" \t ") << 2047 << QByteArray("\t  ") << false;
    }

    void LongValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, length);
        QFETCH(QByteArray, after);
        QFETCH(bool, truncated);
        QByteArray value;
        for (int i = 0; i < length; ++i)
            value += char('a' + i % 26);
        value[0] = char(0xC0); // А: the value is decoded, not copied
        TIniFile ini(FileWith("[A]\r\nk=" + before + value + after + "\r\nnext=1\r\n"));
        // Starts opposite to the expected flag, so a ReadString that never sets it fails the
        // compare.
        bool wasCut = !truncated;
        const QString read = ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default, &wasCut);
        QCOMPARE(wasCut, truncated);
        QCOMPARE(read, TCodePage::Decode(value.left(TIniFile::MaxValueLength)));
        // The key after the cut value still reads, so the rest of the long line is skipped, not
        // taken as new lines.
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("next"), Default), QStringLiteral("1"));
    }

    void UnreadableFileGivesDefault_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << PathOf(QStringLiteral("missing.vxl"));
        QTest::newRow("folder") << FDir.path();
        QTest::newRow("missing folder") << QStringLiteral("/proc/vexilo-test/x.ini");
        // A regular file used as a folder fails to open with an error other than a missing path.
        QTest::newRow("under a regular file") << FileWith("[A]\r\nk=v\r\n") + QStringLiteral("/x.ini");
        // Root would read the file despite its mode, so the permission row exists only for other
        // users.
        if (!IsRoot()) {
            const QString path = FileWith("[A]\r\nk=v\r\n");
            // Write-only for the owner, so the file exists but cannot be read.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            QTest::newRow("no permission") << path;
        }
    }

    void UnreadableFileGivesDefault()
    {
        QFETCH(QString, path);
        TIniFile ini(path);
        bool truncated = true;
        // A file that cannot be read behaves like a missing key: the default, no truncation and no
        // exception.
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default, &truncated), Default);
        QVERIFY(!truncated);
        QVERIFY(!ini.SectionExists(QStringLiteral("A")));
        QVERIFY(!ini.ValueExists(QStringLiteral("A"), QStringLiteral("k")));
    }

    void SectionExists_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("exists");
        QTest::newRow("present") << QByteArray("[A]\r\n[B]\r\n") << "B" << true;
        QTest::newRow("other case") << Cp("[Раздел]") << "рАЗДЕЛ" << true;
        // A header with no keys under it still counts as a section.
        QTest::newRow("empty section") << QByteArray("[A]\r\n\r\n[B]\r\nk=v\r\n") << "a" << true;
        QTest::newRow("absent") << QByteArray("[A]\r\nB=1\r\n") << "B" << false;
        // Without its closing bracket the line is not a header.
        QTest::newRow("unclosed bracket") << QByteArray("[A\r\n") << "A" << false;
    }

    void SectionExists()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(bool, exists);
        TIniFile ini(FileWith(file));
        QCOMPARE(ini.SectionExists(section), exists);
    }

    void WriteKeepsOtherLines_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // The only row that starts without a file; WriteRow always creates one, so "empty file"
        // tests an existing file of zero bytes.
        QTest::newRow("new file") << false << QByteArray() << "A"
                                  << "k"
                                  << "v" << QByteArray("[A]\r\nk=v\r\n");
        WriteRow("empty file", "", "A", "k", "v", "[A]\r\nk=v\r\n");
        // The replaced line keeps the key's own spelling and the blanks before the equals sign,
        // but loses the blanks after it and around the old value; the comment and section B are
        // untouched.
        WriteRow("replace in place", "; note\r\n[A]\r\nx=1\r\n \tK \t= old \r\ny=2\r\n[B]\r\nk=3\r\n", "a",
                 "k", "new", "; note\r\n[A]\r\nx=1\r\n \tK \t=new\r\ny=2\r\n[B]\r\nk=3\r\n");
        // The replaced line keeps its own line end, LF here, whatever the length of the new value.
        WriteRow("replace keeps lf", "[A]\nk=old\nz=1\n", "A", "k", "longer value",
                 "[A]\nk=longer value\nz=1\n");
        // A last line without a line end stays without one.
        WriteRow("replace last line without end", "[A]\r\nk=old", "A", "k", "", "[A]\r\nk=");
        WriteRow("replace first of two keys", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3",
                 "[A]\r\nk=3\r\nk=2\r\n");
        WriteRow("replace in first of two sections", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "3",
                 "[A]\r\nk=3\r\n[A]\r\nk=2\r\n");
        WriteRow("value with equals and quotes", "[A]\r\nk=1\r\n", "A", "k", "\"a=b\" c",
                 "[A]\r\nk=\"a=b\" c\r\n");
        // A new key goes right after the section's last non-blank line, so blank lines stay before
        // the next header; the following rows show a line without an equals sign counts as such a
        // line and the header itself does when there is none.
        WriteRow("add key before blank lines", "[A]\r\nx=1\r\n\r\n \r\n[B]\r\ny=2\r\n", "A", "k", "v",
                 "[A]\r\nx=1\r\nk=v\r\n\r\n \r\n[B]\r\ny=2\r\n");
        WriteRow("add key before next section", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", "v",
                 "[A]\r\nx=1\r\nk=v\r\n[B]\r\nk=2\r\n");
        WriteRow("add key after header", "[A]\r\n\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n\r\n[B]\r\n");
        WriteRow("add key after a line without equals", "[A]\r\nx=1\r\n; note\r\n", "A", "k", "v",
                 "[A]\r\nx=1\r\n; note\r\nk=v\r\n");
        // Keys are added to the first of two sections of one name, matching the reads.
        WriteRow("add key to first of two sections", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n", "A", "k", "v",
                 "[A]\r\nx=1\r\nk=v\r\n[A]\r\ny=2\r\n");
        // A line the object adds always ends in CRLF, even in an LF or CR file, while the lines
        // already there keep their ends.
        WriteRow("add key to lf file", "[A]\nx=1\n", "A", "k", "v", "[A]\nx=1\nk=v\r\n");
        // When the last line has no line end, CRLF is added to it before the new line.
        WriteRow("add key, no line end", "[A]\r\nx=1", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n");
        WriteRow("add key after header, no line end", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n");
        // At the very end of the file a lone CR is completed to CRLF, though the next rows show a
        // lone CR in the middle stays as it was.
        WriteRow("add key, file ends in cr", "[A]\r\nx=1\r", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n");
        WriteRow("replace in cr file", "[A]\rx=1\rk=old\ry=2\r[B]\rk=3\r", "A", "k", "new",
                 "[A]\rx=1\rk=new\ry=2\r[B]\rk=3\r");
        WriteRow("replace value ended by cr", "[A]\nk=old\rnext=1\n", "A", "k", "new",
                 "[A]\nk=new\rnext=1\n");
        WriteRow("add key to cr file", "[A]\rx=1\r[B]\ry=2\r", "A", "k", "v", "[A]\rx=1\rk=v\r\n[B]\ry=2\r");
        WriteRow("add key to cr file before blank lines", "[A]\rx=1\r\r \r[B]\r", "A", "k", "v",
                 "[A]\rx=1\rk=v\r\n\r \r[B]\r");
        WriteRow("add key after cr section line", "[A]\r[B]\rk=1\r", "A", "k", "v", "[A]\rk=v\r\n[B]\rk=1\r");
        // The k above the first header is no key of A, so a new line is added under [A].
        WriteRow("key before sections is another key", "k=1\r\n[A]\r\n", "A", "k", "2",
                 "k=1\r\n[A]\r\nk=2\r\n");
        // A new section goes at the end of the file with CRLF line ends, after any blank lines
        // there.
        WriteRow("add section", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
        WriteRow("add section after blank lines", "[A]\r\nx=1\r\n\r\n", "B", "k", "v",
                 "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n");
        WriteRow("add section, no line end", "[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
        WriteRow("add section, file ends in cr", "x=1\r", "B", "k", "v", "x=1\r\n[B]\r\nk=v\r\n");
        // Bytes that form no valid line, NULs included, are copied through unchanged.
        WriteRow("junk kept", Bytes("\0\xff\r\n[A]\r\n\0=\0\r\n\xfe\r\n"), "A", "k", "v",
                 Bytes("\0\xff\r\n[A]\r\n\0=\0\r\n\xfe\r\nk=v\r\n"));
        WriteRow("cyrillic names", Cp("[Раздел]\r\nКлюч=1\r\n"), "РАЗДЕЛ", "ключ", "Сумма № 5",
                 Cp("[Раздел]\r\nКлюч=Сумма № 5\r\n"));
    }

    void WriteKeepsOtherLines()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // The data tag gives each row its own file; removing it first makes the "new file" row
        // start with no file at all.
        const QString path = PathOf(QStringLiteral("write-%1.vxl").arg(QTest::currentDataTag()));
        QFile::remove(path);
        if (exists)
            WriteBytes(path, before);
        TIniFile ini(path);
        ini.WriteString(section, key, value);
        QCOMPARE(ReadBytes(path), after);
        // Writing the same value again finds the key it added and changes nothing.
        TIniFile again(path);
        again.WriteString(section, key, value);
        QCOMPARE(ReadBytes(path), after);
    }

    void NewDocument_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("key by key") << false;
        QTest::newRow("batch") << true;
    }

    void NewDocument()
    {
        QFETCH(bool, batch);
        // The flag in the name gives each row its own file.
        const QString path = PathOf(QStringLiteral("new-%1.vxl").arg(batch));
        QFile::remove(path);
        {
            TIniFile ini(path);
            if (batch)
                ini.BeginUpdate();
            WriteDocument(ini);
            if (batch)
                ini.EndUpdate();
        }
        QCOMPARE(ReadBytes(path), DocumentBytes());

        // Saving again over the file replaces each value where it stands.
        WriteBytes(path, "; kept\r\n" + DocumentBytes() + "[Other]\r\n24=kept\r\n");
        TIniFile ini(path);
        ini.BeginUpdate();
        WriteDocument(ini);
        // Key 5 is written twice in one batch, and the later value is the one saved.
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("5"), QStringLiteral("1200-50"));
        ini.EndUpdate();
        QByteArray expected = "; kept\r\n" + DocumentBytes() + "[Other]\r\n24=kept\r\n";
        expected.replace(Cp(QStringLiteral("5=значение 5")), "5=1200-50");
        QCOMPARE(ReadBytes(path), expected);

        TIniFile reader(path);
        QCOMPARE(reader.ReadString(QStringLiteral("ID"), QStringLiteral("ID"), Default),
                 QStringLiteral("Vexilo"));
        QCOMPARE(reader.ReadString(QStringLiteral("Values"), QStringLiteral("5"), Default),
                 QStringLiteral("1200-50"));
        // Blanks around a value do not survive the trip; the date box gets back what is left.
        QCOMPARE(reader.ReadString(QStringLiteral("Values"), QStringLiteral("17"), Default),
                 QStringLiteral(".  ."));
        QCOMPARE(reader.ReadString(QStringLiteral("Values"), QStringLiteral("23"), Default),
                 QStringLiteral("Оплата по счету № 12"));
    }

    void CodePageOnDisk()
    {
        const QString path = PathOf(QStringLiteral("cp1251.vxl"));
        TIniFile ini(path);
        // The section, key and value are stored as single bytes of the code page, not UTF-8; the
        // expected bytes below are that encoding.
        ini.WriteString(QStringLiteral("Значения"), QStringLiteral("Ключ"), QStringLiteral("Счёт № 12 «А»"));
        QCOMPARE(ReadBytes(path), QByteArray("[\xC7\xED\xE0\xF7\xE5\xED\xE8\xFF]\r\n\xCA\xEB\xFE\xF7="
                                             "\xD1\xF7\xB8\xF2 \xB9 12 \xAB\xC0\xBB\r\n"));
        TIniFile reader(path);
        // Reading back in other letter cases returns the value as written.
        QCOMPARE(reader.ReadString(QStringLiteral("значения"), QStringLiteral("КЛЮЧ"), Default),
                 QStringLiteral("Счёт № 12 «А»"));
    }

    void BadInput_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Refused: line breaks or NUL in a value, any name or value the code page cannot hold, and
        // names that would not read back as written, being empty, holding an equals sign or a
        // leading bracket, with blanks at the ends, or a closing bracket or line break in a
        // section.
        BadRow("cr in value", "A", "k", "a\rb");
        BadRow("lf in value", "A", "k", "a\nb");
        BadRow("nul in value", "A", "k", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
        BadRow("value not in code page", "A", "k", "Сумма ✓");
        BadRow("surrogate pair in value", "A", "k", "😀");
        BadRow("key not in code page", "A", "中", "v");
        BadRow("section not in code page", "中", "k", "v");
        BadRow("empty key", "A", "", "v");
        BadRow("equals in key", "A", "a=b", "v");
        BadRow("key starts with bracket", "A", "[k", "v");
        BadRow("blank before key", "A", " k", "v");
        BadRow("tab after key", "A", "k\t", "v");
        BadRow("lf in key", "A", "k\nx", "v");
        BadRow("empty section", "", "k", "v");
        BadRow("bracket in section", "A]B", "k", "v");
        BadRow("line break in section", "A\r\nB", "k", "v");
        BadRow("blank after section", "A ", "k", "v");
    }

    void BadInput()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The file has content, so the test can see that a refused write changed none of it.
        const QByteArray before("[A]\r\nk=old\r\n[B]\r\n");
        const QString path = FileWith(before);
        TIniFile ini(path);
        try {
            ini.WriteString(section, key, value);
            QFAIL("no exception");
        } catch (const Exception &e) {
            // Only the start of the message is fixed: the save-failure text with the path in
            // native form; what follows it may vary.
            QVERIFY2(
                e.Message().startsWith(
                    QStringLiteral("Не удалось сохранить файл «%1»: ").arg(QDir::toNativeSeparators(path))),
                qPrintable(e.Message()));
        }
        // Neither the file nor what the object reads changed.
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("old"));
        // The object is still usable.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new"));
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=new\r\n[B]\r\n"));
    }

    void FailedSaveKeepsFile_data()
    {
        QTest::addColumn<QString>("kind");
        // Each kind makes the save fail a different way, either before the file can be opened or
        // when the new content is put in place.
        for (const char *kind : {"read-only file", "read-only folder", "path is a folder", "missing folder",
                                 "under a regular file", "under proc"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void FailedSaveKeepsFile()
    {
        QFETCH(QString, kind);
        const QByteArray before("[A]\r\nk=old\r\n");
        const QString folder =
            PathOf(QStringLiteral("failed-") + QString(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + QStringLiteral("/doc.vxl");
        WriteBytes(path, before);
        // Kept so the folder can be made writable again; a folder left read-only would block later
        // cleanup.
        const QFileDevice::Permissions writable = QFileInfo(folder).permissions();
        if (kind == QLatin1String("read-only file")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (kind == QLatin1String("read-only folder")) {
            // The file itself stays writable; only its folder is not, and the save must still
            // fail.
            QVERIFY(QFile::setPermissions(folder,
                                          writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser)));
        } else if (kind == QLatin1String("path is a folder")) {
            path = folder;
        } else if (kind == QLatin1String("missing folder")) {
            path = folder + QStringLiteral("/missing/doc.vxl");
        } else if (kind == QLatin1String("under a regular file")) {
            path = folder + QStringLiteral("/doc.vxl/x.ini");
        } else {
            path = QStringLiteral("/proc/vexilo-test/x.ini");
        }
        // Taken before the write, so any file the failed save leaves behind shows up.
        const QStringList entries = Entries(folder);

        TIniFile ini(path);
        bool thrown = false;
        try {
            ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new"));
        } catch (const Exception &e) {
            thrown = true;
            QVERIFY2(e.Message().startsWith(QStringLiteral("Не удалось сохранить файл «")),
                     qPrintable(e.Message()));
        }
        // Restored before any check, since a failed QVERIFY returns at once and would leave the
        // folder read-only.
        QFile::setPermissions(folder, writable);
        QVERIFY(thrown);
        // The real doc.vxl is checked in every row, including those whose path pointed somewhere
        // else.
        QCOMPARE(ReadBytes(folder + QStringLiteral("/doc.vxl")), before);
        QCOMPARE(Entries(folder), entries);
    }

    void DiskFull()
    {
        // A file size limit makes the write fail the way a full disk does.
        const QString folder = PathOf(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/doc.vxl");
        const QByteArray before("[A]\r\nk=old\r\n[B]\r\nx=1\r\n");
        WriteBytes(path, before);
        rlimit saved{};
        // The current limit is saved so the process gets it back after the test.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Going over the size limit raises SIGXFSZ, which would end the process; ignored, the
        // write fails with an error instead.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        bool thrown = false;
        try {
            TIniFile ini(path);
            // 20000 characters make the file well over the 4096-byte limit, so the save must fail
            // part way.
            ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QString(20000, u'x'));
        } catch (const Exception &e) {
            thrown = true;
            QVERIFY2(e.Message().startsWith(QStringLiteral("Не удалось сохранить файл «")),
                     qPrintable(e.Message()));
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
        QVERIFY(thrown);
        QCOMPARE(ReadBytes(path), before);
        // Only doc.vxl remains, so the failed save left no partial file beside it.
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("doc.vxl")});
    }

    void PermissionsKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0604") << 0604;
        QTest::newRow("0666") << 0666;
        QTest::newRow("0750") << 0750;
    }

    void PermissionsKept()
    {
        QFETCH(int, mode);
        const QFileDevice::Permissions permissions = FromMode(mode);
        const QString path = FileWith("[A]\r\nk=old\r\n");
        QVERIFY(QFile::setPermissions(path, permissions));
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new"));
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=new\r\n"));
        // The User bits follow the running user and are masked out; every other bit must be as set
        // before the write.
        QCOMPARE(QFileInfo(path).permissions() & ~UserBits, permissions);
    }

    void SymlinkWrittenThrough()
    {
        const QString folder = PathOf(QStringLiteral("links"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/real")));
        const QString target = folder + QStringLiteral("/real/doc.vxl");
        WriteBytes(target, "[A]\r\nx=1\r\nk=old\r\n");
        const QString link = folder + QStringLiteral("/link.vxl");
        const QString chain = folder + QStringLiteral("/chain.vxl");
        // Relative targets: link points into real, and chain points to link, so the write has to
        // follow two links.
        QVERIFY(QFile::link(QStringLiteral("real/doc.vxl"), link));
        QVERIFY(QFile::link(QStringLiteral("link.vxl"), chain));

        TIniFile ini(chain);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("old"));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new"));
        // Both links are still links, so the save wrote to the final target instead of replacing a
        // link with a regular file.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(chain).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(ReadBytes(target), QByteArray("[A]\r\nx=1\r\nk=new\r\n"));
        QCOMPARE(Entries(folder + QStringLiteral("/real")), QStringList{QStringLiteral("doc.vxl")});

        // The folder that matters is the target's: a read-only one refuses the write.
        const QString real = folder + QStringLiteral("/real");
        const QFileDevice::Permissions writable = QFileInfo(real).permissions();
        QVERIFY(QFile::setPermissions(real, writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser)));
        // The link's own folder is writable, but the target's is not, and that is what makes the
        // save fail.
        QVERIFY_THROWS_EXCEPTION(
            Exception, ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("x")));
        QVERIFY(QFile::setPermissions(real, writable));
        QCOMPARE(ReadBytes(target), QByteArray("[A]\r\nx=1\r\nk=new\r\n"));

        // A link to a file not yet there creates the file it points to.
        const QString dangling = folder + QStringLiteral("/dangling.vxl");
        // The link points to a file that does not exist yet.
        QVERIFY(QFile::link(QStringLiteral("real/new.vxl"), dangling));
        TIniFile created(dangling);
        created.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(QFileInfo(dangling).isSymLink());
        QCOMPARE(ReadBytes(folder + QStringLiteral("/real/new.vxl")), QByteArray("[A]\r\nk=v\r\n"));
    }

    void BatchLandsOnce()
    {
        const QByteArray before("[A]\r\nk=old\r\n");
        const QString path = FileWith(before);
        TIniFile ini(path);
        // Batches nest: the inner EndUpdate saves nothing, and only the outer one writes the file,
        // once.
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("2"));
        // A refused write inside a batch throws but leaves the batch and its earlier writes in
        // place.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 ini.WriteString(QStringLiteral("A"), QString(), QStringLiteral("3")));
        ini.EndUpdate();
        // Still inside the outer batch, so this write waits too.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("4"));
        // Nothing is on disk yet, but the object reads what it is going to save.
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("K"), Default), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(QStringLiteral("b"), QStringLiteral("k"), Default), QStringLiteral("2"));
        QVERIFY(ini.SectionExists(QStringLiteral("B")));
        ini.EndUpdate();
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=1\r\nx=4\r\n[B]\r\nk=2\r\n"));
        // A stray EndUpdate neither throws nor breaks the next write.
        ini.EndUpdate();
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("5"));
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=5\r\nx=4\r\n[B]\r\nk=2\r\n"));
    }

    void FailedBatchDropsWrites()
    {
        const QByteArray before("[A]\r\nk=old\r\n");
        const QString path = FileWith(before);
        TIniFile ini(path);
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("2"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // A failed save of the batch throws from EndUpdate and drops every write of the batch;
        // reads go back to what is on disk.
        QVERIFY_THROWS_EXCEPTION(Exception, ini.EndUpdate());
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("old"));
        QVERIFY(!ini.SectionExists(QStringLiteral("B")));

        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The object is out of the batch, so this write saves at once, on top of the file as it
        // was.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3"));
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=old\r\nx=3\r\n"));
    }

    void ChangesOnDiskSeen()
    {
        const QString path = FileWith("[A]\r\nk=1\r\n");
        TIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("1"));
        WriteBytes(path, "[A]\r\nk=22\r\n");
        // The same object sees the new value, so it does not keep serving what it read first.
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("22"));

        // A write keeps what another program put into the file meanwhile.
        WriteBytes(path, "[A]\r\nk=22\r\n[C]\r\nc=1\r\n");
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("3"));
        QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nk=3\r\n[C]\r\nc=1\r\n"));

        // So does a batch whose file changed between its first write and its end.
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("4"));
        WriteBytes(path, "; added\r\n[A]\r\nk=3\r\n[C]\r\nc=1\r\n");
        ini.WriteString(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("5"));
        ini.EndUpdate();
        QCOMPARE(ReadBytes(path), QByteArray("; added\r\n[A]\r\nk=4\r\n[C]\r\nc=1\r\n[B]\r\nb=5\r\n"));

        // An emptied file and then a removed one read as having nothing.
        WriteBytes(path, QByteArray());
        QVERIFY(!ini.SectionExists(QStringLiteral("A")));
        QFile::remove(path);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), Default);
    }

    void WritesToLargeSection()
    {
        // Large enough to be indexed by key, and to be mapped while it is only read.
        QByteArray filler;
        // 200000 lines of eight bytes make about 1.6 MB between the section's first key and the
        // rest.
        for (int i = 0; i < 200000; ++i)
            filler += "junk=1\r\n";
        const QByteArray head("[Values]\r\n0=a value longer than what replaces it\r\n");
        const QByteArray tail("1=b\r\n2=c\r\n[Other]\r\n3=d\r\n");
        const QString path = FileWith(head + filler + tail);
        TIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("Values"), QStringLiteral("2"), Default), QStringLiteral("c"));
        ini.BeginUpdate();
        // The lines after a changed value move; what the object reads must move with them.
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("0"), QStringLiteral("a"));
        QCOMPARE(ini.ReadString(QStringLiteral("Values"), QStringLiteral("1"), Default), QStringLiteral("b"));
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("2"), QString());
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("new"), QStringLiteral("e"));
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("1"), QStringLiteral("f"));
        // NEW matches the key just added as new, so g replaces e and the spelling stays as first
        // written.
        ini.WriteString(QStringLiteral("Values"), QStringLiteral("NEW"), QStringLiteral("g"));
        QCOMPARE(ini.ReadString(QStringLiteral("Values"), QStringLiteral("new"), Default),
                 QStringLiteral("g"));
        QCOMPARE(ini.ReadString(QStringLiteral("Values"), QStringLiteral("2"), Default), QString());
        QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("3"), Default), QStringLiteral("d"));
        ini.EndUpdate();
        const QByteArray expected =
            "[Values]\r\n0=a\r\n" + filler + "1=f\r\n2=\r\nnew=g\r\n[Other]\r\n3=d\r\n";
        QCOMPARE(ReadBytes(path), expected);
    }

    void ManySections()
    {
        // More sections than are indexed up front: the rest of the file is searched when asked.
        QByteArray bytes;
        // 70000 sections, each with v set to its own number.
        for (int i = 0; i < 70000; ++i)
            bytes += "[s" + QByteArray::number(i) + "]\r\nv=" + QByteArray::number(i) + "\r\n";
        // A second [s5] at the very end; since the first section wins, its key late is never
        // found.
        bytes += "[s5]\r\nlate=1\r\n";
        const QString path = FileWith(bytes);
        TIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("s5"), QStringLiteral("v"), Default), QStringLiteral("5"));
        QCOMPARE(ini.ReadString(QStringLiteral("S69999"), QStringLiteral("v"), Default),
                 QStringLiteral("69999"));
        QCOMPARE(ini.ReadString(QStringLiteral("s5"), QStringLiteral("late"), Default), Default);
        // A section that does not exist makes the object search to the end of the file.
        QCOMPARE(ini.ReadString(QStringLiteral("s70000"), QStringLiteral("v"), Default), Default);
        QVERIFY(!ini.SectionExists(QStringLiteral("s70000")));

        // The writes move the sections after them, those not indexed yet included.
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("s10"), QStringLiteral("v"), QString());
        ini.WriteString(QStringLiteral("s69998"), QStringLiteral("v"), QStringLiteral("y"));
        for (int i = 0; i < 70000; ++i) {
            const QString expected = i == 10      ? QString()
                                     : i == 69998 ? QStringLiteral("y")
                                                  : QString::number(i);
            QCOMPARE(ini.ReadString(QStringLiteral("s%1").arg(i), QStringLiteral("v"), Default), expected);
        }
        // Adds a line to a section near the end, after the changes above have already moved it.
        ini.WriteString(QStringLiteral("s69997"), QStringLiteral("w"), QStringLiteral("z"));
        ini.EndUpdate();
        bytes.replace("[s10]\r\nv=10\r\n", "[s10]\r\nv=\r\n");
        bytes.replace("[s69998]\r\nv=69998\r\n", "[s69998]\r\nv=y\r\n");
        bytes.replace("[s69997]\r\nv=69997\r\n", "[s69997]\r\nv=69997\r\nw=z\r\n");
        QCOMPARE(ReadBytes(path), bytes);
    }

    // Another program rewrites the file in place, cutting it and filling it again, while it is read.
    void RewrittenInPlaceWhileRead()
    {
        // About 4 MiB, so each rewrite takes long enough for reads to meet the file cut short or
        // only partly filled.
        QByteArray bytes("[A]\r\nk=v\r\n[B]\r\n");
        for (int i = 0; bytes.size() < 4 * 1024 * 1024; ++i)
            bytes += "x" + QByteArray::number(i) + "=1\r\n";
        const QString path = FileWith(bytes);
        std::atomic<bool> stop = false;
        std::atomic<int> rewrites = 0;
        std::atomic<int> failures = 0;
        std::thread writer([&] {
            const QByteArray name = QFile::encodeName(path);
            while (!stop) {
                const int handle = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                if (handle < 0 || ::write(handle, bytes.constData(), size_t(bytes.size())) != bytes.size())
                    ++failures;
                if (handle >= 0)
                    ::close(handle);
                ++rewrites;
            }
        });
        TIniFile ini(path);
        QStringList wrong;
        QElapsedTimer timer;
        timer.start();
        // Runs for at least a second and at least 20 rewrites, but gives up after 30 seconds.
        while ((timer.elapsed() < 1000 || rewrites < 20) && timer.elapsed() < 30000) {
            const QString value = ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default);
            // A read that meets the file empty or half written may give the default, but never
            // another value.
            if (value != QLatin1String("v") && value != Default)
                wrong << value;
            // A new object reads the file from its start, as the opening of a document does.
            TIniFile fresh(path);
            fresh.SectionExists(QStringLiteral("B"));
        }
        stop = true;
        writer.join();
        // The writer's own failures would make the test meaningless, so they are checked first.
        QCOMPARE(failures.load(), 0);
        QVERIFY2(rewrites >= 20, qPrintable(QString::number(rewrites)));
        QCOMPARE(wrong, QStringList());
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), Default), QStringLiteral("v"));
    }

    // Two objects on one file write in turn, each with a file its last write left: no write is lost, and a
    // read sees the other's last write, however close together they come and however alike the files are.
    void TwoObjectsInTurn()
    {
        const QString path = PathOf(QStringLiteral("in-turn.ini"));
        TIniFile first(path);
        TIniFile second(path);
        // Every step writes a new counter of the same width, so only the content tells a file from
        // the one before.
        for (int i = 0; i < 200; ++i) {
            first.WriteString(QStringLiteral("Shared"), QStringLiteral("a"), Counter(i));
            QCOMPARE(second.ReadString(QStringLiteral("Shared"), QStringLiteral("a"), Default), Counter(i));
            second.WriteString(QStringLiteral("Shared"), QStringLiteral("b"), Counter(i));
            QCOMPARE(first.ReadString(QStringLiteral("Shared"), QStringLiteral("b"), Default), Counter(i));
            // The whole file after each pair of writes: both keys in one section, and nothing
            // lost.
            QCOMPARE(ReadBytes(path), "[Shared]\r\na=" + Cp(Counter(i)) + "\r\nb=" + Cp(Counter(i)) + "\r\n");
        }
    }

    // Two running programs write keys of their own to one file, starting at once, the file not there yet.
    void TwoProcessesLoseNoWrite()
    {
        const QString path = PathOf(QStringLiteral("two-processes.ini"));
        constexpr int count = 150;
        // Both processes start before either is waited for, so their saves overlap; the file does
        // not exist when they begin.
        std::array<QProcess, 2> writers;
        const QStringList prefixes{QStringLiteral("first"), QStringLiteral("second")};
        for (size_t i = 0; i < writers.size(); ++i) {
            writers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers[i].start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write-keys"), path, prefixes.at(qsizetype(i)), QString::number(count)});
        }
        for (QProcess &writer : writers) {
            QVERIFY(writer.waitForFinished(120000));
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer.exitCode(), 0);
        }
        // Split at LF, so every line keeps its CR, and the final CRLF leaves an empty last
        // element.
        const QList<QByteArray> lines = ReadBytes(path).split('\n');
        QCOMPARE(lines.first(), QByteArray("[Shared]\r"));
        // One header, 150 keys from each process and the empty element: 2 + 2 * 150 = 302.
        QCOMPARE(lines.size(), 2 + 2 * count);
        QSet<QByteArray> written(lines.cbegin() + 1, lines.cend() - 1);
        for (const QString &prefix : prefixes) {
            for (int i = 0; i < count; ++i)
                QVERIFY2(written.remove(Cp(prefix + QString::number(i) + u'=' + Counter(i)) + '\r'),
                         qPrintable(prefix + QString::number(i)));
        }
        // Nothing is left over, so no line other than the expected keys was written.
        QVERIFY(written.isEmpty());
    }

    void LargeFile_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("short lines inside the section") << "short lines";
        QTest::newRow("one long line inside the section") << "long line";
        QTest::newRow("binary junk before the sections") << "junk";
        QTest::newRow("one section line repeated before the sections") << "headers";
        QTest::newRow("millions of different keys inside the section") << "many keys";
    }

    void LargeFile()
    {
        QFETCH(QString, shape);
        // 100 MiB of filler, large enough that reading it line by line from the start would be
        // slow.
        const qsizetype size = 100 * 1024 * 1024;
        QByteArray filler;
        filler.reserve(size);
        if (shape == QLatin1String("short lines")) {
            while (filler.size() < size)
                filler += "junk=123\r\n";
        } else if (shape == QLatin1String("headers")) {
            while (filler.size() < size)
                filler += "[x]\r\n";
        } else if (shape == QLatin1String("long line")) {
            filler = "junk=" + QByteArray(size, 'x') + "\r\n";
        } else if (shape == QLatin1String("many keys")) {
            // Key 7 stands first here, millions of keys before the document's own.
            filler = "7=early\r\n";
            for (int i = 0; filler.size() < size; ++i)
                filler += 'k' + QByteArray::number(i).rightJustified(7, '0') + "=v\r\n";
        } else {
            // A fixed seed makes the junk the same bytes on every run; each step keeps the top
            // byte of the state.
            quint32 seed = 12345;
            filler.resize(size);
            for (qsizetype i = 0; i < size; ++i) {
                seed = seed * 1664525u + 1013904223u;
                filler[i] = char(seed >> 24);
            }
            filler += "\r\n";
        }
        // Random bytes may hold lines that look like section headers, so they go before the real ones.
        const bool before = shape == QLatin1String("junk") || shape == QLatin1String("headers");
        QByteArray bytes = (before ? filler : QByteArray()) +
                           "[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n" +
                           (before ? QByteArray() : filler);
        // Freed at once, as the filler and the file bytes each take about 100 MiB of memory.
        filler.clear();
        for (int i = 0; i < 24; ++i)
            bytes += QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
        const QString path = PathOf(QStringLiteral("large.vxl"));
        WriteBytes(path, bytes);
        bytes.clear();

        // bench_inifile measures the time; this bound only catches a hang.
        QElapsedTimer timer;
        timer.start();
        TIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("ID"), QStringLiteral("ID"), Default),
                 QStringLiteral("Vexilo"));
        QCOMPARE(ini.ReadString(QStringLiteral("Version"), QStringLiteral("Version"), Default),
                 QStringLiteral("1,61"));
        for (int i = 0; i < 24; ++i) {
            // Only in the "many keys" shape does key 7 stand first in the section, and the first
            // occurrence wins.
            const bool early = i == 7 && shape == QLatin1String("many keys");
            QCOMPARE(ini.ReadString(QStringLiteral("Values"), QString::number(i), Default),
                     early ? QStringLiteral("early") : QStringLiteral("v%1").arg(i));
        }
        // At 12 bytes a line, 100 MiB holds about 8.7 million keys, so k9999999 is never written
        // and the lookup must get through all of them without hanging.
        QVERIFY(!ini.ValueExists(QStringLiteral("Values"), QStringLiteral("k9999999")));
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // Removed at once so the 100 MiB file does not stay on disk until the whole run ends.
        QFile::remove(path);
    }
};

int main(int argc, char **argv)
{
    // The child mode is checked before any Qt object is made, so a writer process runs only
    // WriteKeys and never the tests; the count goes through atoi.
    if (argc == 5 && qstrcmp(argv[1], "--write-keys") == 0)
        return WriteKeys(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    QCoreApplication application(argc, argv);
    TestIniFile test;
    // Records the source folder of the test, which QFINDTESTDATA uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tinifile.moc"
