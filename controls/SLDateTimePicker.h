#pragma once
// TSLDateTimePicker: a date editor without a time part (dd.mm.yyyy, calendar drop-down),
// holding today's date when created. Setting the date or its bounds from code does not fire
// the change event; the user's changes and the calendar's close-up are passed on.

#include <QDateEdit>
#include <QDateTime>

namespace vendaria {

class TSLDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TSLDateTimePicker(QWidget* parent = nullptr);

    QDate Date() const { return date(); }
    void SetDate(const QDate& date);
    void SetMinDate(const QDate& date);
    void SetMaxDate(const QDate& date);
    // The date with the given time of day added.
    QDateTime DateWithTime(const QTime& time) const { return QDateTime(date(), time); }

signals:
    void Changed(const QDate& date); // the user changed the date
    void CloseUp();                  // the calendar drop-down closed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_quiet = false;
};

} // namespace vendaria
