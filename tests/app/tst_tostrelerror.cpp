/*
 * Checks TOstrelError, which composes an error record into one text, shows it in an error box and
 * adds it as a line to a log file in code page 1251. Most cases use a log path inside one shared
 * temporary folder, and init removes that log before each case. The bytes are read back with
 * ReadAll and TCodePage. TScriptedDialogs records every message box, so a case can count them: one
 * for each Message call, and a second one when the log cannot be written. LogFileNameFor is
 * checked on a separate temporary tree, with HOME and XDG_STATE_HOME rewritten and then put back.
 */
#include "app/Tostrelerror.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testfiles.h"

#include <QtTest>

namespace {

// The error that every case reports. ComposeText turns it into "Ошибка (TFormVexilo::FormClose)!
// Сообщите автору программы!": the third field, then the first two fields in parentheses joined by
// "::" and followed by "!", then the fourth field.
const TOstrelErrorStruct CloseFailure = {QStringLiteral("TFormVexilo"), QStringLiteral("FormClose"),
                                         QStringLiteral("Ошибка"),
                                         QStringLiteral("Сообщите автору программы!")};

// Puts a folder's permissions back however the test ends, so that it can be removed.
class TPermissionsGuard
{
public:
    // Reads the permissions at construction, before the case changes them, so that the destructor
    // can put back exactly those.
    explicit TPermissionsGuard(const QString &path) : FPath(path), FPermissions(QFile::permissions(path)) {}
    ~TPermissionsGuard()
    {
        // The "gone" row never creates its folder, so there may be nothing to restore.
        if (QFileInfo::exists(FPath))
            QFile::setPermissions(FPath, FPermissions);
    }
    // Copying is deleted so that only one destructor restores the permissions.
    TPermissionsGuard(const TPermissionsGuard &) = delete;
    TPermissionsGuard &operator=(const TPermissionsGuard &) = delete;

private:
    QString FPath;
    QFileDevice::Permissions FPermissions;
};

} // namespace

class TestOstrelError : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and the cases share it, which is why init removes the log
    // before each case.
    QTemporaryDir FDir;
    QString LogPath() const { return FDir.filePath(QStringLiteral("Errors.log")); }

