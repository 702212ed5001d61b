/*
 * Checks the print font menu command end to end. A scripted font dialog answers the command, and
 * the tests read back both the window's PrintFont and the values written under
 * TRegistryFont::PrintFontKey. init deletes the store file before each test, so every test begins
 * as a first start. Start rebuilds the window to stand for the next launch, which must load what
 * the previous one stored. Stored reads the key through its own TRegistry, apart from the window.
 */
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tfontmap.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "settings/Tregistryfont.h"
#include "ui_Blank_main.h"

#include <QtTest>

// The print font command as the user meets it: the dialog opens on the current print font and its colour,
// a choice is stored at once under the print font key, a cancelled dialog changes nothing, and the next start
// prints in what was stored.
class TestPrintFontCommand : public QObject
{
    Q_OBJECT

private:
    // Config home for the whole run, so the store and the error log never touch the user's own.
    QTemporaryDir FHome;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TFormVexilo> FWindow;

    // Stands for quitting and starting the program again.
    void Start()
    {
        // The old window is destroyed before the new one is built, so whatever it wrote is in
        // place when the new window reads it during construction.
        FWindow.reset();
        FWindow = std::make_unique<TFormVexilo>();
        ErrorLog->LogFileName = FHome.filePath(QStringLiteral("Errors.log"));
        // Forgets the dialog calls of earlier windows, so call counts after a restart start from
        // zero.
        FDialogs->Clear();
    }

    // Returns an empty map when the key is missing, so every value then reads as a null QVariant,
    // giving 0 or an empty name.
    static QVariantMap Stored()
    {
        TRegistry registry;
        QVariantMap values;
        // false opens without creating, so reading never makes the key appear.
        if (!registry.OpenKey(TRegistryFont::PrintFontKey(), false))
            return values;
        for (const char *name : {"Color", "Bold", "Italic", "Underline", "StrikeOut", "Size"})
            values[QLatin1String(name)] = registry.ReadInteger(QLatin1String(name));
        values[QStringLiteral("Name")] = registry.ReadString(QStringLiteral("Name"));
        return values;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        TApplication::SetTitle(QStringLiteral("Vexilo"));
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void init()
    {
        // No store at all, so the window built next behaves as on a first start.
        QFile::remove(TRegistry::StoreFileName());
        FDialogs = std::make_unique<TScriptedDialogs>();
        Start();
    }

    void cleanup()
    {
        FWindow.reset();
        FDialogs.reset();
    }

    void FirstStartStoresTheDefaultFont()
    {
        const QVariantMap stored = Stored();
        // The colour comes back as a signed 32-bit integer, so a value with its top bit set reads
        // as negative. qint32 on the expected side sign-extends in the same way.
        QCOMPARE(stored.value(QStringLiteral("Color")).toLongLong(), qint64(qint32(0x80000008)));
        for (const char *style : {"Bold", "Italic", "Underline", "StrikeOut"})
            QCOMPARE(stored.value(QLatin1String(style)).toInt(), 0);
        QCOMPARE(stored.value(QStringLiteral("Size")).toInt(), 11);
        QCOMPARE(stored.value(QStringLiteral("Name")).toString(), QStringLiteral("Arial"));
        QCOMPARE(FWindow->PrintFont->Font.family(), QStringLiteral("Arial"));
        QCOMPARE(FWindow->PrintFont->Font.pointSize(), 11);
        QCOMPARE(FWindow->PrintFont->Charset, 204);
    }

    void ChoiceIsStoredAndLoadedAtTheNextStart_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<qint64>("color");
        // The stored colour has red in the lowest byte and blue in the third: (255,0,0) gives 255,
        // (0,0,128) gives 0x800000, and (128,128,0) gives 0x008080.
        QTest::newRow("pure red") << QColor(255, 0, 0) << qint64(255);
        QTest::newRow("navy") << QColor(0, 0, 128) << qint64(0x800000);
        QTest::newRow("olive") << QColor(128, 128, 0) << qint64(0x008080);
        // The colour left as the dialog showed it keeps the system's window-text colour.
        QTest::newRow("colour unchanged") << QColor() << qint64(qint32(0x80000008));
    }

