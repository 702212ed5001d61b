/*
 * Fills the two banks' details on the blank from the BIK directory, in two ways. BikLeft writes
 * the directory's name and correspondent account only into empty fields and reports any field that
 * differs. FillAll overwrites both banks' fields and records each change as a TReplaced entry.
 * Undo puts back a Before text only where the field still holds its After text, and SetReplaced
 * keeps the undo action enabled exactly while a record remains. Each method reads and writes the
 * controls through a short-lived TBlankFields over FFieldControls and reports only through the
 * Status signal.
 */
#include "app/Tbankfiller.h"

#include "directory/Tbankdirectory.h"
#include "document/Tfields.h"
#include "document/Tordercheck.h"
#include "platform/Tquote.h"

#include <QAction>
#include <QMenu>

namespace {

// A bank's three fields: its BIK, correspondent account and name.
struct TBankFields
{
    int Bik;
    int CorrAccount;
    int Name;
};

// Field indexes of the two banks in the order Bik, CorrAccount, Name; BikLeft and FillAll find a
// bank by these indexes.
constexpr TBankFields Banks[] = {{8, 9, 10}, {11, 12, 13}};

// What the directory gives for a field of the bank of a BIK.
QString DirectoryText(const TBankDirectory &directory, const QString &bik, int index, const TBankFields &bank)
{
    // The Name index takes the bank's name and any other index its correspondent account; callers
    // pass only a bank's Name or CorrAccount.
    return index == bank.Name ? directory.BankName(bik) : directory.CorrAccount(bik);
}

bool SameText(const QString &field, const QString &directory, int index, const TBankFields &bank)
{
    // Names are compared by TOrderCheck::SameBankName, so they can match without being the same
    // text; an account matches only when the trimmed field equals the directory text.
    return index == bank.Name ? TOrderCheck::SameBankName(field, directory) : field.trimmed() == directory;
}

QString DayText(const TBankDirectory &directory)
{
    // The directory's business day as dd.MM.yyyy, e.g. 05.03.2024, is named in status lines as the
    // edition the values came from.
    return directory.BusinessDay().toString(QStringLiteral("dd.MM.yyyy"));
}

// A command as a message names it: its menu, its text and its shortcut ("Файл → Заполнить ... (Ctrl+B)").
QString CommandText(const QAction *action)
{
    // Ampersands mark mnemonic letters in Qt action texts; removing them gives the text as the
    // menu shows it.
    QString path = action->text().remove(QLatin1Char('&'));
    // Only the first menu holding the action prefixes the path; holders that are not menus fail
    // the cast and are passed over.
    for (QObject *holder : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder)) {
            path = menu->title().remove(QLatin1Char('&')) + QStringLiteral(" → ") + path;
            break;
        }
    }
    // The shortcut is appended in the platform's native notation, and only when one is set.
    if (!action->shortcut().isEmpty())
        path += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
    return path;
}

} // namespace

TBankFiller::TBankFiller(const TBankDirectory &directory, const QList<QWidget *> &fieldControls,
                         QAction *fill, QAction *undo, QObject *parent)
    : QObject(parent), FDirectory(directory), FFieldControls(fieldControls), FFill(fill), FUndo(undo)
{
    // The lambda drops FillAll's count, which the triggered signal has no use for.
    connect(FFill, &QAction::triggered, this, [this] { FillAll(); });
    connect(FUndo, &QAction::triggered, this, &TBankFiller::Undo);
    // Nothing is recorded yet, so undo starts disabled; SetReplaced enables it after a fill.
    FUndo->setEnabled(false);
}

void TBankFiller::BikLeft(int bikIndex)
{
    // A bikIndex other than 8 or 11 leaves bank null, and the method returns without touching any
    // field.
    const TBankFields *bank = nullptr;
    for (const TBankFields &each : Banks) {
        if (each.Bik == bikIndex)
            bank = &each;
    }
    TBlankFields fields(FFieldControls);
    // The BIK is read only when a bank matched; a BIK the directory does not know also ends the
    // method silently.
    const QString bik = bank ? fields.GetFieldText(bank->Bik) : QString();
    if (!bank || !FDirectory.Find(bik))
        return;
    QStringList filled;
    QStringList others;
    // Name is handled before CorrAccount, so the filled list and the status line name them in that
    // order.
    for (const int index : {bank->Name, bank->CorrAccount}) {
        const QString wanted = DirectoryText(FDirectory, bik, index, *bank);
        const QString text = fields.GetFieldText(index);
        // A directory entry lacking the value is neither filled in nor reported as a difference.
        if (wanted.isEmpty())
            continue;
        // Only a blank field, whitespace counting as blank, is written; a field holding other text
        // is never overwritten here, only described in others.
        if (text.trimmed().isEmpty()) {
            fields.SetFieldText(index, wanted);
            filled += TOrderCheck::FieldName(index);
        } else if (!SameText(text, wanted, index, *bank)) {
            // The name is shown through Quoted(wanted, 200); the account is shown as it is.
            others += TOrderCheck::FieldName(index) + QStringLiteral(": в справочнике БИК ") +
                      (index == bank->Name ? Quoted(wanted, 200) : wanted) +
                      QStringLiteral(", в поле другое.");
        }
    }
    // Differences take precedence: when any field differs, the status names them and the fill
    // command that would overwrite them, and says nothing of the fields just filled.
    if (!others.isEmpty())
        emit Status(others.join(QLatin1Char(' ')) + QLatin1Char(' ') + CommandText(FFill));
    else if (!filled.isEmpty())
        emit Status(QStringLiteral("%1: заполнено из справочника БИК от %2.")
                        .arg(filled.join(QStringLiteral(", ")), DayText(FDirectory)));
}

