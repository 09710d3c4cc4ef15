#pragma once
// TfrmSearchNotice: the notice finder ("Търсене на уведомления"): register number and volume
// with their match modes, a register-date range, a BULSTAT/ЕГН of the trader or the
// responsible person; "Търси" fills the grid, "OK" or a double click on a row chooses it.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vendaria {

class TDBHintGrid;
class TNewB;
class TSLDateTimePicker;
struct TNoticeFinderCriteria;

class TfrmSearchNotice : public TSimpleForm {
    Q_OBJECT
public:
    explicit TfrmSearchNotice(QWidget* parent = nullptr);
    ~TfrmSearchNotice() override;

    // "Търси": false when the search failed (the error is shown).
    bool Search();
    // "OK" (and a double click): accepts when the focused row has a notice.
    void ChooseFocused();
    TNoticeFinderCriteria Criteria() const;

    // After an accepted run: the chosen notice, its site and trader (0 when none).
    int ChosenNotice() const { return m_notice; }
    int ChosenSite() const { return m_site; }
    int ChosenTrader() const { return m_trader; }

    const TSimpleMemData& Results() const { return m_results; }
    TDBHintGrid* Grid() const { return dbgSearch; }

    QLineEdit *edSrchReg, *edSrchTom, *edSrchBulstat;
    TNewB *nbSrchReg, *nbSrchTom, *nbSrchBulstat;
    QCheckBox* chkSrchRegDate;
    TSLDateTimePicker *dtpSrchRegStart, *dtpSrchRegStop;
    QPushButton *bbSearch, *bbOK, *bbCancel;
    QLabel* lblStatus;

private:
    int intAt(int row, const char* field) const;

    TSimpleMemData m_results;
    TDBHintGrid* dbgSearch;
    int m_notice = 0, m_site = 0, m_trader = 0;
};

} // namespace vendaria