    void ChoiceIsStoredAndLoadedAtTheNextStart()
    {
        QFETCH(QColor, picked);
        QFETCH(qint64, color);
        QFont chosen(QStringLiteral("Times New Roman"));
        chosen.setPointSize(12);
        chosen.setBold(true);
        // In the "colour unchanged" row the answer carries an invalid QColor.
        FDialogs->AnswerFont(chosen, picked);
        FWindow->Form().MenuItemFontPrint->trigger();

        const QList<TDialogCall> calls = FDialogs->Calls(TDialogCall::TKind::Font);
        QCOMPARE(calls.size(), 1);
        // The dialog shows the face the order is drawn in.
        QCOMPARE(calls.first().Font.family(), TFontMap::MapFamily(QStringLiteral("Arial")));
        QCOMPARE(calls.first().Font.pointSize(), 11);
        // The stored default colour reaches the dialog as black.
        QCOMPARE(calls.first().Color, QColor(Qt::black));

        const QVariantMap stored = Stored();
        QCOMPARE(stored.value(QStringLiteral("Color")).toLongLong(), color);
        QCOMPARE(stored.value(QStringLiteral("Bold")).toInt(), 1);
        QCOMPARE(stored.value(QStringLiteral("Italic")).toInt(), 0);
        QCOMPARE(stored.value(QStringLiteral("Size")).toInt(), 12);
        QCOMPARE(stored.value(QStringLiteral("Name")).toString(), QStringLiteral("Times New Roman"));

        // Next start: the values just stored must come back in the window's font and colour.
        Start();
        QCOMPARE(FWindow->PrintFont->Font.family(), QStringLiteral("Times New Roman"));
        QCOMPARE(FWindow->PrintFont->Font.pointSize(), 12);
        QVERIFY(FWindow->PrintFont->Font.bold());
        // Cast through qint32 so that the unsigned Color compares equal to the sign-extended
        // stored number.
        QCOMPARE(qint64(qint32(FWindow->PrintFont->Color)), color);
        QCOMPARE(FWindow->PrintFont->Charset, 204);

        // The dialog opens on the stored font and its colour.
        FWindow->Form().MenuItemFontPrint->trigger();
        const TDialogCall reopened = FDialogs->Calls(TDialogCall::TKind::Font).last();
        QCOMPARE(reopened.Font.family(), QStringLiteral("Times New Roman"));
        // An invalid pick kept the default colour, which the dialog again shows as black.
        QCOMPARE(reopened.Color, picked.isValid() ? picked : QColor(Qt::black));
    }

    // OK on the font as the dialog showed it keeps the stored face's own name, not the face drawn for it.
    void UnchangedChoiceKeepsTheStoredFace()
    {
        // Answers with the very font the dialog was opened on, whatever face that is.
        FDialogs->OnCall = [this](const TDialogCall &call) {
            if (call.Kind == TDialogCall::TKind::Font)
                FDialogs->AnswerFont(call.Font);
        };
        FWindow->Form().MenuItemFontPrint->trigger();
        // Cleared so that this answer does not reach later dialog calls.
        FDialogs->OnCall = nullptr;
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Font).size(), 1);
        // The family stays Arial even though the dialog was handed the font as shown, not the
        // stored name.
        QCOMPARE(FWindow->PrintFont->Font.family(), QStringLiteral("Arial"));
        QCOMPARE(Stored().value(QStringLiteral("Name")).toString(), QStringLiteral("Arial"));
        QCOMPARE(FWindow->PrintFont->Color, quint32(0x80000008));
    }

    void CancelChangesNothing()
    {
        // The store's bytes before the command, or empty if the file cannot be opened. The first
        // start has already written the default font, so the file is there.
        const QByteArray before = [] {
            QFile store(TRegistry::StoreFileName());
            return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
        }();
        // nullopt makes the dialog come back cancelled.
        FDialogs->AnswerFont(std::nullopt);
        FWindow->Form().MenuItemFontPrint->trigger();
        QCOMPARE(FDialogs->Calls(TDialogCall::TKind::Font).size(), 1);
        QCOMPARE(FWindow->PrintFont->Font.family(), QStringLiteral("Arial"));
        QCOMPARE(FWindow->PrintFont->Color, quint32(0x80000008));
        QFile store(TRegistry::StoreFileName());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), before);
    }

    void MissingNameResetsFaceAndSizeOnly()
    {
        QFont chosen(QStringLiteral("Times New Roman"));
        chosen.setPointSize(14);
        chosen.setItalic(true);
        FDialogs->AnswerFont(chosen, QColor(255, 0, 0));
        FWindow->Form().MenuItemFontPrint->trigger();
        // The window is destroyed before the name is deleted, so nothing the window writes later
        // can put it back.
        FWindow.reset();
        {
            // Own scope, so this registry is closed before the next window opens the store.
            TRegistry registry;
            QVERIFY(registry.OpenKey(TRegistryFont::PrintFontKey(), false));
            QVERIFY(registry.DeleteValue(QStringLiteral("Name")));
        }
        // Only face and size fall back to Arial 11. Italic and red come from the store, and the
        // fallback values are written back to it.
        Start();
        QCOMPARE(FWindow->PrintFont->Font.family(), QStringLiteral("Arial"));
        QCOMPARE(FWindow->PrintFont->Font.pointSize(), 11);
        QVERIFY(FWindow->PrintFont->Font.italic());
        QCOMPARE(FWindow->PrintFont->Color, quint32(255));
        const QVariantMap stored = Stored();
        QCOMPARE(stored.value(QStringLiteral("Name")).toString(), QStringLiteral("Arial"));
        QCOMPARE(stored.value(QStringLiteral("Size")).toInt(), 11);
        QCOMPARE(stored.value(QStringLiteral("Italic")).toInt(), 1);
        // Red stays 255 in the low-byte layout.
        QCOMPARE(stored.value(QStringLiteral("Color")).toInt(), 255);
    }
};

QTEST_MAIN(TestPrintFontCommand)
#include "tst_blank_main_printfont.moc"