int TBankFiller::FillAll()
{
    // Without a loaded directory no field is read and 0 is returned.
    if (FDirectory.IsEmpty()) {
        emit Status(
            QStringLiteral("Справочник БИК не загружен: Опции → Справочник БИК → Загрузить из файла."));
        return 0;
    }
    TBlankFields fields(FFieldControls);
    QList<TReplaced> replaced;
    bool found = false;
    // A bank whose BIK is not in the directory is skipped; found tells the no-BIK-known case from
    // the already-matching case, which get different messages.
    for (const TBankFields &bank : Banks) {
        const QString bik = fields.GetFieldText(bank.Bik);
        if (!FDirectory.Find(bik))
            continue;
        found = true;
        // CorrAccount is handled before Name here, so the status line names the changed fields in
        // that order.
        for (const int index : {bank.CorrAccount, bank.Name}) {
            const QString wanted = DirectoryText(FDirectory, bik, index, bank);
            const QString text = fields.GetFieldText(index);
            // An entry without an account has nothing to write over the user's.
            if (wanted.isEmpty() || text == wanted)
                continue;
            // The comparison above is exact, unlike BikLeft's SameText, so a name that
            // SameBankName would accept as equal is still replaced and recorded.
            fields.SetFieldText(index, wanted);
            // After is read back from the control after SetFieldText, so Undo compares against the
            // text the control actually holds.
            replaced.append({index, text, fields.GetFieldText(index)});
        }
    }
    if (!found) {
        emit Status(
            QStringLiteral("Ни одного БИК поручения нет в справочнике БИК от %1.").arg(DayText(FDirectory)));
        return 0;
    }
    if (replaced.isEmpty()) {
        emit Status(
            QStringLiteral("Реквизиты банков уже как в справочнике БИК от %1.").arg(DayText(FDirectory)));
        return 0;
    }
    // Replaces any earlier fill's record, so Undo reverts only the latest fill.
    SetReplaced(replaced);
    QStringList names;
    for (const TReplaced &each : replaced)
        names += TOrderCheck::FieldName(each.Index);
    // The status bar is as wide as the window: the undo goes by its shortcut, its menu item holds the rest.
    const QString undo =
        FUndo->shortcut().isEmpty()
            ? CommandText(FUndo)
            : QStringLiteral("Отменить: ") + FUndo->shortcut().toString(QKeySequence::NativeText);
    emit Status(QStringLiteral("Из справочника БИК от %1 заполнено: %2. %3.")
                    .arg(DayText(FDirectory), names.join(QStringLiteral(", ")), undo));
    // At most four: two fields for each of the two banks.
    return int(replaced.size());
}

void TBankFiller::Undo()
{
    TBlankFields fields(FFieldControls);
    int restored = 0;
    // A field whose text no longer equals After was edited since the fill and keeps the user's
    // text; each other recorded field gets Before back.
    for (const TReplaced &each : FReplaced) {
        if (fields.GetFieldText(each.Index) != each.After)
            continue;
        fields.SetFieldText(each.Index, each.Before);
        ++restored;
    }
    // The record is cleared even when nothing was restored, which also disables the undo action.
    SetReplaced({});
    emit Status(restored == 0 ? QStringLiteral("Поля банков изменены после заполнения: отменять нечего.")
                              : QStringLiteral("Заполнение реквизитов банка из справочника отменено."));
}

void TBankFiller::Forget()
{
    // Clearing through SetReplaced disables the undo action as well.
    SetReplaced({});
}

void TBankFiller::SetReplaced(const QList<TReplaced> &replaced)
{
    FReplaced = replaced;
    // Every change of FReplaced passes through here, keeping the action's enabled state equal to
    // CanUndo.
    FUndo->setEnabled(CanUndo());
}
