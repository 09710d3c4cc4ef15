#pragma once
// The colour scheme: every window is painted once with the base colour when it first becomes
// active (panels, group boxes, scroll areas and the header cells of grids with it). Colours
// are 0x00BBGGRR values as stored in the settings file; -1 means "not chosen".

#include <QColor>

class QWidget;

namespace vendaria {

constexpr int kDefaultBaseColor = 0xC0DCC0;

// 0x00BBGGRR to a colour and back.
QColor ColorFromValue(int value);
// Black or white, whichever reads better on the background.
QColor ContrastingText(const QColor& background);
int ValueFromColor(const QColor& colour);

// Paints the window once with the colour (nothing when it was painted since the last hook).
void ApplyBaseColor(QWidget* form, int colour);
// Paints every window that becomes active from now on.
void HookBaseColor(int colour);
// Stops painting and forgets which windows were painted.
void UnhookBaseColor();
// Whether the window was painted since the last hook.
bool IsPainted(const QWidget* form);

} // namespace vendaria
