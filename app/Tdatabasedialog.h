#pragma once

#include "settings/Tdatabaseoptions.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TDatabaseDialog;
}

// Where the payee book and the journal of orders live: the SQLite file of this computer, or an office's
// PostgreSQL server. Shows the stored options; OK stores the edited ones, Cancel leaves them as they were.
// The password is never stored: libpq's ~/.pgpass, or the box that asks for it when the connection is tried.
class TDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDatabaseDialog(QWidget *parent = nullptr);
    ~TDatabaseDialog() override;

    const Ui::TDatabaseDialog &Form() const { return *ui; }

    // The options as the fields hold them now.
    TDatabaseOptions Options() const;
    // The password the last successful check was given ("" when none was asked), so that the caller
    // need not ask again in this run.
    const QString &Password() const { return FPassword; }

    // "Проверить подключение": opens the database the fields name and tells how it went. True when it opened.
    bool TestConnection();

    void accept() override;

private:
    void ShowOptions(const TDatabaseOptions &options);
    void EngineChanged();
    void BrowseClick();

    std::unique_ptr<Ui::TDatabaseDialog> ui;
    TDatabaseOptions FOptions;
    QString FPassword;
};
