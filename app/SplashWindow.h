#pragma once
// TfrmSplash: the borderless window with the program's logo that start-up shows while it
// works (two title lines, then one status line per stage) and that the about box reuses.

#include "controls/SimpleForm.h"

#include <QPixmap>
#include <QStringList>

class QLabel;

namespace vendaria {

class TfrmSplash : public TMorvikForm {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Sizes the window to the logo and puts it above the screen's middle, centred across.
    void PlaceOnScreen();
    // Shows the two lines over the logo; animated: fades the window in.
    void ShowLogo(const QString& line1, const QString& line2, bool animated);
    // The about box: any key or click closes it.
    void ShowAbout(const QString& line1, const QString& line2);
    // Shows the (trimmed) text as the status line, centred at y = 194.
    void ShowStatus(const QString& text);
    // After an animated ShowLogo only: slides the window down to the screen's centre.
    void SlideToCentre(int delayMs, int step);

    // The status lines shown so far, in order.
    const QStringList& StatusHistory() const { return m_history; }
    QString CurrentStatus() const { return m_status; }
    bool Animated() const { return m_animated; }
    // Pauses of the animation and of each status line (ms); tests and the benchmark set 0.
    static void SetPausesEnabled(bool enabled);

    // The logo, drawn by the program (418 x 241).
    static QPixmap Logo();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fillLabels(const QString& line1, const QString& line2);

    QLabel* m_picture;
    QLabel* m_line1;
    QLabel* m_line12;
    QLabel* m_line2;
    QLabel* m_line22;
    QLabel* m_wait1;
    QLabel* m_wait2;
    QString m_status;
    QStringList m_history;
    bool m_animated = false;
    bool m_about = false;
    bool m_logoShown = false;
};

} // namespace vendaria
