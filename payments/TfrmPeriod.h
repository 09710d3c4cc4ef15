#pragma once
// TfrmPeriod: the period a fee is requested for ("Избор период за плащане"): two dates on tab
// "Период", or a month name on tab "Месец" that becomes the period text (the dates still come
// from the pickers).

#include "data/Value.h"

#include <QDialog>
#include <string>

class QComboBox;
class QTabWidget;

namespace vendaria {

class TSLDateTimePicker;

class TfrmPeriod : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPeriod(QWidget* parent = nullptr);
    void Preset(Date from, Date to);
    // The chosen period and its text (the month name, or "dd.mm.yyyy/dd.mm.yyyy").
    void Result(Date& from, Date& to, std::string& text) const;

    QTabWidget* pcPeriod;
    TSLDateTimePicker *dtpFrom, *dtpTo;
    QComboBox* cbMonth;
};

// Shows the period dialog preset with from/to; true on OK with the chosen period and text.
bool SelectPaymentPeriod(Date& from, Date& to, std::string& text, bool preset = true);

// The month names the payments use ("Януари" ... "Декември"), month 1 to 12.
const char* MonthName(int month);

} // namespace vendaria
