/*
 * Tints a window's background, its plain panels and its grid headers through widget palettes, once
 * per window. ApplyBaseColor does the painting and records the window in the list held by state().
 * HookBaseColor has it called for the active window at each focus change, and the list makes the
 * repeats return early. UnhookBaseColor drops both connection and list, so a new colour needs
 * unhooking, hooking and applying again.
 */
#include "app/BaseColor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace vendaria {

namespace {

// QPointer turns null when its widget is destroyed, so a later window at the same address is not
// taken for a painted one.
struct ColourState {
    std::vector<QPointer<QWidget>> painted;
    QMetaObject::Connection hook;
};

ColourState& state() {
    static ColourState s;
    return s;
}

void paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    // The text on it stays readable whatever colour was chosen.
    const QColor text = ContrastingText(colour);
    palette.setColor(role == QPalette::Button ? QPalette::ButtonText : QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

QColor ContrastingText(const QColor& background) {
    // Perceived brightness (ITU-R BT.601 weights): dark backgrounds get white text.
    const double brightness =
        0.299 * background.red() + 0.587 * background.green() + 0.114 * background.blue();
    // The default 0xC0DCC0 has red 192, green 220 and blue 192: brightness about 208, hence black
    // text.
    return brightness < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// Red sits in the lowest byte: 0xF0CAA6 gives red 0xA6, green 0xCA, blue 0xF0. The value -1 would
// come out white, so "not chosen" must be replaced beforehand.
QColor ColorFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueFromColor(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

bool IsPainted(const QWidget* form) {
    const auto& painted = state().painted;
    return std::ranges::any_of(painted, [&](const QPointer<QWidget>& w) { return w.data() == form; });
}

void ApplyBaseColor(QWidget* form, int colour) {
    if (form == nullptr || IsPainted(form))
        return;
    std::erase_if(state().painted, [](const QPointer<QWidget>& w) { return w.isNull(); });
    state().painted.emplace_back(form);
    const QColor c = ColorFromValue(colour);
    paint(form, QPalette::Window, c);
    // The exact class name test leaves out QFrame's subclasses, such as QLabel.
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (auto* grid = qobject_cast<QTableView*>(child)) {
            paint(grid->horizontalHeader(), QPalette::Button, c);
            paint(grid->verticalHeader(), QPalette::Button, c);
        } else if (qobject_cast<QGroupBox*>(child) != nullptr ||
                   (qobject_cast<QFrame*>(child) != nullptr &&
                    qobject_cast<QAbstractScrollArea*>(child) == nullptr &&
                    child->metaObject()->className() == QByteArray("QFrame"))) {
            paint(child, QPalette::Window, c);
        } else if (auto* area = qobject_cast<QAbstractScrollArea*>(child);
                   area != nullptr && child->inherits("QScrollArea")) {
            paint(area->viewport(), QPalette::Window, c);
        }
    }
}

void HookBaseColor(int colour) {
    UnhookBaseColor();
    state().hook = QObject::connect(qApp, &QApplication::focusChanged, qApp, [colour](QWidget*, QWidget*) {
        if (QWidget* active = QApplication::activeWindow())
            ApplyBaseColor(active, colour);
    });
}

void UnhookBaseColor() {
    QObject::disconnect(state().hook);
    state().painted.clear();
}

} // namespace vendaria
