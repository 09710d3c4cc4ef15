#pragma once
// TBetterHintWindow: a borderless hint window with a background colour chosen by its user.
// It paints its text word-wrapped in the tooltip text colour, 2 pixels in from the left and
// top edges, and grows its height to fit the wrapped text.

#include <QColor>
#include <QWidget>

namespace vendaria {

class TBetterHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TBetterHintWindow(QWidget* owner = nullptr);

    void SetColor(const QColor& colour);
    QColor Color() const { return m_colour; }
    QString Text() const { return m_text; }

    // Shows the text in the rectangle (screen co-ordinates); the width is kept and the height
    // grows when the wrapped text needs more.
    void ActivateHint(const QRect& rect, const QString& text);
    void ReleaseHandle() { hide(); }

    // The single-line width of a text in the hint's font.
    int TextWidth(const QString& text) const;
    // The height the text needs when wrapped to the given window width.
    int HeightFor(int width, const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QString m_text;
};

} // namespace vendaria
