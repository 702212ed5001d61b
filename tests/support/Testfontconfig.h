#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

// A fontconfig configuration that sees the fonts of the given folders alone, under the system's own rules
// (/etc/fonts/conf.d), as a machine with only those fonts installed sees them. Its cache stays beside it. A
// process reads it when FONTCONFIG_FILE names it before the process's first font look-up.
inline bool WriteFontConfig(const QString &path, const QStringList &fontFolders)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n");
    for (const QString &folder : fontFolders)
        text += QStringLiteral("  <dir>%1</dir>\n").arg(folder.toHtmlEscaped());
    const QString cache = QFileInfo(path).absoluteDir().filePath(QStringLiteral("fontconfig-cache"));
    text += QStringLiteral("  <cachedir>%1</cachedir>\n"
                           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                           "</fontconfig>\n")
                .arg(cache.toHtmlEscaped());
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
