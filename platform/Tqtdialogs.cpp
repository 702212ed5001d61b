#include "platform/Tqtdialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace {

const std::pair<TMsgButton, QMessageBox::StandardButton> ButtonMap[] = {
    {TMsgButton::Ok, QMessageBox::Ok},         {TMsgButton::Cancel, QMessageBox::Cancel},
    {TMsgButton::Yes, QMessageBox::Yes},       {TMsgButton::No, QMessageBox::No},
    {TMsgButton::Abort, QMessageBox::Abort},   {TMsgButton::Retry, QMessageBox::Retry},
    {TMsgButton::Ignore, QMessageBox::Ignore},
};

QMessageBox::Icon ToQt(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TMsgButton TQtDialogs::MessageBox(QWidget *parent, const QString &text, const QString &caption, TMsgIcon icon,
                                  TMsgButtons buttons)
{
    if (!buttons)
        buttons = TMsgButton::Ok;
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, parent);
    TMsgButton only = TMsgButton::None;
    int count = 0;
    for (const auto &[ours, qt] : ButtonMap) {
        if (buttons.testFlag(ours)) {
            box.addButton(qt);
            only = ours;
            ++count;
        }
    }
    // Escape and the close button answer Cancel where there is one, the single button otherwise.
    if (buttons.testFlag(TMsgButton::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (count == 1)
        box.setEscapeButton(box.buttons().first());
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[ours, qt] : ButtonMap) {
        if (clicked && box.standardButton(clicked) == qt)
            return ours;
    }
    return count == 1 ? only : TMsgButton::Cancel;
}

std::optional<QString> TQtDialogs::OpenFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter)
{
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQtDialogs::SaveFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter,
                                                const QString &defaultExtension)
{
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<int> TQtDialogs::PrintDialog(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.copyCount();
}

std::optional<QFont> TQtDialogs::FontDialog(QWidget *parent, const QFont &initial)
{
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, parent);
    if (!accepted)
        return std::nullopt;
    return font;
}

bool TQtDialogs::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
