// The smallest Qt program that shows a window: an empty widget of the size
// given on the command line, shown at once.
//   vln_emptywindow_qt WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Empty"));
    if (argc >= 3) w.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    w.show();
    return QApplication::exec();
}
