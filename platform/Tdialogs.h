#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

enum class TMsgIcon
{
    None,
    Information,
    Warning,
    Error,
    Question
};

enum class TMsgButton : unsigned
{
    None = 0,
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(TMsgButtons, TMsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgButtons)

// What the font dialog gives back: the font and the colour of its text.
struct TFontChoice
{
    QFont Font;
    QColor Color;
};

// Everything modal the user sees, and every address the shell opens, goes through this one seam.
// The application uses Qt's dialogs; a test installs a scripted replacement so that nothing ever blocks.
class TDialogs
{
public:
    // A long task's progress in a box with a cancel button. The box shows only once the task has lasted a
    // moment; every step lets the windows repaint, so nothing looks frozen meanwhile.
    class TProgress
    {
    public:
        virtual ~TProgress() = default;
        // done of total (bytes, items); false once the user has cancelled.
        virtual bool Step(qint64 done, qint64 total) = 0;
    };

    virtual ~TDialogs() = default;

    // The one in use; Qt's dialogs unless something else was installed.
    static TDialogs &Instance();
    // Installs a replacement (not owned); nullptr goes back to Qt's dialogs.
    static void Install(TDialogs *dialogs);

    // Returns the button pressed; closing the box counts as Cancel, or as the only button there is.
    virtual TMsgButton MessageBox(QWidget *parent, const QString &text, const QString &caption, TMsgIcon icon,
                                  TMsgButtons buttons) = 0;
    // The chosen path, or nothing when cancelled. Filters in Qt's notation: "Vexilo (*.vxl);;All files (*)".
    virtual std::optional<QString> OpenFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter) = 0;
    // As above; a name typed without an extension gets defaultExtension (without its dot), if given.
    virtual std::optional<QString> SaveFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter,
                                                const QString &defaultExtension) = 0;
    // Lets the user set up the printer; returns the number of copies, or nothing when cancelled.
    virtual std::optional<int> PrintDialog(QWidget *parent, QPrinter &printer) = 0;
    // The chosen font and colour, or nothing when cancelled.
    virtual std::optional<TFontChoice> FontDialog(QWidget *parent, const QFont &initial,
                                                  const QColor &initialColor) = 0;
    // Asks the desktop to open an address (a web page, a mailto: link). Returns whether it could.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // Lets the user pick one row of a table (columns: the headings; each row as many texts). Returns the
    // index of the chosen row, or nothing when cancelled.
    virtual std::optional<int> ChooseItem(QWidget *parent, const QString &caption, const QString &prompt,
                                          const QStringList &columns, const QList<QStringList> &rows) = 0;
    // The progress box of a task about to start, closed when the object goes. By default no box: nothing is
    // shown and nothing cancels.
    virtual std::unique_ptr<TProgress> Progress(QWidget *parent, const QString &caption, const QString &text);
    // Several files to open at once, in the order the dialog gives them; nothing when cancelled. By default
    // cancelled: a run without a window has no one to ask.
    virtual std::optional<QStringList> OpenFileNames(QWidget *parent, const QString &title,
                                                     const QString &fileName, const QString &filter);
    // Runs a dialog of the program's own modally and returns its result (QDialog::Accepted or Rejected).
    // By default rejected, without showing it.
    virtual int Exec(QDialog &dialog);
    // A password typed into a box that hides it; nothing when cancelled (the default).
    virtual std::optional<QString> Password(QWidget *parent, const QString &caption, const QString &prompt);
};
