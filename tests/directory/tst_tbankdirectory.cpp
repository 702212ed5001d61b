/*
 * Tests a bank directory parsed from the published ED807 file and from variants built from it. It
 * covers importing XML or ZIP, looking up names and correspondent accounts, listing the problems
 * of a BIK or account on a given day, refusing bad input with a message, and installing to
 * InstalledPath and reading back from there. initTestCase parses the real file into FReal and an
 * edited copy into FAltered once, and init clears the installed files before each test. Helpers
 * catch the directory's Exception and return its message, so tests check only how a message
 * starts. Refused also checks time and peak memory through /proc, so oversized input must be
 * refused without being read whole.
 */
#include "directory/Tbankdirectory.h"
#include "platform/Exception.h"

#include "../support/Testfiles.h"
#include "Bankdirectoryfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The business day the published file declares; Problems measures the directory's age from it, and
// the install tests compare against it.
const QDate Published(2023, 5, 18);

// Returns the message of the Exception that action throws, or a null QString when action returns
// normally; other exception types pass through uncaught. Because a null string starts with no
// non-empty text, an action that does not throw fails every startsWith check.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// A "kB" field of /proc/self/status, 0 where it cannot be read.
qint64 StatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without /proc (not Linux) this returns 0, and so does ResetPeak, so the memory guard in
    // Refused computes 0 - 0 and passes rather than failing.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line reads like "VmHWM:   123456 kB": the text after the field and its colon is trimmed
    // and its first word parsed, giving 123456. A missing field gives 0, and so does an unparsable
    // number, because toLongLong returns 0 on failure.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Sets the peak of the resident set to what is resident now, and returns that.
qint64 ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If clear_refs cannot be opened the peak is left as it was, but the current VmRSS is still
    // returned.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    // The caller subtracts this from a later VmHWM, so the difference is how far the peak rose
    // after this call.
    return StatusKb("VmRSS");
}

