// The program's entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MORVIK");
    QApplication::setApplicationName("Vendaria");
    QApplication::setApplicationVersion(VENDARIA_VERSION);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Вендария %1").arg(VENDARIA_VERSION));
    auto* label = new QLabel(QStringLiteral("Вендария"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 200);
    window.show();
    return QApplication::exec();
}
