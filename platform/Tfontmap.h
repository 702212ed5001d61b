#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The windows and the printout name the faces of the system they were designed on ("MS Sans Serif",
// "Small Fonts", "Arial"). Each of them stands here for the nearest installed face; size, weight and slant
// stay as designed. Every other face is left to the font system.
class TFontMap
{
public:
    // The installed face that stands for a design face. A face that is installed itself, or that is not
    // one of the design faces, comes back unchanged.
    static QString MapFamily(const QString &family);
    static QFont Map(const QFont &designFont);
    // Maps the fonts of a widget and all its children: what a child inherits follows its parent, what a
    // widget sets itself (a counter label's small face) is mapped in place.
    static void MapWidgetTree(QWidget *root);
    // The face of the application's own texts (message boxes, menus, Qt's dialogs): the font system's generic
    // face as it is, unless that resolves to a fixed-pitch face, as fontconfig's "sans-serif" does where the
    // Liberation faces are the only ones installed. Then the stand-in of the design's dialog face, or else
    // the first proportional face with Cyrillic letters, at the generic face's size.
    static QFont InterfaceFont(const QFont &generic);
};
