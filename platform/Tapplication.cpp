#include "platform/Tapplication.h"

#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tfontmap.h"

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
    // Set only when it differs, so that a desktop's own choice of face still reaches the program.
    const QFont chosen = TFontMap::InterfaceFont(font());
    if (chosen != font())
        setFont(chosen);
}

namespace {

// Kept apart from Qt's display name: a window system plugin adds that name to every caption that does not end
// in it, and the captions must read exactly as written.
QString &TitleText()
{
    static QString title;
    return title;
}

} // namespace

QString TApplication::Title()
{
    return TitleText();
}

void TApplication::SetTitle(const QString &title)
{
    TitleText() = title;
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
