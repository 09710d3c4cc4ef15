/*
 * Measures and paints a hint with the same margin and text flags, so that the height computed for
 * a width suits the text drawn in it. ActivateHint stores the text, sizes the window and shows it;
 * painting then works from the stored text and colour.
 */
#include "controls/BetterHintWindow.h"

#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace vendaria {

namespace {
constexpr int kMargin = 2;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
} // namespace

TBetterHintWindow::TBetterHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint),
      m_colour(QToolTip::palette().color(QPalette::ToolTipBase)) {
    setObjectName(QStringLiteral("hintWindow"));
    setFont(QToolTip::font());
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TBetterHintWindow::SetColor(const QColor& colour) {
    m_colour = colour;
    update();
}

int TBetterHintWindow::TextWidth(const QString& text) const {
    QFontMetrics fm(font());
    int width = 0;
    // The widest line decides; the margins are not included.
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

int TBetterHintWindow::HeightFor(int width, const QString& text) const {
    QFontMetrics fm(font());
    // The large height leaves room for wrapping. A window 100 wide wraps at 96, and text 30 high
    // then needs 34.
    QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width - 2 * kMargin), 100000), kTextFlags, text);
    return r.height() + 2 * kMargin;
}

void TBetterHintWindow::ActivateHint(const QRect& rect, const QString& text) {
    m_text = text;
    QRect r = rect;
    r.setHeight(std::max(rect.height(), HeightFor(rect.width(), text)));
    setGeometry(r);
    show();
    raise();
    update();
}

void TBetterHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline falls just outside the rectangle's right and bottom edges, so it is
    // drawn one pixel smaller.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QToolTip::palette().color(QPalette::ToolTipText));
    p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), kTextFlags, m_text);
}

} // namespace vendaria
