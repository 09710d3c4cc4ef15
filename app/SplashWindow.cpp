/*
 * Draws the logo window and animates it for start-up, or turns it into an about box. PlaceOnScreen
 * loads the logo and sets the size and position, so it has to come before the window is shown;
 * without it no logo is painted. ShowLogo then fills the title labels and shows the window,
 * SlideToCentre moves it, and ShowStatus replaces the status text. Start-up work occupies the
 * thread, so these methods repaint and process events themselves instead of waiting for a message
 * loop.
 */
#include "app/SplashWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace vendaria {

namespace {

// Shared by all splash windows: switching it off drops the waits, but the animation steps are
// still carried out.
bool g_pauses = true;

void pause(int ms) {
    if (g_pauses && ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// The label belongs to its parent and stays hidden until fillLabels has given it a text and a
// place.
QLabel* hiddenLabel(QWidget* parent, const char* name, int pointSize, bool bold, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Times New Roman"), pointSize, bold ? QFont::Bold : QFont::Normal);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->hide();
    return label;
}

} // namespace

void TfrmSplash::SetPausesEnabled(bool enabled) {
    g_pauses = enabled;
}

TfrmSplash::TfrmSplash(QWidget* parent)
    : TMorvikForm(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(new QLabel(this)), m_line1(hiddenLabel(this, "lLine1", 18, true, QColor(40, 60, 40))),
      m_line12(hiddenLabel(this, "lLine12", 18, true, QColor(160, 160, 160))),
      m_line2(hiddenLabel(this, "lLine2", 14, true, QColor(40, 60, 40))),
      m_line22(hiddenLabel(this, "lLine22", 14, true, QColor(160, 160, 160))),
      m_wait1(hiddenLabel(this, "lWait1", 9, false, Qt::black)),
      m_wait2(hiddenLabel(this, "lWait2", 9, false, Qt::black)) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(418, 241);
    m_picture->setObjectName(QStringLiteral("imgLogo"));
    m_picture->hide();
    // This label is never shown; paintEvent only borrows its font for the status line.
    m_wait1->setFont(QFont(QStringLiteral("Arial"), 9));
}

QPixmap TfrmSplash::Logo() {
    QPixmap logo(418, 241);
    QPainter p(&logo);
    QLinearGradient background(0, 0, 0, 241);
    background.setColorAt(0, QColor(236, 244, 236));
    background.setColorAt(1, QColor(176, 206, 176));
    p.fillRect(logo.rect(), background);
    p.setPen(QPen(QColor(70, 110, 70), 2));
    p.drawRect(logo.rect().adjusted(1, 1, -2, -2));
    // A stylised market awning: the program's mark.
    const QColor stripes[] = {QColor(150, 40, 40), QColor(250, 250, 240)};
    // Eight stripes of 18 pixels, colours alternating, cover x = 250 up to 394.
    for (int i = 0; i < 8; ++i)
        p.fillRect(250 + i * 18, 30, 18, 40, stripes[i % 2]);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 120, 90));
    p.drawRect(256, 70, 6, 60);
    p.drawRect(380, 70, 6, 60);
    p.setBrush(QColor(200, 170, 110));
    p.drawRect(246, 118, 150, 12);
    // The painter must let go of the pixmap before it is returned.
    p.end();
    return logo;
}

void TfrmSplash::PlaceOnScreen() {
    const QPixmap logo = Logo();
    m_picture->setPixmap(logo);
    m_picture->setGeometry(0, 0, logo.width(), logo.height());
    m_picture->lower();
    m_picture->hide();
    setFixedSize(logo.size());
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    const QRect area = s->geometry();
    // Leaves room below for the later slide. On a screen 1080 high, top is 540 - 241 - 110 = 189;
    // at 600 it would be -51, so the window goes to 5 instead.
    int top = area.height() / 2 - height() - 110;
    if (top < 0)
        top = 5;
    move(area.left() + (area.width() - width()) / 2, area.top() + top);
}

