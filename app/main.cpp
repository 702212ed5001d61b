#include "platform/Tapplication.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TApplication::SetTitle(QStringLiteral("Vexilo"));

    // Stands in for the payment order window until it is built.
    QLabel window(QStringLiteral("Vexilo: окно платежного поручения появится в следующей версии."));
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(TApplication::Title());
    window.resize(649, 520);
    window.show();
    return application.exec();
}
