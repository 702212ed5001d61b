#include "platform/Tapplication.h"

#include "platform/Exception.h"
#include "platform/Tdialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt's own dialogs and buttons speak the program's language, whatever the user's locale.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

QString TApplication::Title()
{
    return QGuiApplication::applicationDisplayName();
}

void TApplication::SetTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

void TApplication::ShowException(const QString &message)
{
    TDialogs::Instance().MessageBox(nullptr, message, Title(), TMsgIcon::Error, TMsgButton::Ok);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &e) {
        ShowException(e.Message());
    } catch (const std::exception &e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Неизвестная ошибка."));
    }
    return false;
}