// The directory's own files only: whatever else the folder holds is the user's.
void RemoveInstalled()
{
    const QFileInfo installed(TBankDirectory::InstalledPath());
    QDir folder(installed.absolutePath());
    // The pattern is the installed name followed by anything, so the lock and any .corrupt- copies
    // go too, and files with other names stay. A failed QVERIFY here returns only from this
    // helper; the calling test still records the failure.
    for (const QString &name :
         folder.entryList({installed.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        QVERIFY(folder.remove(name));
}

// The installed file and its companions (the lock, set aside copies), by name.
QStringList InstalledFolder()
{
    const QFileInfo installed(TBankDirectory::InstalledPath());
    // Name order puts the base file before longer names that share its start, which the exact list
    // comparisons in the tests rely on.
    return QDir(installed.absolutePath())
        .entryList({installed.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Installs the file under a lower limit of the size of files this process may write, so that the write fails
// on disk whoever runs the test (root included).
void InstallWithFileSizeLimit(const TBankDirectory &directory, rlim_t limit)
{
    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignored,
    // the write fails with an error instead, which Install must turn into its message.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old;
    // Only the soft limit is lowered, so restoring the old limit afterwards needs no privilege.
    low.rlim_cur = limit;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const QString message = MessageOf([&] { directory.Install(); });
    // Limit and handler are restored before the message is checked, so a wrong message still
    // leaves the process with its old limits for later tests.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY2(message.startsWith(QStringLiteral("Не удалось записать справочник БИК")), qPrintable(message));
}

} // namespace

// Both directories are parsed once and shared by every test. Install writes them to the same
// InstalledPath, which init empties before each test.
class TestBankDirectory : public QObject
{
    Q_OBJECT

    TBankDirectory FReal;
    // The real file with a revoked licence on 044525225 and a successor BIK on 044106888's closing
    // account; used by rows whose altered column is true.
    TBankDirectory FAltered;

private slots:
    void initTestCase()
    {
        // An empty read means the data file is missing; this check comes first so the failure is
        // plain rather than a parse message.
        QVERIFY(!RealDirectory().isEmpty());
        FReal = TBankDirectory::FromBytes(RealDirectory());
        // What the 2023 file lacks: a bank whose licence is revoked, a closing account with its successor.
        QByteArray altered = RealDirectoryWith(
            R"(UID="4525225000" ParticipantStatus="PSAC"></ParticipantInfo>)",
            R"(UID="4525225000" ParticipantStatus="PSAC"><RstrList Rstr="LWRS" RstrDate="2023-05-10"/></ParticipantInfo>)");
        // Unlike RealDirectoryWith, QByteArray::replace does nothing when the text is absent.
        // Without the match the successor rows of Problems and InstallThenInstalled would fail,
        // not this setup.
        altered.replace(R"(<AccRstrList AccRstr="CLRS" AccRstrDate="2023-05-25"/>)",
                        R"(<AccRstrList AccRstr="CLRS" AccRstrDate="2023-05-25" SuccessorBIC="044525225"/>)");
        FAltered = TBankDirectory::FromBytes(altered);
    }

    // Each test starts with no installed file, which InstallThenInstalled and EmptyIsNotInstalled
    // check directly, and cleanupTestCase removes what the last test installed.
    void init() { RemoveInstalled(); }
    void cleanupTestCase() { RemoveInstalled(); }

    void ImportsThePublishedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("XML") << RealDirectory();
        // The same XML inside a ZIP: FromBytes must tell an archive from XML by its bytes and give
        // the same count and entries.
        QTest::newRow("ZIP") << Zip({{QStringLiteral("20230518_ED807_full.xml"), RealDirectory()}});
    }

    void ImportsThePublishedFile()
    {
        QFETCH(QByteArray, bytes);
        const TBankDirectory directory = TBankDirectory::FromBytes(bytes);
        QCOMPARE(directory.Count(), 1627);
        QCOMPARE(directory.BusinessDay(), Published);
        QVERIFY(!directory.IsEmpty());
        const TBankDirectory::TEntry *entry = directory.Find(QStringLiteral("044106888"));
        QVERIFY(entry);
        QCOMPARE(entry->Name, QStringLiteral("АО \"БАНК БЕРЕЙТ\""));
        QCOMPARE(entry->ParticipantType, QStringLiteral("20"));
        QCOMPARE(entry->Accounts.size(), 1);
        // This bank's one account carries two restrictions, the second a closing, which the
        // closing rows of Problems report.
        QCOMPARE(entry->Accounts.at(0).Restrictions.size(), 2);
        QCOMPARE(entry->Accounts.at(0).Restrictions.at(1).Code, QStringLiteral("CLRS"));
        QCOMPARE(entry->Accounts.at(0).Restrictions.at(1).Date, QDate(2023, 5, 25));
    }

    void FromFileReadsBothForms()
    {
        QTemporaryDir folder;
        // FromFile is given the published archive's name for the ZIP and the bare path for the
        // XML; both must give the full 1627 entries.
        const QString zip = folder.filePath(QStringLiteral("20230518ED01OSBR.zip"));
        WriteAll(zip, Zip({{QStringLiteral("20230518_ED807_full.xml"), RealDirectory()}}));
        QCOMPARE(TBankDirectory::FromFile(zip).Count(), 1627);
        QCOMPARE(TBankDirectory::FromFile(RealDirectoryPath()).Count(), 1627);
        const QString message = MessageOf([&] { TBankDirectory::FromFile(folder.filePath("missing.xml")); });
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось открыть файл «")), qPrintable(message));
        // A device without a size is read to the bound, and no further.
        const QString endless = MessageOf([] { TBankDirectory::FromFile(QStringLiteral("/dev/zero")); });
        QVERIFY2(endless.startsWith(QStringLiteral("Файл больше 64 МБ")), qPrintable(endless));
    }

    void Lookup_data()
    {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("corrAccount");
        QTest::newRow("a bank") << "044525225"
                                << "ПАО Сбербанк г Москва"
                                << "30101810400000000225";
        QTest::newRow("a branch") << "047003608"
                                  << "ТУЛЬСКОЕ ОТДЕЛЕНИЕ N8604 ПАО СБЕРБАНК г Тула"
                                  << "30101810300000000608";
        // The name joins the office and the treasury body with //, and the account is the
        // treasury's ЕКС rather than a 30101 correspondent account.
        QTest::newRow("a treasury office: its ЕКС and the composite name")
            << "017003983"
            << "ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г Тула"
            << "40102810445370000059";
        QTest::newRow("a settlement type other than a town") << "044106888"
                                                             << "АО \"БАНК БЕРЕЙТ\" пгт Красный Бор"
                                                             << "30101810600000000888";
        QTest::newRow("no accounts") << "040147000"
                                     << "РКЦ БИЙСК г Бийск"
                                     << "";
        QTest::newRow("no settlement: no trailing blank") << "040001002"
                                                          << "ПУ БАНКА РОССИИ N 43192"
                                                          << "";
        // Blanks around the BIK are ignored, giving the bare BIK's name and account.
        QTest::newRow("blanks around the BIK") << " 044525225 "
                                               << "ПАО Сбербанк г Москва"
                                               << "30101810400000000225";
        // An unknown and an empty BIK both give an empty name and account.
        QTest::newRow("not in the directory") << "049999999"
                                              << ""
                                              << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void Lookup()
    {
        QFETCH(QString, bik);
        QFETCH(QString, name);
        QFETCH(QString, corrAccount);
        QCOMPARE(FReal.BankName(bik), name);
        QCOMPARE(FReal.CorrAccount(bik), corrAccount);
        // Find is null exactly for the rows with no expected name, so that column also says
        // whether an entry exists.
        QCOMPARE(FReal.Find(bik) != nullptr, !name.isEmpty());
        // An empty directory finds nothing.
        QCOMPARE(TBankDirectory().BankName(bik), QString());
        QCOMPARE(TBankDirectory().CorrAccount(bik), QString());
    }

    void Problems_data()
    {
        QTest::addColumn<bool>("altered");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("account"); // a null one: only the BIK is checked
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("problems");
        // A null QString, unlike the "" of the empty corr account row, makes Problems call
        // BikProblems instead of CorrAccountProblems.
        const QString bikOnly;
        const QDate day = Published;

        QTest::newRow("a bank in use") << false << "044525225" << bikOnly << day << QStringList{};
        QTest::newRow("its corr account") << false << "044525225"
                                          << "30101810400000000225" << day << QStringList{};
        QTest::newRow("absent") << false << "049999999" << bikOnly << day
                                << QStringList{"нет в справочнике БИК от 18.05.2023"};
        QTest::newRow("absent, the directory 40 days old")
            << false << "049999999" << bikOnly << day.addDays(40)
            << QStringList{"нет в справочнике БИК от 18.05.2023 (справочнику от 18.05.2023 больше 30 дней)"};
        // At 40 days the age note is appended, at exactly 30 it is not: the note needs more than
        // 30 days.
        QTest::newRow("absent, the directory 30 days old")
            << false << "049999999" << bikOnly << day.addDays(30)
            << QStringList{"нет в справочнике БИК от 18.05.2023"};
        QTest::newRow("blank: the shape check's") << false << "         " << bikOnly << day << QStringList{};
        QTest::newRow("eight digits: the shape check's")
            << false << "04452522" << bikOnly << day << QStringList{};
        // FAltered gave 044525225 an LWRS restriction, which BikProblems reports with the
        // restriction's date.
        QTest::newRow("licence revoked")
            << true << "044525225" << bikOnly << day << QStringList{"у банка отозвана лицензия с 10.05.2023"};
        QTest::newRow("a liquidator whose transfers are restricted")
            << false << "044525569" << bikOnly << day
            << QStringList{
                   "участнику ограничено предоставление услуг по переводу денежных средств с 03.02.2016"};
        // The account differs from the directory's by its last digit; the message quotes the
        // directory's own account.
        QTest::newRow("another corr account")
            << false << "044525225"
            << "30101810400000000226" << day
            << QStringList{"в справочнике БИК указан счет 30101810400000000225"};
        QTest::newRow("a corr account for a bank without one")
            << false << "040147000"
            << "30101810400000000225" << day
            << QStringList{"у банка нет корреспондентского счета в справочнике БИК"};
        QTest::newRow("an empty corr account: the fill's, not a fault") << false << "044525225"
                                                                        << "" << day << QStringList{};
        QTest::newRow("the ЕКС of a treasury office") << false << "017003983"
                                                      << "40102810445370000059" << day << QStringList{};
        QTest::newRow("an account closing")
            << false << "044106888"
            << "30101810600000000888" << day << QStringList{"счет закрывается с 25.05.2023"};
        QTest::newRow("an account closing, with its successor, 40 days on")
            << true << "044106888"
            << "30101810600000000888" << day.addDays(40)
            << QStringList{"счет закрывается с 25.05.2023, преемник БИК 044525225 (справочнику от 18.05.2023 "
                           "больше 30 дней)"};
        // An unknown BIK gives no account problem; BikProblems reports its absence instead.
        QTest::newRow("the account of a BIK not in the directory: the BIK's problem")
            << false << "049999999"
            << "30101810600000000888" << day << QStringList{};
    }

    void Problems()
    {
        QFETCH(bool, altered);
        QFETCH(QString, bik);
        QFETCH(QString, account);
        QFETCH(QDate, today);
        QFETCH(QStringList, problems);
        const TBankDirectory &directory = altered ? FAltered : FReal;
        // isNull, not isEmpty: the empty account row must reach CorrAccountProblems and show that
        // an empty account raises nothing.
        if (account.isNull())
            QCOMPARE(directory.BikProblems(bik, today), problems);
        else
            QCOMPARE(directory.CorrAccountProblems(bik, account, today), problems);
        // A default directory, as when none is installed, gives no problems for any row.
        QCOMPARE(TBankDirectory().BikProblems(bik, today), QStringList{});
        QCOMPARE(TBankDirectory().CorrAccountProblems(bik, account, today), QStringList{});
    }

    // Each refused with its message, and the directory in use as it was, byte for byte.
    void Refused_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the generator's file
        QTest::addColumn<QString>("message");  // its start
        const QByteArray real = RealDirectory();
        const QString xml = QStringLiteral("20230518_ED807_full.xml");

        // 200 MB of zeros, over the 64 MB bound, compressed to a few hundred kilobytes; the
        // message names the entry as too large.
        QTest::newRow("a ZIP bomb") << ZipOfZeros(xml, 200 * 1024 * 1024)
                                    << "Файл «20230518_ED807_full.xml» в архиве больше 64 МБ";
        // The headers claim 100000 bytes, so only inflating shows the real size. The message calls
        // the archive damaged, and Refused's time and memory guards check that inflating stopped
        // early.
        QTest::newRow("a ZIP bomb that declares a small size")
            << WithDeclaredSize(ZipOfZeros(xml, 200 * 1024 * 1024), 100000)
            << "Справочник поврежден или не полон: файл «20230518_ED807_full.xml» в архиве распакован с "
               "ошибкой";
        QTest::newRow("a ZIP of several files") << Zip({{xml, real}, {"a.xml", real}, {"b.xml", real}})
                                                << "В архиве должен быть один файл справочника, а их 3.";
        QTest::newRow("a ZIP in a ZIP")
            << Zip({{"inner.zip", Zip({{xml, real}})}}) << "В архиве не справочник БИК, а еще один архив.";
        QTest::newRow("an empty ZIP") << Zip({}) << "Архив пуст";
        QTest::newRow("a damaged ZIP") << QByteArray("PK\x03\x04 and nothing of an archive")
                                       << "Файл не является справочником БИК: архив ZIP не читается.";
        // A DOCTYPE that declares an external entity is inserted before the root element, and an
        // attribute's value is replaced by a reference to it; the refusal names the DOCTYPE
        // itself.
        QTest::newRow("an external entity")
            << QByteArray(real)
                   .insert(real.indexOf("<ED807"),
                           "<!DOCTYPE ED807 [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>")
                   .replace(R"(RegN="1481" )", R"(RegN="&x;" )")
            << "Файл не является справочником БИК: в нем есть объявление DOCTYPE";
        // a is 10 characters, b ten a's is 100, c eight b's is 800; the same refusal applies
        // whatever the entities would grow to.
        QTest::newRow("entities that grow")
            << QByteArray(
                   R"(<?xml version="1.0"?><!DOCTYPE ED807 [<!ENTITY a "aaaaaaaaaa">)"
                   R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
                   R"(<ED807 xmlns="urn:cbr-ru:ed:v2.0" InfoTypeCode="FIRR" BusinessDay="2023-06-01">&c;</ED807>)")
            << "Файл не является справочником БИК: в нем есть объявление DOCTYPE";
        QTest::newRow("another ED type")
            << QByteArray(real).replace("<ED807 ", "<ED101 ").replace("</ED807>", "</ED101>")
            << "Это файл «ED101», а нужен справочник БИК (ED807).";
        QTest::newRow("no namespace") << QByteArray(real).replace(R"( xmlns="urn:cbr-ru:ed:v2.0")", "")
                                      << "Файл не является справочником БИК (ED807).";
        QTest::newRow("a file of changes")
            << QByteArray(real).replace(R"(InfoTypeCode="FIRR")", R"(InfoTypeCode="SIRR")")
            << "Это файл изменений справочника, а нужен полный справочник.";
        QTest::newRow("no business day") << QByteArray(real).replace(R"(BusinessDay="2023-05-18")", "")
                                         << "Справочник поврежден или не полон: не указан день";
        QTest::newRow("cut") << real.left(real.size() / 2)
                             << "Справочник поврежден или не полон: файл обрывается";
        // The cut keeps eight bytes from the start of BIC="044525225", that is BIC="044, so the
        // file ends inside a quoted value.
        QTest::newRow("cut in an attribute") << real.left(real.indexOf(R"(BIC="044525225")") + 8)
                                             << "Справочник поврежден или не полон: файл обрывается";
        // The branch's BIK renamed to the bank's makes two entries share 044525225, which the
        // message names.
        QTest::newRow("a BIK twice")
            << QByteArray(real).replace(R"(BIC="047003608")", R"(BIC="044525225")")
            << "Справочник поврежден или не полон: БИК 044525225 встречается в нем дважды.";
        // Everything before the first entry plus the closing tag: a complete file with no
        // participants.
        QTest::newRow("no participants") << real.left(real.indexOf("<BICDirectoryEntry")) + "</ED807>"
                                         << "В справочнике от 18.05.2023 нет ни одного участника.";
        // Written as an empty file: Refused picks the generator by data tag, not by empty bytes.
        QTest::newRow("empty") << QByteArray() << "Файл пуст";
        QTest::newRow("text") << QByteArray("БИК;Наименование\n044525225;ПАО Сбербанк\n")
                              << "Файл не является справочником БИК (ED807).";
        // Empty here because Refused writes 100 MB of generated bytes for this tag; only the
        // opening quote of the message is fixed.
        QTest::newRow("100 MB of junk") << QByteArray() << "Файл «";
        // Refused installs FReal first, so this earlier business day is older than the installed
        // one.
        QTest::newRow("an older directory")
            << QByteArray(real).replace(R"(BusinessDay="2023-05-18")", R"(BusinessDay="2023-05-01")")
            << "Справочник от 01.05.2023 старше загруженного (от 18.05.2023).";
    }

    void Refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Each row starts from the real directory installed, so any change a refusal made to it
        // would show in the byte comparison below.
        FReal.Install();
        const QByteArray installed = ReadAll(TBankDirectory::InstalledPath());
        QVERIFY(!installed.isEmpty());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("20230518ED01OSBR.zip"));
        if (QByteArray(QTest::currentDataTag()) == "100 MB of junk") {
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            QByteArray piece(1024 * 1024, '\0');
            for (int i = 0; i < 100; ++i) {
                for (qsizetype j = 0; j < piece.size(); ++j)
                    piece[j] = char((i * 7919 + j * 104729) >> 3);
                QCOMPARE(junk.write(piece), piece.size());
            }
        } else {
            WriteAll(path, bytes);
        }

        QElapsedTimer timer;
        timer.start();
        // Reset just before the call, so the rise measured after it covers only FromFile and
        // Install.
        const qint64 before = ResetPeak();
        const QString got = MessageOf([&] { TBankDirectory::FromFile(path).Install(); });
        // Guards only: a bomb or the junk read whole would take this long, and more memory than the 64 MB
        // bound and the file's own bytes.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        const qint64 grownKb = StatusKb("VmHWM") - before;
        // 150 * 1024 kB is 150 MB of peak growth.
        QVERIFY2(grownKb < 150 * 1024, qPrintable(QString::number(grownKb)));
        QVERIFY2(got.startsWith(message), qPrintable(got));
        QCOMPARE(ReadAll(TBankDirectory::InstalledPath()), installed);
        // Only the file and its lock remain: no temporary or set-aside file is left by a refusal.
        QCOMPARE(InstalledFolder(), QStringList({"bik-directory.dat", "bik-directory.dat.lock"}));
    }

    void InstallThenInstalled()
    {
        // init removed everything, so Installed gives an empty directory rather than an error.
        QVERIFY(TBankDirectory::Installed().IsEmpty());
        QVERIFY(!QFileInfo::exists(TBankDirectory::InstalledPath()));
        // FAltered, so the revoked licence and the successor must survive writing and reading
        // back.
        FAltered.Install();
        const TBankDirectory installed = TBankDirectory::Installed();
        QCOMPARE(installed.Count(), 1627);
        QCOMPARE(installed.BusinessDay(), Published);
        // A bank, a treasury office, a participant with no settlement, a closing account and a
        // restricted participant, each compared with the directory that was installed.
        for (const char *bik : {"044525225", "017003983", "040001002", "044106888", "044525569"}) {
            QCOMPARE(installed.BankName(bik), FAltered.BankName(bik));
            QCOMPARE(installed.CorrAccount(bik), FAltered.CorrAccount(bik));
            QCOMPARE(installed.BikProblems(bik, Published), FAltered.BikProblems(bik, Published));
        }
        // On the business day itself the successor is shown without the age note.
        QCOMPARE(installed.CorrAccountProblems("044106888", "30101810600000000888", Published),
                 QStringList{"счет закрывается с 25.05.2023, преемник БИК 044525225"});
        // The same day again, and a later one, replace it.
        FReal.Install();
        // FReal replaced FAltered on the same day, so the revoked licence problem is gone.
        QCOMPARE(TBankDirectory::Installed().BikProblems("044525225", Published), QStringList{});
        TBankDirectory::FromBytes(
            RealDirectoryWith(R"(BusinessDay="2023-05-18")", R"(BusinessDay="2023-05-19")"))
            .Install();
        QCOMPARE(TBankDirectory::Installed().BusinessDay(), QDate(2023, 5, 19));
    }

    void EmptyIsNotInstalled()
    {
        const QString message = MessageOf([] { TBankDirectory().Install(); });
        // Refused before anything is written: no file exists afterwards.
        QVERIFY2(message.startsWith(QStringLiteral("Справочник БИК пуст")), qPrintable(message));
        QVERIFY(!QFileInfo::exists(TBankDirectory::InstalledPath()));
    }

    void BrokenKeptFileIsSetAside_data()
    {
        QTest::addColumn<int>("cut"); // bytes of the kept file left; -1: junk instead
        QTest::newRow("junk") << -1;
        QTest::newRow("cut in its header") << 10;
        QTest::newRow("cut in its entries") << 100000;
    }

    void BrokenKeptFileIsSetAside()
    {
        QFETCH(int, cut);
        FReal.Install();
        const QString path = TBankDirectory::InstalledPath();
        const QByteArray kept = ReadAll(path);
        const QByteArray broken = cut < 0 ? QByteArray("not a directory") : kept.left(cut);
        WriteAll(path, broken);
        // Installed warns about the unreadable file. ignoreMessage keeps the warning out of the
        // output and fails the test if no such warning comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Справочник БИК .* не читается")));
        QVERIFY(TBankDirectory::Installed().IsEmpty());
        QVERIFY(!QFileInfo::exists(path));
        const QStringList files = InstalledFolder();
        // The set-aside copy and the lock. By name, bik-directory.dat.corrupt-… sorts before
        // bik-directory.dat.lock, so the copy is at index 0.
        QCOMPARE(files.size(), 2);
        const QString aside = QFileInfo(path).absolutePath() + QLatin1Char('/') + files.at(0);
        QVERIFY2(files.at(0).startsWith(QStringLiteral("bik-directory.dat.corrupt-")),
                 qPrintable(files.at(0)));
        // The copy holds the broken bytes exactly as they were written.
        QCOMPARE(ReadAll(aside), broken);
        // A new install goes in beside it.
        FReal.Install();
        QCOMPARE(TBankDirectory::Installed().Count(), 1627);
    }

    void FailedInstallLeavesTheOldOne()
    {
        FReal.Install();
        const QByteArray before = ReadAll(TBankDirectory::InstalledPath());
        // A later business day, so a successful write would replace the kept file. The 64 KB limit
        // makes it fail, since the file runs past 100000 bytes, as BrokenKeptFileIsSetAside's cut
        // within its entries shows.
        InstallWithFileSizeLimit(TBankDirectory::FromBytes(RealDirectoryWith(R"(BusinessDay="2023-05-18")",
                                                                             R"(BusinessDay="2023-05-19")")),
                                 64 * 1024);
        QCOMPARE(ReadAll(TBankDirectory::InstalledPath()), before);
        // No partial file is left beside the kept one.
        QCOMPARE(InstalledFolder(), QStringList({"bik-directory.dat", "bik-directory.dat.lock"}));
        QCOMPARE(TBankDirectory::Installed().BusinessDay(), Published);
    }

    void CopiesShareTheirData()
    {
        const TBankDirectory copy = FReal;
        // The same address from both: copying the directory does not copy its entries.
        QCOMPARE(copy.Find("044525225"), FReal.Find("044525225"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestBankDirectory)
#include "tst_tbankdirectory.moc"
