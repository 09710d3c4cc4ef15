#pragma once
// The field warning: a problem with one field is shown at the field itself. A hint with the
// text appears under the control while the control flashes in the given colour a number of
// times (250 ms on, 250 ms off); the control gets the focus. The flashing runs on a timer, so
// the caller returns at once and nothing re-enters it; the validation that called it returns
// false and the operation stops there.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QTimer>

namespace vendaria {

class TBetterHintWindow;

class TFieldWarning : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlashMs = 250;
    static constexpr int kMaxWidth = 500;

    // The warning running on a control, or nullptr.
    static TFieldWarning* Active(QWidget* control);
    // The hint's rectangle in screen co-ordinates: under the control, text width + 5 pixels
    // wide (at most 500), pulled left to end at the screen's right edge when it would pass it.
    static QRect HintRect(QWidget* control, int textWidth);

    TFieldWarning(QWidget* control, const QString& text, const QColor& colour, int count);
    ~TFieldWarning() override;

    TBetterHintWindow* Hint() const;
    // Ends the warning now: restores the control's colour and releases the hint.
    void Finish();

signals:
    void Finished();

private:
    void step();
    QPalette flashPalette() const;

    QPointer<QWidget> m_control;
    QPointer<TBetterHintWindow> m_hint;
    QPalette m_palette;
    bool m_ownPalette;
    QColor m_colour;
    int m_steps;
    int m_step = 0;
    bool m_finished = false;
    QTimer m_timer;
};

// Starts the field warning on a control (ending one still running there first). Every caller
// passes red and 3.
TFieldWarning* ShowFieldWarning(QWidget* control, const QString& text,
                                const QColor& colour = QColor(255, 0, 0), int count = 3);

} // namespace vendaria
