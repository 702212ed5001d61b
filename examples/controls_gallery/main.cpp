#include "Controlsgallery.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// controls_gallery [--open CLASS]: the gallery, with the drop-down of CLASS's first sample open.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TControlsGallery gallery;
    gallery.show();
    const QStringList arguments = application.arguments();
    const qsizetype open = arguments.indexOf(QStringLiteral("--open"));
    if (open > 0 && open + 1 < arguments.size()) {
        const QString className = arguments.at(open + 1);
        QTimer::singleShot(500, &gallery, [&gallery, className] {
            if (!gallery.OpenDropDown(className))
                std::fprintf(stderr, "no drop-down for %s\n", qPrintable(className));
        });
    }
    return application.exec();
}
