#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QFile>
#include <QString>

// The faces the tests of our FreeType hooks read, where Debian's font packages install them.
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
const QString DejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The file's face, made by FreeType itself; null when the file is not installed.
inline FT_Face OpenFace(FT_Library library, const QString &path)
{
    if (!QFile::exists(path))
        return nullptr;
    FT_Face face = nullptr;
    return FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) == 0 ? face : nullptr;
}
