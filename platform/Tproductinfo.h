#pragma once

#include <QString>

// Who we are and where we can be found: the one place for the version and the addresses.
struct TProductInfo
{
    // Written wherever the version is shown or stored, by FloatToStr: "1,61" under a comma.
    static constexpr double Version = 1.61;
    static QString Title() { return QStringLiteral("Vexilo"); }
    static QString Maker() { return QStringLiteral("Команда Vexilo"); }
    static QString SiteAddress() { return QStringLiteral("https://vexilo.example.org/"); }
    static QString DownloadAddress() { return QStringLiteral("https://vexilo.example.org/download/"); }
    static QString MailAddress() { return QStringLiteral("mailto:support@vexilo.example.org"); }
    // The name the desktop knows us by: the menu entry, the icon and the AppStream record (desktop/).
    static QString DesktopId() { return QStringLiteral("org.example.Vexilo"); }
};
