#include "controls/SLDateTimePicker.h"

#include <QCalendarWidget>
#include <QEvent>

namespace vendaria {

TSLDateTimePicker::TSLDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setFrame(true);
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_quiet)
            emit Changed(d);
    });
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setFirstDayOfWeek(Qt::Monday);
        // The calendar lives in a pop-up window; its hiding is the close-up.
        calendar->installEventFilter(this);
    }
}

bool TSLDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Hide)
        emit CloseUp();
    return QDateEdit::eventFilter(watched, event);
}

void TSLDateTimePicker::SetDate(const QDate& d) {
    m_quiet = true;
    setDate(d);
    m_quiet = false;
}

void TSLDateTimePicker::SetMinDate(const QDate& d) {
    m_quiet = true;
    setMinimumDate(d);
    m_quiet = false;
}

void TSLDateTimePicker::SetMaxDate(const QDate& d) {
    m_quiet = true;
    setMaximumDate(d);
    m_quiet = false;
}

} // namespace vendaria
