// The directory of BIKs in the window: leaving a BIK fills its bank's empty fields and points out the
// others, the fill command overwrites and Undo puts back exactly what it replaced, the switch of the checks,
// F9 with the directory's problems, and Опции → Справочник БИК: a file or the address of the settings through
// the scripted dialogs, a refused one leaving the directory in use as it was.
#include "app/Blank_main.h"
#include "directory/Tbankdirectory.h"
#include "directory/Tbankdirectorydownload.h"
#include "document/Tfields.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Tcheckoptions.h"
#include "settings/Tdirectoryoptions.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Windowstart.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Blank_main.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString DirectoryFile = QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml");
const QString Sberbank = QStringLiteral("ПАО Сбербанк г Москва");
const QString SberbankAccount = QStringLiteral("30101810400000000225");
const QString DirectoryCaption = QStringLiteral("Vexilo - Справочник БИК");
const QString Loaded = QStringLiteral("Справочник БИК от 18.05.2023 загружен: 1627 участников.");

struct TStart : TWindowStart
{
    // Puts the text into a field, then leaves it for the payer's name, as a user does.
    void TypeAndLeave(QLineEdit *field, const QString &text)
    {
        field->setFocus(Qt::MouseFocusReason);
        field->setText(text);
        Form().Edit8->setFocus(Qt::TabFocusReason);
    }
    void Fill(const std::array<QString, 24> &texts)
    {
        TBlankFields fields(Window->FieldControls());
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            fields.SetFieldText(i, texts.at(i));
    }
    QString Status() const { return Form().StatusBar1->currentMessage(); }
    QStringList BankTexts() const
    {
        return {Form().Edit10->text(), Form().Edit11->text(), Form().Edit13->text(), Form().Edit14->text()};
    }
};

// A server on the loopback address that gives body to every request, once.
class TOneFileServer : public QTcpServer
{
public:
    explicit TOneFileServer(const QByteArray &body) : FBody(body)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                FRequest += socket->readAll();
                if (!FRequest.contains("\r\n\r\n"))
                    return;
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                    QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" + FBody);
                socket->disconnectFromHost();
            });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/ed807.xml").arg(serverPort()); }

private:
    QByteArray FBody;
    QByteArray FRequest;
};

} // namespace

