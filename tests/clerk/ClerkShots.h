#pragma once
// What clerk-use tests share: the pictures kept of each step (the window as it is on the
// screen, saved as screenshots/<step>.png beside the test's working folder) and typing any
// text, Cyrillic included, as key presses.

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace vendaria::test {

inline QString SaveShot(QWidget* window, const QString& step) {
    QDir().mkpath(QStringLiteral("screenshots"));
    const QString file = QStringLiteral("screenshots/%1.png").arg(step);
    window->grab().save(file);
    return file;
}

// One key press and release per character, each carrying its character.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

} // namespace vendaria::test
