#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TBankDirectory;

// The commands of Опции → Справочник БИК: load the directory from a file the user picks, or fetch the
// current one from the address of the settings with a progress box that can cancel. Either way the bytes
// are read and checked whole and installed; a refusal is told in a box and changes nothing; the
// directory the window uses is replaced only on success, and the submenu's first item says which day it
// is for.
class TBankDirectoryCommands : public QObject
{
    Q_OBJECT

public:
    // The window's directory (not owned), replaced after each successful import; the submenu's items: the
    // disabled line of the directory's day and the two commands, which this object serves.
    TBankDirectoryCommands(QWidget *window, TBankDirectory &directory, QAction *state, QAction *load,
                           QAction *update);

    // "Загрузить из файла...": true when a directory was installed.
    bool LoadFromFile();
    // "Обновить из Интернета": true when a directory was installed.
    bool UpdateFromInternet();
    // Puts the directory the window uses into the submenu's first item.
    void ShowState();

    // "Справочник от 18.05.2023 (1627)", or "Справочник не загружен".
    static QString StateText(const TBankDirectory &directory);
    // "Справочник БИК от 18.05.2023 загружен: 1627 участников."
    static QString LoadedText(const TBankDirectory &directory);

signals:
    // A line for the status bar.
    void Status(const QString &text);

private:
    // Reads (read throws with the reason), checks and installs the directory that came from source (a file's
    // name or an address).
    bool Install(const std::function<TBankDirectory()> &read, const QString &source);
    void Refuse(const QString &source, const QString &why);

    QWidget *FWindow;
    TBankDirectory &FDirectory;
    QAction *FState;
    QString FFileName;
    // A command runs an event loop while it waits for the network: the other cannot start meanwhile.
    bool FBusy = false;
};
