/*
 * Carries out the window's order operations without a user: printing order files into one PDF,
 * writing them into a 1C exchange file, importing such a file into separate documents, and
 * checking orders. Each file goes through ReadOrder, which installs TBatchDialogs for the read, so
 * a question is answered yes and the first error message is kept instead of shown. ReadOrder then
 * sets the amount in words with ComputeWords. Run and Export1C stop at the first unreadable file
 * and write nothing. Import1C reads every order before creating any document, and Check carries on
 * past bad files. Failures come back as one-line strings, not exceptions.
 */
#include "app/Tbatchexport.h"

#include "directory/Tbankdirectory.h"
#include "document/Tordercheck.h"
#include "document/Treadwritefields.h"
#include "input/Autosum.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "print/Blank_print.h"
#include "settings/Tcheckoptions.h"
#include "settings/Teditionoptions.h"
#include "settings/Tregistryfont.h"
#include "settings/Tvexilooptions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Nobody is there to answer: the reader's question whether to convert an older document is answered yes,
// and its messages are kept to tell why the document was refused.
class TBatchDialogs : public TDialogs
{
public:
    // The window's command of several orders reads them with these dialogs too: its own come back after.
    TBatchDialogs() : FPrevious(&TDialogs::Instance()) { TDialogs::Install(this); }
    // Puts back the dialogs that were active when this object was built, on every way out of the
    // reading function.
    ~TBatchDialogs() override { TDialogs::Install(FPrevious); }
    // Each object must install and restore exactly once, so copying is not allowed.
    TBatchDialogs(const TBatchDialogs &) = delete;
    TBatchDialogs &operator=(const TBatchDialogs &) = delete;

    // A box offering Yes is answered Yes and its text is not kept; otherwise only the first
    // error-icon text is stored, and Ok is returned as if clicked.
    TMsgButton MessageBox(QWidget *, const QString &text, const QString &, TMsgIcon icon,
                          TMsgButtons buttons) override
    {
        if (buttons.testFlag(TMsgButton::Yes))
            return TMsgButton::Yes;
        if (icon == TMsgIcon::Error && Error.isEmpty())
            Error = text;
        return TMsgButton::Ok;
    }
    // The file, print, font and choice dialogs all report cancellation and OpenUrl reports
    // failure, so none of them shows a window during a batch read.
    std::optional<QString> OpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                                        const QString &) override
    {
        return std::nullopt;
    }
    std::optional<int> PrintDialog(QWidget *, QPrinter &) override { return std::nullopt; }
    std::optional<TFontChoice> FontDialog(QWidget *, const QFont &, const QColor &) override
    {
        return std::nullopt;
    }
    bool OpenUrl(const QUrl &) override { return false; }
    std::optional<int> ChooseItem(QWidget *, const QString &, const QString &, const QStringList &,
                                  const QList<QStringList> &) override
    {
        return std::nullopt;
    }

    // The first error the reader showed.
    QString Error;

private:
    TDialogs *FPrevious;
};

const QString OptionsKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm");

// A document's name from its number and date, "15 от 05.03.2024": what no file name may hold becomes "_".
QString DocumentName(const TClientBankExchange::TOrder &order)
{
    // Only the first field names the file, trimmed and cut to 100 characters; control characters
    // and those Windows forbids in file names become underscores, e.g. "15/А" gives "15_А".
    QString number = order[0].trimmed().left(100);
    for (QChar &c : number) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // A leading dot would give a hidden name on Unix-like systems, or "." or "..", so it becomes
    // an underscore.
    if (number.startsWith(QLatin1Char('.')))
        number[0] = QLatin1Char('_');
    // An empty number gives the fixed name "Без номера".
    if (number.isEmpty())
        number = QStringLiteral("Без номера");
    const QString date = TClientBankExchange::ExchangeDate(order[TBlankFields::DateField]);
    // Without a date ExchangeDate can read, the name is the number alone, e.g. "15"; with one it
    // is "15 от 05.03.2024".
    return date.isEmpty() ? number : number + QStringLiteral(" от ") + date;
}

