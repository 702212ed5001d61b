#include "app/Tbatchexport.h"

#include "document/Treadwritefields.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "print/Blank_print.h"
#include "settings/Tregistryfont.h"

#include <QDir>
#include <QFileInfo>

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

    // The first error the reader showed.
    QString Error;
};

} // namespace

QString TBatchExport::Run(const QString &pdfFile, const QString &orderFile)
{
    const QString orderName = QDir::toNativeSeparators(orderFile);
    const QFileInfo order(orderFile);
    if (!order.exists())
        return QStringLiteral("%1: файл не найден").arg(orderName);
    if (order.isDir())
        return QStringLiteral("%1: это папка, а не файл").arg(orderName);
    if (!order.isReadable())
        return QStringLiteral("%1: нет доступа к файлу").arg(orderName);

    try {
        std::array<QString, TBlankFields::FieldCount> texts;
        {
            TBatchDialogs dialogs;
            TReadWriteFields reader(texts, orderFile);
            const bool opened = reader.ReadFields();
            if (!opened || !dialogs.Error.isEmpty())
                return QStringLiteral("%1: %2").arg(orderName, dialogs.Error.isEmpty()
                                                                   ? QStringLiteral("документ не прочитан")
                                                                   : dialogs.Error);
        }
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
