#pragma once
// TOrderEditForm: "Прекратяване на категоризация", the order a categorization ceases on: its
// number, its date (preset to today) and the reason, with "Запис" and "Отказ". Tests answer it
// through a scripted answer instead of showing it.

#include "controls/SimpleForm.h"

#include <QDate>
#include <QString>
#include <functional>

class QLineEdit;

namespace vendaria {

class TSLDateTimePicker;

struct TCeaseOrder {
    QString number; // trimmed
    QDate date;     // a whole day
    QString reason; // trimmed
};

class TOrderEditForm : public TSimpleForm {
    Q_OBJECT
public:
    explicit TOrderEditForm(QWidget* parent = nullptr);

    // Asks; false on "Отказ".
    static bool Execute(QWidget* parent, TCeaseOrder& order);
    // Replaces the dialog (tests); an empty function restores it.
    using TAnswer = std::function<bool(TCeaseOrder& order)>;
    static void SetScriptedAnswer(TAnswer answer);

    QLineEdit* edOrder;
    TSLDateTimePicker* dtpOrderDate;
    QLineEdit* edReason;
};

} // namespace vendaria
