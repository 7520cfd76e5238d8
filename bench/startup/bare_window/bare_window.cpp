// An empty window where the program's window stands, for comparing start-up costs.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setGeometry(209, 339, 440, 290);
    window.show();
    return application.exec();
}
