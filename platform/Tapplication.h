#pragma once

#include <QApplication>

// The application object. A failure that escapes an event handler is shown in the standard error box
// (caption: the application title, error icon, OK) instead of ending the process.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The title names the task-bar button and ends the main window's caption.
    static QString Title();
    static void SetTitle(const QString &title);

    bool notify(QObject *receiver, QEvent *event) override;

    // The standard error box for a failure that nobody else handled.
    static void ShowException(const QString &message);
};
