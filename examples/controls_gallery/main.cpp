#include "Controlsgallery.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TControlsGallery gallery;
    gallery.show();
    return application.exec();
}
