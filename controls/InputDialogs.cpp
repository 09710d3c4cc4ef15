/*
 * Builds two modal dialogs whose controls are placed in dialog units, so they scale with the font.
 * Each constructor works from top to bottom, because the position of a control depends on the real
 * height of the one above it, and centres the dialog last, once its size is fixed. InputBox and
 * PeriodBox run a form on the stack over the active window and copy its values to the caller only
 * after OK.
 */
#include "controls/InputDialogs.h"

#include "controls/Cp1251Validator.h"
#include "controls/MessageDialog.h"
#include "controls/SLDateTimePicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vendaria {

namespace {
const QString kCancelText = QStringLiteral("Отмяна");

void centreOnScreen(QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // Needs the final size: a 300 x 200 dialog on a free area of 1920 x 1040 from (0, 0) moves to
    // (959 - 149, 519 - 99) = (810, 420).
    if (screen)
        w->move(screen->availableGeometry().center() - w->rect().center());
}

// OK and "Отмяна" side by side, 50 x 14 units, under the given top.
void placeButtons(QDialog* dialog, const DialogUnits& du, int top, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(QApplication::translate("QPlatformTheme", "OK"), dialog);
    // In the 180 units of both dialogs this centres the pair: 38 + 50 + 4 + 50 + 38.
    ok->setGeometry(du.x(38), top, du.x(50), du.y(14));
    ok->setDefault(true);
    cancel = new QPushButton(kCancelText, dialog);
    cancel->setGeometry(du.x(92), top, du.x(50), du.y(14));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
} // namespace

TInputBoxForm::TInputBoxForm(const QString& caption, const QString& prompt, const QString& text,
                             int maxLength, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    const DialogUnits du(font());
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(du.x(8), du.y(8), du.x(164), du.y(10));
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(maxLength < 1 ? 255 : maxLength);
    InstallCp1251Check(m_edit); // the limit is the check's from here on: longer input is refused, not cut
    m_edit->setText(text);
    m_edit->selectAll();
    m_edit->setGeometry(du.x(8), du.y(20), du.x(164), m_edit->sizeHint().height());
    // A field taller than the layout expects pushes the buttons down instead of being covered by
    // them.
    const int buttonTop = std::max(du.y(41), m_edit->geometry().bottom() + du.y(6));
    placeButtons(this, du, buttonTop, m_ok, m_cancel);
    // Without auto-default, a focused "Отмяна" does not become the default button, so OK keeps
    // that role.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // The least height is 41 + 14 + 8 = 63 units; it grows when the buttons were pushed down.
    setFixedSize(du.x(180), std::max(du.y(63), buttonTop + du.y(14) + du.y(8)));
    m_edit->setFocus();
    centreOnScreen(this);
}

QDate TPeriodBoxForm::ShownDate(const QDate& date) {
    static const QDate kFirstDay(1905, 3, 14); // day number 1900 of the old day count
    // The limit itself is kept: 14 March 1905 is shown as it is, 13 March becomes today.
    return !date.isValid() || date < kFirstDay ? QDate::currentDate() : date;
}

TPeriodBoxForm::TPeriodBoxForm(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                               const QDate& first, const QDate& second, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    const DialogUnits du(font());
    auto* label1 = new QLabel(firstLabel, this);
    label1->setTextFormat(Qt::PlainText);
    label1->setGeometry(du.x(8), du.y(6), du.x(164), du.y(10));
    m_first = new TSLDateTimePicker(this);
    m_first->SetDate(ShownDate(first));
    m_first->setGeometry(du.x(8), du.y(16), du.x(164), m_first->sizeHint().height());
    auto* label2 = new QLabel(secondLabel, this);
    label2->setTextFormat(Qt::PlainText);
    // The second label follows the first picker's real bottom edge, and everything below moves
    // with it.
    const int secondTop = std::max(du.y(32), m_first->geometry().bottom() + du.y(4));
    label2->setGeometry(du.x(8), secondTop, du.x(164), du.y(10));
    m_second = new TSLDateTimePicker(this);
    m_second->SetDate(ShownDate(second));
    m_second->setGeometry(du.x(8), secondTop + du.y(10), du.x(164), m_second->sizeHint().height());
    const int buttonTop = std::max(du.y(68), m_second->geometry().bottom() + du.y(6));
    placeButtons(this, du, buttonTop, m_ok, m_cancel);
    // The same sum as in the input box: 68 + 14 + 8 = 90 units at least.
    setFixedSize(du.x(180), std::max(du.y(90), buttonTop + du.y(14) + du.y(8)));
    m_first->setFocus();
    centreOnScreen(this);
}

bool InputBox(const QString& caption, const QString& prompt, QString& text, int maxLength) {
    TInputBoxForm form(caption, prompt, text, maxLength, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The text is handed back as typed, without trimming, and may be empty.
    text = form.Edit()->text();
    return true;
}

bool PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel, QDate& first,
               QDate& second) {
    TPeriodBoxForm form(caption, firstLabel, secondLabel, first, second, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    // Both dates are written or neither; their order is not checked here.
    first = form.FirstPicker()->date();
    second = form.SecondPicker()->date();
    return true;
}

} // namespace vendaria
