#include "platform/Tfontmap.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

struct TStandIn
{
    QLatin1String DesignFace;
    std::array<QLatin1String, 2> Candidates;
};

// Nearest first. Liberation Sans has the widths of the design's dialog face, so the captions end where
// they were drawn; at 9 pixels DejaVu Sans stays the more legible of the two.
const std::array<TStandIn, 3> StandIns{{
    {QLatin1String("MS Sans Serif"), {QLatin1String("Liberation Sans"), QLatin1String("DejaVu Sans")}},
    {QLatin1String("Small Fonts"), {QLatin1String("DejaVu Sans"), QLatin1String("Liberation Sans")}},
    {QLatin1String("Arial"), {QLatin1String("Liberation Sans"), QLatin1String("DejaVu Sans")}},
}};

bool IsInstalled(const QStringList &installed, const QString &family)
{
    return installed.contains(family, Qt::CaseInsensitive);
}

bool IsProportionalCyrillic(const QString &family)
{
    return !QFontDatabase::isFixedPitch(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

// The installed face that stands for a design face, asked of the font database.
QString FindStandIn(const TStandIn &standIn, const QString &family)
{
    const QStringList installed = QFontDatabase::families();
    if (IsInstalled(installed, family))
        return family;
    for (const QLatin1String candidate : standIn.Candidates) {
        if (IsInstalled(installed, candidate))
            return candidate;
    }
    return family;
}

// The stand-ins found, by design face: the list of installed faces costs more to make than a line of the
// page, and a page asks for its faces some fifty times. Forgotten when the installed faces change.
QHash<QString, QString> &FoundStandIns()
{
    static QHash<QString, QString> found;
    static QPointer<QGuiApplication> watched;
    if (watched != qGuiApp) {
        found.clear();
        watched = qGuiApp;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { found.clear(); });
    }
    return found;
}

} // namespace

QString TFontMap::MapFamily(const QString &family)
{
    for (const TStandIn &standIn : StandIns) {
        if (family.compare(standIn.DesignFace, Qt::CaseInsensitive) != 0)
            continue;
        // Without an application object a change of the installed faces cannot be seen: nothing is kept then.
        if (!qGuiApp)
            return FindStandIn(standIn, family);
        QHash<QString, QString> &found = FoundStandIns();
        auto known = found.constFind(family);
        if (known == found.cend())
            known = found.insert(family, FindStandIn(standIn, family));
        return *known;
    }
    return family;
}

QFont TFontMap::Map(const QFont &designFont)
{
    const QString family = MapFamily(designFont.family());
    if (family == designFont.family())
        return designFont;
    QFont font(designFont);
    font.setFamilies({family});
    return font;
}

QFont TFontMap::InterfaceFont(const QFont &generic)
{
    if (!QFontInfo(generic).fixedPitch())
        return generic;
    QString family = MapFamily(QStringLiteral("MS Sans Serif"));
    if (!IsInstalled(QFontDatabase::families(), family) || !IsProportionalCyrillic(family)) {
        const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
        const auto found = std::find_if(cyrillic.begin(), cyrillic.end(), IsProportionalCyrillic);
        if (found == cyrillic.end())
            return generic;
        family = *found;
    }
    QFont font(generic);
    font.setFamilies({family});
    return font;
}

void TFontMap::MapWidgetTree(QWidget *root)
{
    // Parents come before their children here, so an inherited font is already mapped when its turn comes.
    const auto mapOne = [](QWidget *widget) {
        const QFont font = widget->font();
        const QFont mapped = Map(font);
        if (mapped.family() != font.family())
            widget->setFont(mapped);
    };
    mapOne(root);
    for (QWidget *child : root->findChildren<QWidget *>())
        mapOne(child);
}
