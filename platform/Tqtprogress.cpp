#include "platform/Tqtprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <limits>

namespace {

// The bar's steps: sizes past 2 GB do not fit its int.
constexpr int Range = 1000;

} // namespace

TQtProgress::TQtProgress(QWidget *parent, const QString &caption, const QString &text)
    : FDialog(std::make_unique<QProgressDialog>(text, QStringLiteral("Отмена"), 0, Range, parent))
{
    FDialog->setWindowTitle(caption);
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    // Shown by the steps, not by the dialog's own timer, which would need an event loop to fire in.
    FDialog->setMinimumDuration(std::numeric_limits<int>::max());
    FStarted.start();
}

TQtProgress::~TQtProgress() = default;

bool TQtProgress::Step(qint64 done, qint64 total)
{
    FDialog->setValue(total > 0 ? int(std::clamp(done, qint64(0), total) * Range / total) : 0);
    if (!FDialog->isVisible() && FStarted.elapsed() >= ShowAfterMs)
        FDialog->show();
    QCoreApplication::processEvents(FDialog->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    return !FDialog->wasCanceled();
}