private slots:
    // Reloading the Russian locale before every case also undoes the separator that LogLineFormat
    // sets. The other cases therefore see a comma, so version 1.61 is logged as "1,61".
    void init()
    {
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        // Removed so that a case expecting a new log does not find the lines left by an earlier
        // case.
        QFile::remove(LogPath());
    }

    // Worked example: version 1.61 with separator ',' gives "(1,61|0)", and with '.' it gives
    // "(1.61|0)". The rest of the line is the same in both rows.
    void LogLineFormat_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("line");
        QTest::newRow("comma") << ","
                               << "05.03.2002 | 14:07:09 : Ошибка (TFormVexilo::FormClose)! Сообщите автору "
                                  "программы! (1,61|0)\n";
        QTest::newRow("point") << "."
                               << "05.03.2002 | 14:07:09 : Ошибка (TFormVexilo::FormClose)! Сообщите автору "
                                  "программы! (1.61|0)\n";
    }

    void LogLineFormat()
    {
        QFETCH(QString, separator);
        QFETCH(QString, line);
        // Only the first character of the row's text is used as the separator.
        TRegionalSettings::Instance().SetDecimalSeparator(separator.at(0));
        // The third constructor argument is the number logged after the bar.
        const TOstrelError log(LogPath(), 1.61, 0);
        // LogLine takes the timestamp as an argument, so the expected line can be exact. Message
        // stamps the current time, which is why the other cases check only the shape of the line.
        QCOMPARE(log.LogLine(TOstrelError::ComposeText(CloseFailure),
                             QDateTime(QDate(2002, 3, 5), QTime(14, 7, 9))),
                 line);
    }

    void FirstErrorCreatesTheLogAndLaterOnesAppend()
    {
        TScriptedDialogs dialogs;
        TOstrelError log(LogPath(), 1.61, 0);
        for (int i = 0; i < 3; ++i)
            log.Message(CloseFailure);

        const QByteArray bytes = ReadAll(LogPath());
        // Three calls give three lines, each ended by a bare "\n" with no "\r".
        QCOMPARE(bytes.count('\n'), 3);
        QCOMPARE(bytes.count('\r'), 0);
        // The comparison is on encoded bytes, because the file holds code page 1251 and not UTF-8.
        QVERIFY(bytes.endsWith(TCodePage::Encode(
            QStringLiteral(" : Ошибка (TFormVexilo::FormClose)! Сообщите автору программы! (1,61|0)\n"))));
        const QStringList lines = TCodePage::Decode(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Date and time follow the clock, so each line is matched by its shape: two-digit day and
        // month, four-digit year, and the time with seconds.
        const QRegularExpression shape(QStringLiteral(
            R"(^\d\d\.\d\d\.\d{4} \| \d\d:\d\d:\d\d : Ошибка \(TFormVexilo::FormClose\)! Сообщите автору программы! \(1,61\|0\)$)"));
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));

        // There is one box per call. The first box is checked for the composed text, the caption
        // "Ошибка!", the error icon and a single Ok button.
        const auto boxes = dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0].Text,
                 QStringLiteral("Ошибка (TFormVexilo::FormClose)! Сообщите автору программы!"));
        QCOMPARE(boxes[0].Caption, QStringLiteral("Ошибка!"));
        QCOMPARE(boxes[0].Icon, TMsgIcon::Error);
        QCOMPARE(boxes[0].Buttons, TMsgButtons(TMsgButton::Ok));
    }

    void ExistingLogIsKept()
    {
        {
            // An ASCII line, so the prefix check below does not depend on the encoding.
            QFile file(LogPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier line\n");
        }
        TScriptedDialogs dialogs;
        TOstrelError(LogPath(), 1.61, 0).Message(CloseFailure);
        const QByteArray bytes = ReadAll(LogPath());
        QVERIFY(bytes.startsWith("earlier line\n"));
        // One earlier line plus one new line gives two newlines: the log is added to, not
        // rewritten.
        QCOMPARE(bytes.count('\n'), 2);
    }

    void UnwritableLogShowsTheSecondBox_data()
    {
        // Two ways the log can be unwritable: the file exists but is read-only, or a regular file
        // stands where the log's folder would have to be made.
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("read-only log") << true;
        QTest::newRow("a file where its folder should be") << false;
    }

    void UnwritableLogShowsTheSecondBox()
    {
        QFETCH(bool, readOnlyFile);
        // Written in both rows, but only the second row uses "blocked" as the log's folder.
        WriteAll(FDir.filePath(QStringLiteral("blocked")), "not a folder\n");
        QString path = FDir.filePath(QStringLiteral("blocked/Errors.log"));
        if (readOnlyFile) {
            path = LogPath();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept\n");
            file.close();
            // Owner and group may only read, so opening the log for writing fails.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        TScriptedDialogs dialogs;
        TOstrelError(path, 1.61, 0).Message(CloseFailure);

        const auto boxes = dialogs.MessageBoxes();
        // The first box is the reported error. The second box comes from TOstrelError::Message
        // itself and tells that the log could not be written.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].Text, QStringLiteral("Ошибка (TOstrelError::Message)! Сообщите автору программы!"));
        QCOMPARE(boxes[1].Caption, QStringLiteral("Ошибка!"));
        QCOMPARE(boxes[1].Icon, TMsgIcon::Error);
        if (readOnlyFile) {
            // The read-only log keeps its content.
            QCOMPARE(ReadAll(path), QByteArray("kept\n"));
            // Gives write permission back to the owner, because the file stays in the folder
            // shared with later cases.
            QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            // A regular file cannot hold a folder, so no log appears under it.
            QVERIFY(!QFile::exists(path));
        }
    }

    // The state folder of a first failure is made, all the way down.
    void MissingFolderOfTheLogIsMade()
    {
        TScriptedDialogs dialogs;
        // Three levels of folders that do not exist yet.
        const QString path = FDir.filePath(QStringLiteral("state/deeper/Vexilo/Errors.log"));
        TOstrelError(path, 1.61, 0).Message(CloseFailure);
        QCOMPARE(ReadAll(path).count('\n'), 1);
        // A single box shows that the folders were made and the line written without a second
        // error.
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
    }

    // Worked example: "@/state" becomes "<root>/state", so a usr/bin the user may not write logs
    // under "<root>/state" in the program's own subfolder. An empty or relative XDG_STATE_HOME
    // falls back to HOME/.local/state.
    void LogBesideTheProgramOrInTheStateFolder_data()
    {
        QTest::addColumn<QString>("program");      // the program's folder, under the test's folder
        QTest::addColumn<bool>("writable");        // the folder's owner may write it
        QTest::addColumn<bool>("installed");       // the folder is the bin/ of an installed program
        QTest::addColumn<QByteArray>("stateHome"); // XDG_STATE_HOME; "-" unset
        QTest::addColumn<QString>("log");          // under the test's folder
        QTest::newRow("a build, run from its folder")
            << "build" << true << false << QByteArray("-") << "build/Errors.log";
        QTest::newRow("a folder the user may not write")
            << "usr/bin" << false << false << QByteArray("@/state") << "state/Vexilo/Errors.log";
        QTest::newRow("installed, even where the user may write")
            << "usr/bin" << true << true << QByteArray("@/state") << "state/Vexilo/Errors.log";
        QTest::newRow("state folder by default")
            << "usr/bin" << false << false << QByteArray("-") << "home/.local/state/Vexilo/Errors.log";
        QTest::newRow("empty state folder counts as unset")
            << "usr/bin" << false << false << QByteArray("") << "home/.local/state/Vexilo/Errors.log";
        QTest::newRow("relative state folder is ignored")
            << "usr/bin" << false << false << QByteArray("state") << "home/.local/state/Vexilo/Errors.log";
        QTest::newRow("a folder that is not there")
            << "gone" << false << false << QByteArray("@/state") << "state/Vexilo/Errors.log";
    }

    void LogBesideTheProgramOrInTheStateFolder()
    {
        QFETCH(QString, program);
        QFETCH(bool, writable);
        QFETCH(bool, installed);
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, log);
        // Each row gets its own temporary root, so the HOME and state folders it creates stay
        // apart from the shared log folder.
        QTemporaryDir root;
        const QString folder = root.filePath(program);
        // The "gone" row leaves the program's folder uncreated.
        if (program != QLatin1String("gone"))
            QVERIFY(QDir().mkpath(folder));
        if (installed) {
            // A desktop entry under usr/share, next to usr/bin, marks the folder as the bin/ of an
            // installed program.
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/applications"))));
            WriteAll(root.filePath(QStringLiteral("usr/share/applications/org.example.Vexilo.desktop")),
                     "[Desktop Entry]\n");
        }
        // Created before the permissions change, so it records the writable state and restores it
        // before root is removed.
        TPermissionsGuard guard(folder);
        // The owner may read and enter the folder but not write to it.
        if (!writable && QFileInfo::exists(folder))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray home = qgetenv("HOME");
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        // Puts both variables back whenever the function returns, including an early return from a
        // failed QVERIFY or QCOMPARE.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_STATE_HOME", state);
        });
        // HOME points into root, so the default state folder ends up under root/home.
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        // "-" unsets the variable, and any other value has "@" replaced by the root path.
        if (stateHome == "-")
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", QByteArray(stateHome).replace('@', root.path().toUtf8()));

        // The result is compared as a whole path under root.
        QCOMPARE(TOstrelError::LogFileNameFor(folder), root.filePath(log));
    }

    // Whatever the text holds, the log gets a line in code page 1251.
    void TextOutsideTheCodePageIsStillLogged()
    {
        TScriptedDialogs dialogs;
        TOstrelErrorStruct error = CloseFailure;
        // A character outside code page 1251 cannot be encoded. The log shows it as "?" and writes
        // the rest of the line as usual.
        error.Text = QStringLiteral("Сбой \u4e00");
        TOstrelError(LogPath(), 1.61, 0).Message(error);
        QVERIFY(ReadAll(LogPath()).contains(
            TCodePage::Encode(QStringLiteral("Сбой ? (TFormVexilo::FormClose)"))));
        // A single box: the character that cannot be encoded does not make the write fail.
        QCOMPARE(dialogs.MessageBoxes().size(), 1);
    }
};

// Builds a main that runs every private slot, calling init before each case and feeding each case
// from its _data slot.
QTEST_MAIN(TestOstrelError)
#include "tst_tostrelerror.moc"