void TfrmSplash::fillLabels(const QString& line1, const QString& line2) {
    // The picture control only holds the logo; the window paints it itself, below the
    // labels and the status line.
    m_logoShown = true;
    m_line1->setText(line1);
    m_line12->setText(line1);
    m_line2->setText(line2);
    m_line22->setText(line2);
    // Sizes come first because the second line's position depends on the height of the first.
    m_line1->adjustSize();
    m_line12->adjustSize();
    m_line2->adjustSize();
    m_line22->adjustSize();
    m_line1->move(10, 120);
    m_line2->move(10, 125 + m_line1->height());
    m_line12->move(m_line1->x() + 2, m_line1->y() + 2);
    m_line22->move(m_line2->x() + 2, m_line2->y() + 2);
    // The grey copies lie 2 pixels right of and below the real lines and act as shadows, so the
    // real lines are raised above them.
    for (QLabel* shadow : {m_line12, m_line22})
        shadow->show();
    for (QLabel* line : {m_line1, m_line2}) {
        line->show();
        line->raise();
    }
}

void TfrmSplash::ShowLogo(const QString& line1, const QString& line2, bool animated) {
    m_animated = animated;
    fillLabels(line1, line2);
    // Without window transparency (offscreen, some window systems) the logo shows at once.
    const QString platform = QGuiApplication::platformName();
    // The fade runs only on xcb and wayland. Elsewhere m_animated still keeps the caller's wish,
    // so SlideToCentre moves the window there too.
    if (!animated || (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))) {
        setWindowOpacity(1.0);
        show();
        raise();
        QApplication::processEvents();
        return;
    }
    setWindowOpacity(0.0);
    show();
    raise();
    // 251 steps of 5 ms take at least about 1.25 seconds. The last step reaches 250/255, roughly
    // 0.98, hence the full opacity set after the loop.
    for (int alpha = 0; alpha <= 250; ++alpha) {
        setWindowOpacity(alpha / 255.0);
        QApplication::processEvents();
        pause(5);
    }
    setWindowOpacity(1.0);
}

// Only prepares the window: the caller still has to show it. Setting m_about makes a key or click
// accept the dialog.
void TfrmSplash::ShowAbout(const QString& line1, const QString& line2) {
    m_about = true;
    m_animated = false;
    setWindowOpacity(1.0);
    fillLabels(line1, line2);
}

// The wait comes before the change, so the previous status stays readable for at least 100 ms even
// when its stage was quick.
void TfrmSplash::ShowStatus(const QString& text) {
    pause(100);
    m_status = text.trimmed();
    m_history.append(m_status);
    repaint();
    QApplication::processEvents();
}

void TfrmSplash::SlideToCentre(int delayMs, int step) {
    if (!m_animated || step <= 0)
        return;
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    // On a primary screen 1080 high starting at 0, the target is 540 - 120 = 420. From 189 in
    // steps of 2 the loop ends at 419, and the final move lands exactly on 420.
    const int target = s->geometry().top() + s->geometry().height() / 2 - height() / 2;
    for (int top = y(); top < target; top += step) {
        move(x(), top);
        repaint();
        QApplication::processEvents();
        pause(delayMs);
    }
    move(x(), target);
    // Changing a window flag hides the window in Qt, so it has to be shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
}

// Child labels are painted after their parent, so the logo drawn here stays beneath the titles.
void TfrmSplash::paintEvent(QPaintEvent* event) {
    TMorvikForm::paintEvent(event);
    QPainter p(this);
    if (m_logoShown && m_picture->pixmap().isNull() == false)
        p.drawPixmap(0, 0, m_picture->pixmap());
    if (m_status.isEmpty())
        return;
    p.setFont(m_wait1->font());
    const QFontMetrics metrics(m_wait1->font());
    p.drawText(QRect(0, 192, width(), 4 + metrics.height()), Qt::AlignHCenter | Qt::AlignTop, m_status);
}

void TfrmSplash::keyPressEvent(QKeyEvent* event) {
    if (m_about) {
        accept();
        return;
    }
    TMorvikForm::keyPressEvent(event);
}

void TfrmSplash::mousePressEvent(QMouseEvent* event) {
    if (m_about) {
        accept();
        return;
    }
    TMorvikForm::mousePressEvent(event);
}

} // namespace vendaria
