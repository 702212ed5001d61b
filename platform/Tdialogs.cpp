#include "platform/Tdialogs.h"

#include "platform/Tqtdialogs.h"

namespace {

TDialogs *Installed = nullptr;

class TNoProgress : public TDialogs::TProgress
{
public:
    bool Step(qint64, qint64) override { return true; }
};

} // namespace

TDialogs &TDialogs::Instance()
{
    static TQtDialogs qtDialogs;
    return Installed ? *Installed : qtDialogs;
}

void TDialogs::Install(TDialogs *dialogs)
{
    Installed = dialogs;
}

std::unique_ptr<TDialogs::TProgress> TDialogs::Progress(QWidget *, const QString &, const QString &)
{
    return std::make_unique<TNoProgress>();
}

std::optional<QStringList> TDialogs::OpenFileNames(QWidget *, const QString &, const QString &,
                                                   const QString &)
{
    return std::nullopt;
}

int TDialogs::Exec(QDialog &)
{
    return 0;
}

std::optional<QString> TDialogs::Password(QWidget *, const QString &, const QString &)
{
    return std::nullopt;
}
