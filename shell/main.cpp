// The program's entry point. Until the start-up sequence exists it opens the embedded
// default database and shows what it found there.
#include "data/SimpleManager.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>

using namespace vendaria;

namespace {

// The embedded default: $VENDARIA_DATABASE, else vendaria.fdb in the user's data folder.
QString defaultDatabase() {
    QString configured = qEnvironmentVariable("VENDARIA_DATABASE");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vendaria/vendaria.fdb";
}

QString describeDatabase(const QString& path) {
    try {
        OpenSharedConnection("", 0, path.toStdString(), "Firebird", "SYSDBA", "", {});
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute("select SYS_STR from SYSTEM_STRINGS where SYS_ID = 0", true);
        QString version = q.Eof() ? QString() : QString::fromStdString(q.Fields(0).AsString());
        q.Release();
        return QStringLiteral("База данни: %1\nВерсия на базата данни: %2").arg(QDir::toNativeSeparators(path), version);
    } catch (const std::exception& e) {
        return QStringLiteral("Няма връзка с базата данни %1:\n%2").arg(path, QString::fromStdString(e.what()));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MORVIK");
    QApplication::setApplicationName("Vendaria");
    QApplication::setApplicationVersion(VENDARIA_VERSION);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Вендария %1").arg(VENDARIA_VERSION));
    auto* label = new QLabel(describeDatabase(defaultDatabase()), &window);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    window.setCentralWidget(label);
    window.resize(640, 200);
    window.show();
    int code = QApplication::exec();
    ReleaseSharedManager();
    return code;
}
