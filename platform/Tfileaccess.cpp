#include "platform/Tfileaccess.h"

#include <QFileInfo>

bool TFileAccess::IsReadOnly(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}
