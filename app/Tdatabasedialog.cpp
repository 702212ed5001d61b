/*
 * Edits and tests the connection options of the book's database. The constructor loads the options
 * stored under the database key, shows them, and connects the engine radio buttons and the browse,
 * test and OK buttons. Options() reads the fields back over a copy of the stored options.
 * TestConnection opens a database from those options and asks again for a password for as long as
 * the server wants one. accept stores the edited options and keeps the dialog open when storing
 * fails, and a password that worked is kept only in memory.
 */
#include "app/Tdatabasedialog.h"

#include "book/Tbookdatabase.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tquote.h"
#include "ui_Tdatabasedialog.h"

#include <QDir>

namespace {

const QString Caption = QStringLiteral("База данных");

} // namespace

TDatabaseDialog::TDatabaseDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDatabaseDialog>()), FOptions(TDatabaseOptions::DatabaseKey())
{
    ui->setupUi(this);
    // The placeholder shows the default file; an empty field is read back by Options as a null
    // string.
    ui->EditFile->setPlaceholderText(QDir::toNativeSeparators(TBookDatabase::DefaultFile()));
    // Both buttons are connected because toggled fires on the one turned off as well as the one
    // turned on; EngineChanged reads the checked state rather than the signal's argument, so both
    // calls agree.
    connect(ui->RadioSqlite, &QRadioButton::toggled, this, &TDatabaseDialog::EngineChanged);
    connect(ui->RadioPostgres, &QRadioButton::toggled, this, &TDatabaseDialog::EngineChanged);
    connect(ui->BtnBrowse, &QPushButton::clicked, this, &TDatabaseDialog::BrowseClick);
    connect(ui->BtnTest, &QPushButton::clicked, this, &TDatabaseDialog::TestConnection);
    connect(ui->BtnOk, &QPushButton::clicked, this, &TDatabaseDialog::accept);
    // ShowOptions ends by calling EngineChanged itself, so the fields are enabled to match the
    // engine even when setChecked changes nothing and no toggled signal is emitted.
    ShowOptions(FOptions);
}

TDatabaseDialog::~TDatabaseDialog() = default;

void TDatabaseDialog::ShowOptions(const TDatabaseOptions &options)
{
    const bool postgres = options.Engine == TDatabaseOptions::TEngine::PostgreSQL;
    ui->RadioSqlite->setChecked(!postgres);
    ui->RadioPostgres->setChecked(postgres);
    ui->EditFile->setText(QDir::toNativeSeparators(options.File));
    ui->EditHost->setText(options.Host);
    ui->SpinPort->setValue(options.Port);
    ui->EditDatabase->setText(options.DatabaseName);
    ui->EditUser->setText(options.UserName);
    EngineChanged();
}

TDatabaseOptions TDatabaseDialog::Options() const
{
    // Starting from the stored options keeps the members that no field shows, such as Key, as they
    // were.
    TDatabaseOptions options = FOptions;
    options.Engine = ui->RadioPostgres->isChecked() ? TDatabaseOptions::TEngine::PostgreSQL
                                                    : TDatabaseOptions::TEngine::SQLite;
    const QString file = ui->EditFile->text().trimmed();
    // An empty field stays a null string for the default file; a typed path is stored with forward
    // slashes and shown with native ones.
    options.File = file.isEmpty() ? QString() : QDir::fromNativeSeparators(file);
    options.Host = ui->EditHost->text().trimmed();
    options.Port = ui->SpinPort->value();
    options.DatabaseName = ui->EditDatabase->text().trimmed();
    options.UserName = ui->EditUser->text().trimmed();
    return options;
}

void TDatabaseDialog::EngineChanged()
{
    const bool postgres = ui->RadioPostgres->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(ui->LabelFile), static_cast<QWidget *>(ui->EditFile),
                            static_cast<QWidget *>(ui->BtnBrowse)})
        widget->setEnabled(!postgres);
    for (QWidget *widget : {static_cast<QWidget *>(ui->LabelHost), static_cast<QWidget *>(ui->EditHost),
                            static_cast<QWidget *>(ui->LabelPort), static_cast<QWidget *>(ui->SpinPort),
                            static_cast<QWidget *>(ui->LabelDatabase),
                            static_cast<QWidget *>(ui->EditDatabase), static_cast<QWidget *>(ui->LabelUser),
                            static_cast<QWidget *>(ui->EditUser), static_cast<QWidget *>(ui->LabelPassword)})
        widget->setEnabled(postgres);
}

void TDatabaseDialog::BrowseClick()
{
    const QString file = ui->EditFile->text().trimmed();
    // An empty field makes the file dialog start at the default file instead of nowhere.
    const std::optional<QString> chosen = TDialogs::Instance().SaveFileName(
        this, QStringLiteral("Файл базы данных"),
        file.isEmpty() ? QDir::toNativeSeparators(TBookDatabase::DefaultFile()) : file,
        QStringLiteral("База данных SQLite (*.sqlite *.db);;Все файлы (*)"), QStringLiteral("sqlite"));
    if (chosen)
        ui->EditFile->setText(QDir::toNativeSeparators(*chosen));
}

bool TDatabaseDialog::TestConnection()
{
    const TDatabaseOptions options = Options();
    // Starts from the password of the last success, so a second test in the same dialog does not
    // ask again.
    QString password = FPassword;
    for (;;) {
        try {
            // The database exists only for this check and goes out of scope at the return.
            const TBookDatabase database(options, password);
            // FPassword changes only after the database has opened, so a password that failed
            // never replaces one that worked.
            FPassword = password;
            QString text = QStringLiteral("Подключение установлено: %1.").arg(database.Description());
            if (!database.SetAsideFile().isEmpty())
                text += QStringLiteral("\n\nПрежний файл не читался как база данных и отложен: %1.")
                            .arg(QDir::toNativeSeparators(database.SetAsideFile()));
            TDialogs::Instance().MessageBox(this, text, Caption, TMsgIcon::Information, TMsgButton::Ok);
            return true;
        } catch (const TBookDatabase::TPasswordNeeded &) {
            const std::optional<QString> typed = TDialogs::Instance().Password(
                this, Caption,
                password.isEmpty() ? QStringLiteral("Пароль пользователя %1:").arg(Quoted(options.UserName))
                                   : QStringLiteral("Пароль не подошел. Пароль пользователя %1:")
                                         .arg(Quoted(options.UserName)));
            if (!typed)
                return false;
            password = *typed;
        } catch (const Exception &e) {
            TDialogs::Instance().MessageBox(this,
                                            QStringLiteral("Подключиться не удалось.\n\n") + e.Message(),
                                            Caption, TMsgIcon::Error, TMsgButton::Ok);
            return false;
        }
    }
}

void TDatabaseDialog::accept()
{
    TDatabaseOptions options = Options();
    options.Key = FOptions.Key;
    // When saving fails the dialog stays open and FOptions is unchanged, so the user can try again
    // or cancel.
    if (!options.Save()) {
        TDialogs::Instance().MessageBox(this, QStringLiteral("Настройки базы данных не сохранены."), Caption,
                                        TMsgIcon::Error, TMsgButton::Ok);
        return;
    }
    FOptions = options;
    QDialog::accept();
}
