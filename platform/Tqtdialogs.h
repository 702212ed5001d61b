#pragma once

#include "platform/Tdialogs.h"

// Qt's own dialogs and the desktop's services.
class TQtDialogs : public TDialogs
{
public:
    TMsgButton MessageBox(QWidget *parent, const QString &text, const QString &caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    std::optional<QString> OpenFileName(QWidget *parent, const QString &title, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> SaveFileName(QWidget *parent, const QString &title, const QString &fileName,
                                        const QString &filter, const QString &defaultExtension) override;
    std::optional<int> PrintDialog(QWidget *parent, QPrinter &printer) override;
    std::optional<TFontChoice> FontDialog(QWidget *parent, const QFont &initial,
                                          const QColor &initialColor) override;
    bool OpenUrl(const QUrl &url) override;
    std::optional<int> ChooseItem(QWidget *parent, const QString &caption, const QString &prompt,
                                  const QStringList &columns, const QList<QStringList> &rows) override;
    // A TQtProgress.
    std::unique_ptr<TProgress> Progress(QWidget *parent, const QString &caption,
                                        const QString &text) override;
    std::optional<QStringList> OpenFileNames(QWidget *parent, const QString &title, const QString &fileName,
                                             const QString &filter) override;
    int Exec(QDialog &dialog) override;
    std::optional<QString> Password(QWidget *parent, const QString &caption, const QString &prompt) override;
};
