#pragma once
// TfrmePaymentGroup: the group-request tab of a register window ("Групови заявки"). Started
// on the register's last search (with the payments' criteria ticked), it loads the found
// documents with their requests for one fee and one period, and makes, reprices, retitles or
// removes their requests through TPaymentGroup. Long runs show how far they are and stop at
// "Прекъсване" between documents.

#include "payments/PaymentGroup.h"
#include "search/Criteria.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vendaria {

class TDBHintGrid;
class TSLDateTimePicker;

class TfrmePaymentGroup : public QWidget {
    Q_OBJECT
public:
    TfrmePaymentGroup(int paymentType, QWidget* parent = nullptr);
    ~TfrmePaymentGroup() override;

    // "Ген. Заявки": the frame cleared for the search, the fees offered, the orders box hidden.
    void PrepareGroup(const TCondition& lastSql, const TSimpleMemData& results);

    // The buttons' actions (also driven by tests); failures are shown, never raised.
    void LoadTaxes();   // "Зареди заявки"
    void Retitle();     // "Текст заявки"
    void AskPrice();    // "Цена"
    void SaveOrders();  // "Запиши данни"
    void ClearOrders(); // "Нулира заявки"
    void Export();      // "За печат"
    void Stop() { m_stop = true; }

    TPaymentGroup& Group() { return m_group; }
    bool Running() const { return m_running; }
    // Called after each document of a run (tests stop a run half-way here).
    std::function<void(int done, int total)> onProgress;

    QGroupBox *gbTax, *gbOrders;
    QComboBox* cbTaxType;
    QPushButton *bTax, *bbChangeTaxOrdersTexts, *BitBtn1, *bbCloseDate, *bbClearTaxOrders, *bbSaveRep,
        *bbStop;
    QSpinBox* seTaxYear;
    TSLDateTimePicker *dtpFrom, *dtpTo;
    QLineEdit *edTaxText, *edPrice;
    QCheckBox* chkPaymentsGroupText;
    TDBHintGrid* dbgOrders;
    QProgressBar* pbRun;
    QLabel* lblStatus;

private:
    void showOrders();
    void markTexts();
    void setRunning(bool running);
    // After a save or reset run: the grid again, the run's summary, the fee choice back.
    void finishRun(const QString& summary);
    bool progress(int done, int total);
    void periodChanged();

    TPaymentGroup m_group;
    TCondition m_lastSql;
    const TSimpleMemData* m_results = nullptr;
    bool m_stop = false;
    bool m_running = false;
    bool m_settingPeriod = false;
};

} // namespace vendaria