// Creates an empty file of a name not yet taken in folder, and returns its path: the name is held from the
// moment it is chosen, so that no file is ever written over.
QString NewDocument(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // Tries name.vxl, then "name (2).vxl" up to "name (9999).vxl"; NewOnly makes creation fail on
    // an existing file, so choosing a name and claiming it are one step.
    for (int n = 1; n < 10000; ++n) {
        const QString path = dir.filePath(n == 1 ? name + QStringLiteral(".vxl")
                                                 : QStringLiteral("%1 (%2).vxl").arg(name).arg(n));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A failure with nothing at the path, not even a dangling link, is not a name clash, so it
        // is reported instead of trying the next number; a taken path moves on.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            throw Exception(QStringLiteral("%1: файл не создается: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    // All 9999 candidate names exist.
    throw Exception(QStringLiteral("%1: все имена для документа «%2» заняты")
                        .arg(QDir::toNativeSeparators(folder), name));
}

// With autosum off the words stay as read. With it on, an empty amount clears them, and an amount
// AmountTextToWords throws on keeps the old words, since the exception is swallowed.
void Words(QString &words, const QString &amount, bool autosum)
{
    if (!autosum)
        return;
    if (amount.isEmpty()) {
        words.clear();
        return;
    }
    try {
        words = AmountTextToWords(amount);
    } catch (...) {
    }
}

} // namespace

// Reads the option from the window's settings key; if that read throws, the default-constructed
// options' value is used.
bool TBatchExport::AutosumOption()
{
    try {
        return TVexiloOptions(OptionsKey).Autosum;
    } catch (...) {
        return TVexiloOptions().Autosum;
    }
}

void TBatchExport::ComputeWords(std::array<QString, 24> &texts, bool autosum)
{
    // Both overloads apply the same rule to the amount and amount-in-words fields at their blank
    // indexes.
    Words(texts[TBlankFields::AmountInWordsField], texts[TBlankFields::AmountField], autosum);
}

void TBatchExport::ComputeWords(TClientBankExchange::TOrder &order, bool autosum)
{
    Words(order[TBlankFields::AmountInWordsField], order[TBlankFields::AmountField], autosum);
}

TClientBankExchange::TOrder TBatchExport::ReadExchangeOrder(const TClientBankExchange &file, int index,
                                                            bool autosum, QStringList &notes)
{
    // The reader's notes are appended to the caller's list; an Exception from ReadOrder leaves the
    // order unread and passes on.
    TClientBankExchange::TOrder order = file.ReadOrder(index, &notes);
    ComputeWords(order, autosum);
    return order;
}

QString TBatchExport::SkippedNote(const TClientBankExchange &file)
{
    // With 2 skipped this gives "Документов другого вида пропущено: 2."; with none, an empty
    // string.
    return file.Skipped() > 0 ? QStringLiteral("Документов другого вида пропущено: %1.").arg(file.Skipped())
                              : QString();
}

QString TBatchExport::ReadOrder(const QString &orderFile, std::array<QString, 24> &texts,
                                TBlankFields::TCurrentTexts *current)
{
    const QString orderName = QDir::toNativeSeparators(orderFile);
    const QFileInfo order(orderFile);
    // Existence, folder and permission are tested before the reader runs, so these cases get their
    // own message naming the file.
    if (!order.exists())
        return QStringLiteral("%1: файл не найден").arg(orderName);
    if (order.isDir())
        return QStringLiteral("%1: это папка, а не файл").arg(orderName);
    if (!order.isReadable())
        return QStringLiteral("%1: нет доступа к файлу").arg(orderName);

    // Installed for the reader's lifetime; its destructor restores the previous dialogs when this
    // function returns.
    TBatchDialogs dialogs;
    TReadWriteFields reader(texts, orderFile, current);
    const bool opened = reader.ReadFields();
    // A read that reports success but showed an error is still refused; the captured message is
    // preferred to the generic one.
    if (!opened || !dialogs.Error.isEmpty())
        return QStringLiteral("%1: %2").arg(
            orderName, dialogs.Error.isEmpty() ? QStringLiteral("документ не прочитан") : dialogs.Error);
    // Open fills the amount after its words: with autosum on, the words then follow the amount.
    ComputeWords(texts, AutosumOption());
    return QString();
}

