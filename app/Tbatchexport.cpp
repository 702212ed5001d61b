#include "app/Tbatchexport.h"

#include "document/Tclientbankexchange.h"
#include "document/Tordercheck.h"
#include "document/Treadwritefields.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "print/Blank_print.h"
#include "settings/Tcheckoptions.h"
#include "settings/Tregistryfont.h"
#include "settings/Tvexilooptions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Nobody is there to answer: the reader's question whether to convert an older document is answered yes,
// and its messages are kept to tell why the document was refused.
class TBatchDialogs : public TDialogs
{
public:
    TBatchDialogs() { TDialogs::Install(this); }
    ~TBatchDialogs() override { TDialogs::Install(nullptr); }
    TBatchDialogs(const TBatchDialogs &) = delete;
    TBatchDialogs &operator=(const TBatchDialogs &) = delete;

    TMsgButton MessageBox(QWidget *, const QString &text, const QString &, TMsgIcon icon,
                          TMsgButtons buttons) override
    {
        if (buttons.testFlag(TMsgButton::Yes))
            return TMsgButton::Yes;
        if (icon == TMsgIcon::Error && Error.isEmpty())
            Error = text;
        return TMsgButton::Ok;
    }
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
};

} // namespace

QString TBatchExport::ReadOrder(const QString &orderFile, std::array<QString, 24> &texts)
{
    const QString orderName = QDir::toNativeSeparators(orderFile);
    const QFileInfo order(orderFile);
    if (!order.exists())
        return QStringLiteral("%1: файл не найден").arg(orderName);
    if (order.isDir())
        return QStringLiteral("%1: это папка, а не файл").arg(orderName);
    if (!order.isReadable())
        return QStringLiteral("%1: нет доступа к файлу").arg(orderName);

    TBatchDialogs dialogs;
    TReadWriteFields reader(texts, orderFile);
    const bool opened = reader.ReadFields();
    if (!opened || !dialogs.Error.isEmpty())
        return QStringLiteral("%1: %2").arg(
            orderName, dialogs.Error.isEmpty() ? QStringLiteral("документ не прочитан") : dialogs.Error);
    return QString();
}

QString TBatchExport::Run(const QString &pdfFile, const QString &orderFile)
{
    try {
        std::array<QString, TBlankFields::FieldCount> texts;
        if (const QString error = ReadOrder(orderFile, texts); !error.isEmpty())
            return error;
        const TRegistryFont font(TRegistryFont::PrintFontKey());
        TQRListForm form;
        TBlankFields(texts).FillForm(form, font.Font);
        form.ExportPdf(pdfFile);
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
            TClientBankExchange::TOrder texts;
            if (const QString error = ReadOrder(orderFile, texts); !error.isEmpty())
                return error;
            orders.append(texts);
        }
        QByteArray bytes;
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
        QSaveFile file(exchangeFile);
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

void TBatchExport::Check(const QStringList &orderFiles, QStringList &problems, QStringList &errors)
{
    // The user's switches: the length checks of "Контроль ввода" and the bank's checks.
    TOrderCheck::TSwitches switches;
    try {
        const TVexiloOptions options(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm"));
        switches.LengthBik = options.ControlBIK;
        switches.LengthRSchet = options.ControlRSchet;
        switches.LengthKSchet = options.ControlKSchet;
        const TCheckOptions checks(TCheckOptions::ChecksKey());
        switches.AccountKey = checks.AccountKey;
        switches.Inn = checks.Inn;
        switches.Bik = checks.Bik;
        switches.Uin = checks.Uin;
        switches.Amount = checks.Amount;
    } catch (...) {
    }
    for (const QString &orderFile : orderFiles) {
        try {
            std::array<QString, TBlankFields::FieldCount> texts;
            if (const QString error = ReadOrder(orderFile, texts); !error.isEmpty()) {
                errors.append(error);
                continue;
            }
            const TBlankFields fields(texts);
            for (const QString &problem : TOrderCheck(fields, switches).CheckOrder())
                problems.append(QDir::toNativeSeparators(orderFile) + QStringLiteral(": ") + problem);
        } catch (const Exception &e) {
            errors.append(QDir::toNativeSeparators(orderFile) + QStringLiteral(": ") + e.Message());
        }
    }
}
