#pragma once

#include "platform/Tdialogs.h"

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;

// Qt's progress box for a task that runs in the window's own thread: it shows after half a second, with a
// button "Отмена", modal to its window; until then the steps repaint the windows but take no input, so no
// command can start a second task inside the first.
class TQtProgress : public TDialogs::TProgress
{
public:
    TQtProgress(QWidget *parent, const QString &caption, const QString &text);
    ~TQtProgress() override;
    TQtProgress(const TQtProgress &) = delete;
    TQtProgress &operator=(const TQtProgress &) = delete;

    bool Step(qint64 done, qint64 total) override;

    // The box, for a test to look at and to press its button.
    QProgressDialog *Dialog() const { return FDialog.get(); }

    static constexpr int ShowAfterMs = 500;

private:
    std::unique_ptr<QProgressDialog> FDialog;
    QElapsedTimer FStarted;
};
