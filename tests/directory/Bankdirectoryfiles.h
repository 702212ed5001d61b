#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <functional>

// The published directory of 2023-05-18 and the archives and variants the directory's tests build from it.

inline QString RealDirectoryPath()
{
    return QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml");
}

inline QByteArray RealDirectory()
{
    QFile file(RealDirectoryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real file with one piece of its text replaced; the piece must be there.
inline QByteArray RealDirectoryWith(const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = RealDirectory();
    if (!bytes.contains(from))
        qFatal("the published directory has no %s", from.constData());
    return bytes.replace(from, to);
}

// A ZIP of the named entries; an entry's bytes may come in pieces (size bytes from a generator of pieces).
using TZipEntry = QPair<QString, QByteArray>;

inline QByteArray Zip(const QList<TZipEntry> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("cannot create a ZIP");
    for (const TZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)) ||
            file.write(entry.second) != entry.second.size())
            qFatal("cannot write a ZIP entry");
        file.close();
    }
    zip.close();
    return bytes;
}

// One entry of size zero bytes, written a megabyte at a time: a few hundred kilobytes of archive.
inline QByteArray ZipOfZeros(const QString &name, qint64 size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("cannot create a ZIP");
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, Z_BEST_COMPRESSION))
        qFatal("cannot write a ZIP entry");
    const QByteArray megabyte(1024 * 1024, '\0');
    for (qint64 done = 0; done < size; done += megabyte.size())
        file.write(megabyte.constData(), qMin<qint64>(megabyte.size(), size - done));
    file.close();
    zip.close();
    return bytes;
}

// The archive with every uncompressed size it declares (local header and central directory) set to size.
inline QByteArray WithDeclaredSize(QByteArray zip, quint32 size)
{
    const auto put = [&zip, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    return zip;
}