QString TBatchExport::Run(const QString &pdfFile, const QStringList &orderFiles)
{
    try {
        // The print font and the edition option are read once for all orders.
        const TRegistryFont font(TRegistryFont::PrintFontKey());
        const bool printCurrent = TEditionOptions(TEditionOptions::EditionKey()).Current;
        // Forms are owned here and outlive the loop, because pages keeps raw pointers to them
        // until ExportPdf.
        std::vector<std::unique_ptr<TQRListForm>> forms;
        TQRListForm::TForms pages;
        for (const QString &orderFile : orderFiles) {
            std::array<QString, TBlankFields::FieldCount> texts;
            TBlankFields::TCurrentTexts current;
            // The first unreadable file ends the run before ExportPdf, so no PDF is written.
            if (const QString error = ReadOrder(orderFile, texts, &current); !error.isEmpty())
                return error;
            TBlankFields order(texts, &current);
            order.PrintCurrent = printCurrent;
            // Each form is built for the edition of its own order.
            forms.push_back(std::make_unique<TQRListForm>(order.Edition()));
            order.FillForm(*forms.back(), font.Font);
            pages.append(forms.back().get());
        }
        TQRListForm::ExportPdf(pages, pdfFile);
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

QString TBatchExport::Export1C(const QString &exchangeFile, const QStringList &orderFiles)
{
    try {
        QList<TClientBankExchange::TOrder> orders;
        for (const QString &orderFile : orderFiles) {
            std::array<QString, TBlankFields::FieldCount> texts;
            TBlankFields::TCurrentTexts current;
            if (const QString error = ReadOrder(orderFile, texts, &current); !error.isEmpty())
                return error;
            TClientBankExchange::TOrder order;
            // An exchange order holds the blank's FieldCount fields first and the current
            // edition's fields right after them.
            std::copy(texts.cbegin(), texts.cend(), order.begin());
            std::copy(current.cbegin(), current.cend(), order.begin() + TBlankFields::FieldCount);
            orders.append(order);
        }
        QByteArray bytes;
        // One timestamp serves the batch write and the single-order retries alike.
        const QDateTime now = QDateTime::currentDateTime();
        try {
            bytes = TClientBankExchange::Write(orders, now);
        } catch (const Exception &e) {
            // Which file holds the order that cannot go out.
            for (qsizetype i = 0; i < orders.size(); ++i) {
                try {
                    TClientBankExchange::Write({orders.at(i)}, now);
                } catch (const Exception &own) {
                    return QDir::toNativeSeparators(orderFiles.at(i)) + QStringLiteral(": ") + own.Message();
                }
            }
            return e.Message();
        }
        // QSaveFile writes to a temporary file and replaces exchangeFile only on commit, so a
        // failed write leaves an earlier file as it was.
        QSaveFile file(exchangeFile);
        // A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return QStringLiteral("%1: файл не записан: %2")
                .arg(QDir::toNativeSeparators(exchangeFile), file.errorString());
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

QString TBatchExport::Import1C(const QString &exchangeFile, const QString &folder, QStringList &notes)
{
    try {
        const QString name = QDir::toNativeSeparators(exchangeFile);
        TClientBankExchange file(exchangeFile);
        if (!file.Scan())
            return name + QStringLiteral(": ") + file.Error();
        const QString skipped = SkippedNote(file);
        // A file without payment orders is refused, with the skipped note added when there is one.
        if (file.Orders().isEmpty())
            return name + QStringLiteral(": В файле нет платежных поручений.") +
                   (skipped.isEmpty() ? QString() : QLatin1Char(' ') + skipped);
        const QFileInfo target(folder);
        // A missing folder is accepted and created below; an existing path that is not a folder is
        // refused.
        if (target.exists() && !target.isDir())
            return QStringLiteral("%1: это не папка").arg(QDir::toNativeSeparators(folder));

        // Every order is read before anything is written: one that cannot be read refuses the file.
        const bool autosum = AutosumOption();
        // Only the notes of this first pass are reported; the second pass reads the same orders
        // again and discards its notes.
        QStringList read;
        for (int i = 0; i < file.Orders().size(); ++i) {
            try {
                ReadExchangeOrder(file, i, autosum, read);
            } catch (const Exception &e) {
                // The message names the order's line in the file, then the reader's reason.
                return QStringLiteral("%1: поручение в строке %2: %3")
                    .arg(name)
                    .arg(file.Orders().at(i).Line)
                    .arg(e.Message());
            }
        }
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            return QStringLiteral("%1: папка не создается").arg(QDir::toNativeSeparators(folder));
        for (int i = 0; i < file.Orders().size(); ++i) {
            QStringList again;
            // Each order is read again rather than kept from the first pass.
            const TClientBankExchange::TOrder order = ReadExchangeOrder(file, i, autosum, again);
            const QString path = NewDocument(folder, DocumentName(order));
            std::array<QString, TBlankFields::FieldCount> texts;
            TBlankFields::TCurrentTexts current;
            // Splits the exchange order back into the blank's fields and the current edition's
            // fields, the reverse of Export1C.
            std::copy_n(order.cbegin(), texts.size(), texts.begin());
            std::copy_n(order.cbegin() + TBlankFields::FieldCount, current.size(), current.begin());
            TReadWriteFields writer(texts, path, &current);
            // On a failed write the file NewDocument created for this order is removed; documents
            // written for earlier orders stay.
            if (!writer.WriteFields()) {
                QFile::remove(path);
                return QStringLiteral("%1: файл не записан: %2")
                    .arg(QDir::toNativeSeparators(path), writer.WriteError());
            }
        }
        // Notes are added only on success: the skipped note first, then the reader's notes, each
        // prefixed with the exchange file's name.
        if (!skipped.isEmpty())
            notes.append(name + QStringLiteral(": ") + skipped);
        for (const QString &note : read)
            notes.append(name + QStringLiteral(": ") + note);
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

void TBatchExport::Check(const QStringList &orderFiles, QStringList &problems, QStringList &errors)
{
    // The user's switches: the length checks of "Контроль ввода" and the bank's checks.
    TOrderCheck::TSwitches switches;
    // An options read that throws leaves every switch not yet set at TSwitches' defaults.
    try {
        const TVexiloOptions options(OptionsKey);
        switches.LengthBik = options.ControlBIK;
        switches.LengthRSchet = options.ControlRSchet;
        switches.LengthKSchet = options.ControlKSchet;
        const TCheckOptions checks(TCheckOptions::ChecksKey());
        switches.AccountKey = checks.AccountKey;
        switches.Inn = checks.Inn;
        switches.Bik = checks.Bik;
        switches.Uin = checks.Uin;
        switches.Amount = checks.Amount;
        switches.Budget = checks.Budget;
        switches.Directory = checks.Directory;
    } catch (...) {
    }
    // The directory of BIKs the window uses; a kept one that cannot be read counts as none.
    TBankDirectory directory;
    // The installed directory is loaded only when the directory check is on; otherwise, or when it
    // cannot be read, an empty TBankDirectory is passed.
    if (switches.Directory) {
        try {
            directory = TBankDirectory::Installed();
        } catch (const Exception &) {
        }
    }
    // One date for all files, so every order is checked against the same day.
    const QDate today = QDate::currentDate();
    // The fields are measured in the font and on the form they print in.
    const TRegistryFont printFont(TRegistryFont::PrintFontKey());
    const bool printCurrent = TEditionOptions(TEditionOptions::EditionKey()).Current;
    for (const QString &orderFile : orderFiles) {
        // A throw while checking one file is recorded under errors, and the next file is still
        // checked.
        try {
            std::array<QString, TBlankFields::FieldCount> texts;
            TBlankFields::TCurrentTexts current;
            if (const QString error = ReadOrder(orderFile, texts, &current); !error.isEmpty()) {
                errors.append(error);
                continue;
            }
            TBlankFields fields(texts, &current);
            fields.PrintCurrent = printCurrent;
            TOrderCheck check(fields, switches, &printFont.Font);
            check.SetDirectory(&directory, today);
            // Each problem is prefixed with the file's native path, giving "FILE: field: what is
            // wrong".
            for (const QString &problem : check.CheckOrder())
                problems.append(QDir::toNativeSeparators(orderFile) + QStringLiteral(": ") + problem);
        } catch (const Exception &e) {
            errors.append(QDir::toNativeSeparators(orderFile) + QStringLiteral(": ") + e.Message());
        }
    }
}