class TestBlankMainDirectory : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TBankDirectory FDirectory;

    QString DataHome() const { return FDir.filePath(QStringLiteral("data")); }
    // The directory in use, as bytes: what a refused import must leave as it was.
    static QByteArray Kept()
    {
        return QFile::exists(TBankDirectory::InstalledPath()) ? ReadAll(TBankDirectory::InstalledPath())
                                                              : QByteArray();
    }
    void Install() { QVERIFY_THROWS_NO_EXCEPTION(FDirectory.Install()); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // The directory is kept in the user's data folder: this run's own.
        qputenv("XDG_DATA_HOME", DataHome().toUtf8());
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
        FDirectory = TBankDirectory::FromFile(DirectoryFile);
        QCOMPARE(FDirectory.BankName(QStringLiteral("044525225")), Sberbank);
        QVERIFY(TBankDirectory::InstalledPath().startsWith(DataHome()));
    }
    void init()
    {
        QFile::remove(TRegistry::StoreFileName());
        QDir(DataHome()).removeRecursively();
        SeedLaterStart();
    }

    // Leaving a BIK in the directory fills its bank's name and correspondent account into the empty
    // fields, as typing would (the counters follow); the other bank's fields are not touched.
    void lookupFillsEmptyFields_data()
    {
        QTest::addColumn<QString>("bikField");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("accountField");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("counter");
        QTest::newRow("payee, Sberbank") << "Edit12"
                                         << "044525225"
                                         << "Edit13"
                                         << "Edit14"
                                         << "Label_Schet3";
        QTest::newRow("payer, Alfa-Bank") << "Edit9"
                                          << "044525593"
                                          << "Edit10"
                                          << "Edit11"
                                          << "Label_Schet2";
        QTest::newRow("payee, a treasury office") << "Edit12"
                                                  << "004525988"
                                                  << "Edit13"
                                                  << "Edit14"
                                                  << "Label_Schet3";
    }
    void lookupFillsEmptyFields()
    {
        QFETCH(QString, bikField);
        QFETCH(QString, bik);
        QFETCH(QString, accountField);
        QFETCH(QString, nameField);
        QFETCH(QString, counter);
        Install();
        TStart start;
        QVERIFY(start.Show());
        const QStringList before = start.BankTexts();
        auto *account = start.Window->findChild<QLineEdit *>(accountField);
        auto *name = start.Window->findChild<QLineEdit *>(nameField);
        start.TypeAndLeave(start.Window->findChild<QLineEdit *>(bikField), bik);
        QVERIFY(!FDirectory.BankName(bik).isEmpty() && !FDirectory.CorrAccount(bik).isEmpty());
        QCOMPARE(name->text(), FDirectory.BankName(bik));
        QCOMPARE(account->text(), FDirectory.CorrAccount(bik));
        if (bik == QLatin1String("044525225"))
            QCOMPARE(QStringList({name->text(), account->text()}), QStringList({Sberbank, SberbankAccount}));
        QCOMPARE(start.Window->findChild<QLabel *>(counter)->text(), QStringLiteral("20"));
        int untouched = 0;
        for (int i = 0; i < before.size(); ++i)
            untouched += start.BankTexts().at(i) == before.at(i) ? 1 : 0;
        QCOMPARE(untouched, 2);
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        QVERIFY2(start.Status().contains(QStringLiteral("заполнено из справочника БИК от 18.05.2023")),
                 qPrintable(start.Status()));
    }

    // A field that holds something else is never overwritten: the status bar names it, the directory's
    // text and the command that would fill it. A name that differs only in case and blanks is the same.
    void otherTextIsKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("pointedOut");
        QTest::newRow("name")
            << "АО Банк Образец"
            << ""
            << QStringList{"Банк получателя: в справочнике БИК «ПАО Сбербанк г Москва», в поле другое."};
        QTest::newRow("account")
            << ""
            << "30101810200000000593"
            << QStringList{"Сч. № банка получателя: в справочнике БИК 30101810400000000225, в поле другое."};
        QTest::newRow("both")
            << "АО Банк Образец"
            << "30101810200000000593"
            << QStringList{"Банк получателя: в справочнике БИК «ПАО Сбербанк г Москва», в поле другое.",
                           "Сч. № банка получателя: в справочнике БИК 30101810400000000225, в поле другое."};
        QTest::newRow("the same name in other letters") << "пао  СБЕРБАНК г Москва"
                                                        << "" << QStringList();
    }
    void otherTextIsKept()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QStringList, pointedOut);
        Install();
        TStart start;
        QVERIFY(start.Show());
        start.Form().Edit14->setText(name);
        start.Form().Edit13->setText(account);
        start.TypeAndLeave(start.Form().Edit12, QStringLiteral("044525225"));
        QCOMPARE(start.Form().Edit14->text(), name.isEmpty() ? Sberbank : name);
        QCOMPARE(start.Form().Edit13->text(), account.isEmpty() ? SberbankAccount : account);
        const QString status = start.Status();
        for (const QString &each : pointedOut)
            QVERIFY2(status.contains(each), qPrintable(status));
        QCOMPARE(status.endsWith(QStringLiteral("Файл → Заполнить реквизиты банка из справочника (Ctrl+B)")),
                 !pointedOut.isEmpty());
    }

    // The command writes both banks' details over what the fields hold; Undo gives back exactly the texts
    // it replaced, and leaves a field the user has typed into since.
    void fillCommandAndUndo()
    {
        Install();
        TStart start;
        QVERIFY(start.Show());
        const auto &form = start.Form();
        QVERIFY(!form.MenuItemUndoFillBank->isEnabled());
        form.Edit9->setText(QStringLiteral("044525593"));
        form.Edit10->setText(QStringLiteral("30101810400000000225"));
        form.Edit11->setText(QStringLiteral("Банк  "));
        form.Edit12->setText(QStringLiteral("044525225"));
        form.Edit14->setText(QStringLiteral("АО Банк Образец"));
        const QStringList typed = start.BankTexts();
        const QStringList directory{FDirectory.CorrAccount(QStringLiteral("044525593")),
                                    FDirectory.BankName(QStringLiteral("044525593")), SberbankAccount,
                                    Sberbank};

        // The shortcut works from inside a field.
        form.Edit8->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.Edit8, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(start.BankTexts(), directory);
        QVERIFY(form.MenuItemUndoFillBank->isEnabled());
        QVERIFY2(start.Status().endsWith(QStringLiteral("Отменить: Ctrl+Shift+B.")),
                 qPrintable(start.Status()));
        form.MenuItemUndoFillBank->trigger();
        QCOMPARE(start.BankTexts(), typed);
        QVERIFY(!form.MenuItemUndoFillBank->isEnabled());

        form.MenuItemFillBank->trigger();
        QCOMPARE(start.BankTexts(), directory);
        form.Edit11->setText(QStringLiteral("Мой банк"));
        QTest::keyClick(form.Edit8, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(start.BankTexts(),
                 QStringList({typed.at(0), QStringLiteral("Мой банк"), typed.at(2), typed.at(3)}));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());

        // A bank whose BIK is not in the directory keeps its fields; so does the one that is as it says.
        form.Edit12->setText(QStringLiteral("049805746"));
        const QStringList kept = start.BankTexts();
        form.MenuItemFillBank->trigger();
        QCOMPARE(start.BankTexts().mid(2), kept.mid(2));
        QCOMPARE(start.BankTexts().mid(0, 2), directory.mid(0, 2));
        const QStringList filled = start.BankTexts();
        form.MenuItemFillBank->trigger();
        QCOMPARE(start.BankTexts(), filled);
        form.MenuItemUndoFillBank->trigger();
        QCOMPARE(start.BankTexts(), kept);

        // A fill is undone in its own order only: a new one starts without it.
        form.MenuItemFillBank->trigger();
        QVERIFY(form.MenuItemUndoFillBank->isEnabled());
        form.New1->trigger();
        QVERIFY(!form.MenuItemUndoFillBank->isEnabled());
    }

    // With no directory loaded the window is as it always was: nothing is filled, nothing is looked up.
    void noDirectory()
    {
        TStart start;
        QVERIFY(start.Show());
        QCOMPARE(start.Form().MenuItemDirectoryState->text(), QStringLiteral("Справочник не загружен"));
        QVERIFY(!start.Form().MenuItemDirectoryState->isEnabled());
        start.TypeAndLeave(start.Form().Edit12, QStringLiteral("044525225"));
        QCOMPARE(start.BankTexts(), QStringList({"", "", "", ""}));
        start.Form().Edit14->setText(QStringLiteral("Банк"));
        start.Form().MenuItemFillBank->trigger();
        QCOMPARE(start.BankTexts(), QStringList({"", "", "", "Банк"}));
        QVERIFY(!start.Form().MenuItemUndoFillBank->isEnabled());
        QVERIFY2(start.Status().startsWith(QStringLiteral("Справочник БИК не загружен")),
                 qPrintable(start.Status()));
        start.TypeAndLeave(start.Form().Edit12, QStringLiteral("049805746"));
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
    }

    // F9 and leaving a BIK name what the directory says; the switch "Справочник БИК" stops it at once and is
    // kept under the Checks key.
    void checksAndTheirSwitch()
    {
        Install();
        std::array<QString, 24> order = SampleTaxOrder();
        order[8] = QStringLiteral("044106888");
        order[9] = QStringLiteral("30101810600000000888");
        order[10].clear();
        order[11] = QStringLiteral("049805746");
        {
            TStart start;
            QVERIFY(start.Show());
            QVERIFY(start.Form().MenuItemBankCheckDirectory->isChecked());
            start.Fill(order);
            start.Dialogs.Clear();
            QTest::keyClick(start.Window.get(), Qt::Key_F9);
            QString text = start.Dialogs.MessageBoxes().value(0).Text;
            QVERIFY2(text.contains(QStringLiteral("\nБИК банка получателя: нет в справочнике")),
                     qPrintable(text));
            QVERIFY2(text.contains(QRegularExpression(
                         QStringLiteral("\nСч. № банка плательщика: [^\n]*25\\.05\\.2023"))),
                     qPrintable(text));

            start.Dialogs.Clear();
            start.TypeAndLeave(start.Form().Edit12, QStringLiteral("049805746"));
            QVERIFY(!start.Dialogs.MessageBoxes().isEmpty());
            QVERIFY(start.Dialogs.MessageBoxes().first().Text.startsWith(
                QStringLiteral("БИК банка получателя: нет в справочнике")));

            start.Form().MenuItemBankCheckDirectory->trigger();
            start.Dialogs.Clear();
            QTest::keyClick(start.Window.get(), Qt::Key_F9);
            text = start.Dialogs.MessageBoxes().value(0).Text;
            QVERIFY2(!text.contains(QStringLiteral("справочник")) &&
                         !text.contains(QStringLiteral("25.05.2023")),
                     qPrintable(text));
        }
        TRegistry registry;
        QVERIFY(registry.OpenKey(TCheckOptions::ChecksKey(), false));
        QCOMPARE(registry.ReadInteger(QStringLiteral("Directory")), 0);
        QCOMPARE(registry.ReadInteger(QStringLiteral("INN")), 1);
        TStart again;
        QVERIFY(!again.Form().MenuItemBankCheckDirectory->isChecked());
    }

    // The single tax payment as the program ships it names its bank as the directory does: nothing for the
    // directory to say about the payee's bank, on leaving its BIK or in F9.
    void singleTaxPaymentAsTheDirectory()
    {
        Install();
        TStart start;
        QVERIFY(start.Show());
        start.Form().MenuItemNewEnp->trigger();
        QCOMPARE(start.Form().Edit12->text(), QStringLiteral("017003983"));
        const QStringList shipped = start.BankTexts();
        start.Dialogs.Clear();
        start.TypeAndLeave(start.Form().Edit12, start.Form().Edit12->text());
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        QCOMPARE(start.BankTexts(), shipped);
        QVERIFY2(!start.Status().contains(QStringLiteral("в поле другое")), qPrintable(start.Status()));
        QTest::keyClick(start.Window.get(), Qt::Key_F9);
        const QString text = start.Dialogs.MessageBoxes().value(0).Text;
        QVERIFY2(!text.isEmpty() && !text.contains(QStringLiteral("банка получателя:")) &&
                     !text.contains(QStringLiteral("Банк получателя:")),
                 qPrintable(text));
    }

    // Загрузить из файла: a good file is installed and used at once; a refused one is named with its
    // reason in an error box, and the directory in use stays as it was, to the byte.
    void loadFromFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("installedBefore");
        QTest::newRow("the published file") << "good" << false;
        QTest::newRow("the same day again") << "good" << true;
        QTest::newRow("junk, none before") << "junk" << false;
        QTest::newRow("junk") << "junk" << true;
        QTest::newRow("cut") << "cut" << true;
        QTest::newRow("older") << "older" << true;
        QTest::newRow("not there") << "missing" << true;
    }
    void loadFromFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, installedBefore);
        if (installedBefore)
            Install();
        QTemporaryDir files;
        const QByteArray published = ReadAll(DirectoryFile);
        QString path = DirectoryFile;
        if (kind != QLatin1String("good")) {
            path = files.filePath(QStringLiteral("ED807.xml"));
            if (kind == QLatin1String("junk"))
                WriteAll(path, QByteArray(5000, 'x'));
            else if (kind == QLatin1String("cut"))
                WriteAll(path, published.left(published.size() / 2));
            else if (kind == QLatin1String("older"))
                WriteAll(path, QByteArray(published).replace("BusinessDay=\"2023-05-18\"",
                                                             "BusinessDay=\"2023-05-17\""));
        }
        const QByteArray kept = Kept();
        TStart start;
        QVERIFY(start.Show());
        const QString stateBefore = start.Form().MenuItemDirectoryState->text();
        QCOMPARE(stateBefore, installedBefore ? QStringLiteral("Справочник от 18.05.2023 (1627)")
                                              : QStringLiteral("Справочник не загружен"));
        start.Dialogs.Clear();
        start.Dialogs.AnswerOpen(path);
        start.Form().MenuItemDirectoryLoad->trigger();
        const QList<TDialogCall> opens = start.Dialogs.Calls(TDialogCall::TKind::OpenFile);
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens.first().Filter, QStringLiteral("Справочник БИК (*.zip *.xml);;All files (*)"));
        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().Caption, DirectoryCaption);
        if (kind == QLatin1String("good")) {
            QCOMPARE(boxes.first().Text, Loaded);
            QCOMPARE(boxes.first().Icon, TMsgIcon::Information);
            QCOMPARE(start.Status(), Loaded);
            QCOMPARE(start.Form().MenuItemDirectoryState->text(),
                     QStringLiteral("Справочник от 18.05.2023 (1627)"));
            QCOMPARE(TBankDirectory::Installed().Count(), 1627);
            // The window uses it without a restart.
            start.TypeAndLeave(start.Form().Edit12, QStringLiteral("044525225"));
            QCOMPARE(start.Form().Edit14->text(), Sberbank);
            return;
        }
        QCOMPARE(boxes.first().Icon, TMsgIcon::Error);
        const QStringList lines = boxes.first().Text.split(QStringLiteral("\n\n"));
        QVERIFY2(lines.size() == 3 && lines.at(0) == QDir::toNativeSeparators(path) && !lines.at(1).isEmpty(),
                 qPrintable(boxes.first().Text));
        QCOMPARE(lines.at(2), installedBefore
                                  ? QStringLiteral("В работе остается справочник БИК от 18.05.2023.")
                                  : QStringLiteral("Справочник БИК по-прежнему не загружен."));
        QCOMPARE(Kept(), kept);
        QCOMPARE(start.Form().MenuItemDirectoryState->text(), stateBefore);
        QCOMPARE(start.Window->Directory().Count(), installedBefore ? 1627 : 0);
    }

    void loadCancelled()
    {
        TStart start;
        start.Dialogs.AnswerOpen(std::nullopt);
        start.Form().MenuItemDirectoryLoad->trigger();
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
        QVERIFY(!QFile::exists(TBankDirectory::InstalledPath()));
    }

    // Обновить из Интернета fetches from the address of the settings, with a progress box: here a server on
    // the loopback address, and a port where nothing listens. The download's own cases are its unit's.
    void updateFromInternet_data()
    {
        QTest::addColumn<bool>("serve");
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("served") << true << 0;
        QTest::newRow("nobody listens") << false << 0;
        QTest::newRow("cancelled") << true << 1;
    }
    void updateFromInternet()
    {
        QFETCH(bool, serve);
        QFETCH(int, cancelAt);
        TOneFileServer server(ReadAll(DirectoryFile));
        QString address = QStringLiteral("http://127.0.0.1:1/ed807.xml");
        if (serve) {
            QVERIFY(server.listen(QHostAddress::LocalHost));
            address = server.Address();
        }
        {
            TDirectoryOptions options(TDirectoryOptions::DirectoryKey());
            options.Address = address;
            QVERIFY(options.Save());
        }
        TStart start;
        QVERIFY(start.Show());
        if (cancelAt > 0)
            start.Dialogs.CancelProgressAt(cancelAt);
        start.Form().MenuItemDirectoryUpdate->trigger();
        const QList<TDialogCall> progress = start.Dialogs.Calls(TDialogCall::TKind::Progress);
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.first().Caption, DirectoryCaption);
        QVERIFY(progress.first().Text.contains(address));
        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        if (cancelAt > 0) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().Icon, serve ? TMsgIcon::Information : TMsgIcon::Error);
            QVERIFY2(serve ? boxes.first().Text == Loaded : boxes.first().Text.startsWith(address),
                     qPrintable(boxes.first().Text));
        }
        QCOMPARE(TBankDirectory::Installed().Count(), serve && cancelAt == 0 ? 1627 : 0);
        QCOMPARE(start.Window->Directory().Count(), serve && cancelAt == 0 ? 1627 : 0);
    }

    // The settings keep their own copy of the default address, below the directory's layer: the two agree.
    void defaultAddressesAgree()
    {
        QCOMPARE(TDirectoryOptions::DefaultAddress(), TBankDirectoryDownload::DefaultAddress());
        QCOMPARE(TDirectoryOptions(TDirectoryOptions::DirectoryKey()).Address,
                 TBankDirectoryDownload::DefaultAddress());
    }
};

VEXILO_WINDOW_TEST_MAIN(TestBlankMainDirectory)
#include "tst_blank_main_directory.moc"
