// The floor the program's start-up is measured against: a bare Qt Widgets window of the same
// size at the same place, painting nothing but its background.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.move(10, 10);
    window.resize(400, 720);
    window.show();
    return QApplication::exec();
}
