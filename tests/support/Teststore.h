#pragma once

#include "platform/Tregistry.h"

#include <QFile>
#include <QString>
#include <sys/stat.h>

// The settings store file as the tests look at it from outside.

inline QByteArray StoreBytes()
{
    QFile file(TRegistry::StoreFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The version of the store file on disk: a replace makes a new one, a change in place too.
inline QString StoreVersion()
{
    struct stat info;
    if (::stat(QFile::encodeName(TRegistry::StoreFileName()).constData(), &info) != 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("inode %1, changed %2.%3")
        .arg(info.st_ino)
        .arg(info.st_ctim.tv_sec)
        .arg(info.st_ctim.tv_nsec, 9, 10, QLatin1Char('0'));
}
