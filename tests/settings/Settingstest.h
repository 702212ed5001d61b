#pragma once

#include "platform/Tregistry.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Every settings test runs on a store of its own in a temporary folder, emptied before each case.
class TSettingsTest : public QObject
{
    Q_OBJECT

protected:
    static TRegistry Open(const QString &key)
    {
        TRegistry registry;
        if (!registry.OpenKey(key, true))
            qFatal("cannot open a registry key");
        return registry;
    }

    static QByteArray Double(double value)
    {
        char bytes[8];
        qToLittleEndian(value, bytes);
        return QByteArray(bytes, 8);
    }

private:
    QTemporaryDir FHome;

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
    }

    void init() { QFile::remove(TRegistry::StoreFileName()); }
};
