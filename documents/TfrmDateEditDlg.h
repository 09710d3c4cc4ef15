#pragma once
// TfrmDateEditDlg: the small dialog that asks for a date and a reason (the termination of a
// document: "Дата" preset to today, "Причина", "ОК" and "Отмяна"). Tests answer it through a
// scripted answer instead of showing it.

#include <QDate>
#include <QDialog>
#include <functional>

class QLineEdit;

namespace vendaria {

class TSLDateTimePicker;

class TfrmDateEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDateEditDlg(QWidget* parent = nullptr);

    // Asks; date and reason are the presets in and the answers out. False on "Отмяна".
    static bool Execute(QWidget* parent, const QString& caption, QDate& date, QString& reason);
    // Replaces the dialog (tests); an empty function restores it.
    using TAnswer = std::function<bool(QDate& date, QString& reason)>;
    static void SetScriptedAnswer(TAnswer answer);

    TSLDateTimePicker* dtpDate;
    QLineEdit* edReason;
};

} // namespace vendaria
