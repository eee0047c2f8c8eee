// A second floor beside the bare window: the same window showing one line of text in the
// desktop's default font. Drawing any text makes a program read the font configuration, fill
// Qt's font database, load a font and shape the line, which the bare window never does; what a
// window that shows a schedule costs beyond this is the schedule's own.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Opening remarks"), &window), 0, Qt::AlignTop);
    window.move(10, 10);
    window.resize(400, 720);
    window.show();
    return QApplication::exec();
}
