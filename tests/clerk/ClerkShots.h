#pragma once
// The pictures a clerk-use test keeps of each step: the window as it is on the screen, saved
// as screenshots/<suite>-<step>.png beside the test's working folder.

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace vendaria::test {

inline QString SaveShot(QWidget* window, const QString& step) {
    QDir().mkpath(QStringLiteral("screenshots"));
    const QString file = QStringLiteral("screenshots/%1.png").arg(step);
    window->grab().save(file);
    return file;
}

} // namespace vendaria::testing
