/*
 * Flashes a control and shows a hint under it, then undoes both. ShowFieldWarning ends a live
 * warning on the control and creates the new one as the control's child, which is how Active finds
 * it later. The constructor shows the first flash; each timer tick then runs step, which
 * alternates two palettes until Finish restores the colour, drops the hint, emits Finished and
 * schedules the object's own deletion.
 */
#include "controls/FieldWarning.h"

#include "controls/BetterHintWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace vendaria {

TFieldWarning* TFieldWarning::Active(QWidget* control) {
    if (!control)
        return nullptr;
    // A finished warning stays a child until its deferred deletion runs, so finished ones are
    // skipped.
    for (auto* w : control->findChildren<TFieldWarning*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->m_finished)
            return w;
    return nullptr;
}

QRect TFieldWarning::HintRect(QWidget* control, int textWidth) {
    const int width = std::min(textWidth + 5, kMaxWidth);
    QPoint topLeft = control->mapToGlobal(QPoint(0, control->height()));
    QRect r(topLeft, QSize(width, 1));
    QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect s = screen->geometry();
        const int screenRight = s.x() + s.width();
        // On a screen from 0 to 1920, a control at x 1800 with text 200 wide gives a width of 205;
        // 2005 passes 1920, so the left edge moves to 1715.
        if (r.x() + r.width() > screenRight)
            r.moveLeft(std::max(s.x(), screenRight - width)); // ends at the screen's edge
    }
    return r;
}

// The palette and WA_SetPalette are read before the first setPalette, which changes both.
TFieldWarning::TFieldWarning(QWidget* control, const QString& text, const QColor& colour, int count)
    : QObject(control), m_control(control), m_palette(control->palette()),
      m_ownPalette(control->testAttribute(Qt::WA_SetPalette)), m_colour(colour),
      m_steps(std::max(0, count) * 2) {
    m_hint = new TBetterHintWindow(control);
    m_hint->SetColor(QToolTip::palette().color(QPalette::ToolTipBase));
    m_hint->ActivateHint(HintRect(control, m_hint->TextWidth(text)), text);
    control->setFocus(Qt::OtherFocusReason);
    m_timer.setInterval(kFlashMs);
    connect(&m_timer, &QTimer::timeout, this, &TFieldWarning::step);
    if (m_steps == 0) {
        // Deferred to the event loop, so the caller can still connect to Finished.
        QTimer::singleShot(0, this, &TFieldWarning::Finish);
        return;
    }
    control->setPalette(flashPalette());
    m_timer.start();
}

TBetterHintWindow* TFieldWarning::Hint() const {
    return m_hint.data();
}

TFieldWarning::~TFieldWarning() {
    // The control may be going away with us; only a live warning touches it.
    m_timer.stop();
}

QPalette TFieldWarning::flashPalette() const {
    QPalette flash = m_palette;
    flash.setColor(QPalette::Base, m_colour);
    flash.setColor(QPalette::Window, m_colour);
    // The text stays readable on the flash colour (a red text on red would vanish).
    const QColor text = m_colour.lightness() < 140 ? QColor(Qt::white) : QColor(Qt::black);
    flash.setColor(QPalette::Text, text);
    flash.setColor(QPalette::WindowText, text);
    return flash;
}

void TFieldWarning::step() {
    if (!m_control) {
        Finish();
        return;
    }
    ++m_step;
    // A count of 3 gives 6 steps: ticks 1, 3 and 5 show the normal palette, 2 and 4 the flash, and
    // 6 ends it after 1500 ms.
    if (m_step >= m_steps) {
        Finish();
        return;
    }
    if (m_step % 2 == 1) {
        m_control->setPalette(m_palette);
    } else {
        m_control->setPalette(flashPalette());
    }
}

void TFieldWarning::Finish() {
    if (m_finished)
        return;
    // Set before the signal, so a slot that calls Finish again returns at once.
    m_finished = true;
    m_timer.stop();
    if (m_control) {
        // A palette the control only inherited is given back to inheritance.
        m_control->setPalette(m_ownPalette ? m_palette : QPalette());
    }
    if (m_hint) {
        m_hint->hide();
        m_hint->deleteLater();
    }
    emit Finished();
    deleteLater();
}

TFieldWarning* ShowFieldWarning(QWidget* control, const QString& text, const QColor& colour, int count) {
    if (!control)
        return nullptr;
    if (TFieldWarning* running = TFieldWarning::Active(control))
        running->Finish(); // its colour comes back before this one remembers it
    return new TFieldWarning(control, text, colour, count);
}

} // namespace vendaria
