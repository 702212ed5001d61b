// The yardstick for the start-up benchmark: the least a Qt Widgets window costs to start, built like vexilo.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.setCentralWidget(new QLabel(QStringLiteral("Минимальное окно")));
    window.resize(649, 520);
    window.show();
    return application.exec();
}
