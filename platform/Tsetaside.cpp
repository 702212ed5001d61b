#include "platform/Tsetaside.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString TSetAside::NameFor(const QString &file)
{
    const QString base = file + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool TSetAside::Move(const QString &file, QString *aside)
{
    const QString name = NameFor(file);
    if (aside)
        *aside = name;
    return QFile::rename(file, name);
}
