#pragma once
// TfrmActionLogViewer: the window "Преглед на извършените действия". Filters the action log
// by action and by a day range, within the code range and master record it was opened for,
// and shows the rows found with the additional information and workstation of the current one.

#include "shell/windows/ActionLogSearch.h"
#include "shell/windows/DateFilter.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vendaria {

class TBetterNavigator;
class TComboBoxDB;
class TDBHintGrid;
class TSimpleMemData;
class TSLDateTimePicker;

class TfrmActionLogViewer : public QDialog {
    Q_OBJECT
public:
    // Codes and master id of 0 mean no limit.
    TfrmActionLogViewer(QWidget* parent, int highestCode, int lowestCode, std::int64_t masterId);
    ~TfrmActionLogViewer() override;

    // Fills the pickers for a date filter as if chosen on the given day.
    void ApplyDateFilter(DateFilter filter, const QDate& today);
    // What "Обнови" searches for with the current choices.
    ActionLogCriteria Criteria() const;
    // "Обнови": runs the search and shows its rows; a failure is shown to the user.
    void Run();

    TComboBoxDB* ActionFilter() const { return cbFilter; }
    QComboBox* DateFilterCombo() const { return cbDateFilter; }
    TSLDateTimePicker* FromPicker() const { return dtpFrom; }
    TSLDateTimePicker* ToPicker() const { return dtpTo; }
    QPushButton* RunButton() const { return bbRun; }
    QPushButton* ExportButton() const { return Button1; }
    TDBHintGrid* Grid() const { return uiResultView; }
    TSimpleMemData& Result() const { return *dxActionLog; }
    QPlainTextEdit* InfoMemo() const { return mmInfo; }
    QLineEdit* WorkstationEdit() const { return edWorkstation; }

private:
    void showCurrentRecord();
    void exportGrid();

    int m_highestCode;
    int m_lowestCode;
    std::int64_t m_masterId;
    std::unique_ptr<TSimpleMemData> dxActionLog;

    TComboBoxDB* cbFilter;
    QComboBox* cbDateFilter;
    TSLDateTimePicker* dtpFrom;
    TSLDateTimePicker* dtpTo;
    QPushButton* bbRun;
    QPushButton* Button1;
    TDBHintGrid* uiResultView;
    TBetterNavigator* navigator;
    QPlainTextEdit* mmInfo;
    QLineEdit* edWorkstation;
};

} // namespace vendaria
