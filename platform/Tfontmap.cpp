#include "platform/Tfontmap.h"

#include <QFontDatabase>
#include <QFontInfo>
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

} // namespace

QString TFontMap::MapFamily(const QString &family)
{
    for (const TStandIn &standIn : StandIns) {
        if (family.compare(standIn.DesignFace, Qt::CaseInsensitive) != 0)
            continue;
        const QStringList installed = QFontDatabase::families();
        if (IsInstalled(installed, family))
            return family;
        for (const QLatin1String candidate : standIn.Candidates) {
            if (IsInstalled(installed, candidate))
                return candidate;
        }
        return family;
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
