#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Imagen Zelmor-   Master Dr.  O. Quelvar Mersevo"));
    window.show();
    return app.exec();
}
