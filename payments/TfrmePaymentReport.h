#pragma once
// TfrmePaymentReport: the payment report tab of a register window ("Справка плащания"): the
// register's documents with their requests (paid, unpaid, annulled, or none), by the report's
// own criteria; exported through the grid export and, with a template, made into letters.

#include "data/SimpleMemData.h"
#include "payments/PaymentReport.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vendaria {

class TDBHintGrid;
class TSLDateTimePicker;

class TfrmePaymentReport : public QWidget {
    Q_OBJECT
public:
    TfrmePaymentReport(const TPaymentRegister& reg, QWidget* parent = nullptr);
    ~TfrmePaymentReport() override;

    // The letters' templates (id, name) and the letters made from the last report
    // (statement, its where part, template); unset: "Писма" stays disabled.
    using TTemplates = std::function<std::vector<std::pair<int, QString>>()>;
    using TLetters = std::function<void(QWidget* owner, const TCondition& lastSql,
                                        const TCondition& lastWhere, int templateId)>;
    void SetLetters(TTemplates templates, TLetters letters);

    void SetupReport();
    void ResetReport();
    // "Търси": false when it failed (the failure is shown).
    bool Search();
    void Export();
    void Letters();
    // The criteria as the controls hold them.
    TPaymentReportCriteria Criteria() const;

    TSimpleMemData& Report() { return m_report; }
    const TCondition& LastSQL() const { return m_lastSql; }
    const TCondition& LastWhere() const { return m_lastWhere; }

    TSLDateTimePicker *dtpStartFrom, *dtpStartTo, *dtpStopFrom, *dtpStopTo, *dtpInvoiceFrom, *dtpInvoiceTo;
    QComboBox *cbTax, *cbInvoiceRange, *cbPayments, *cbType, *cbAnul, *cbBreak, *cbTemplate;
    QLineEdit *edFirm, *edBulstat;
    QCheckBox* chkSync;
    QPushButton *bbGoSearch, *bbClear, *bbOffice, *bbSrchPrint;
    TDBHintGrid* dbgReport;
    QLabel* lblStatus;

private:
    void rowChanged();

    TPaymentRegister m_register;
    TSimpleMemData m_report;
    TCondition m_lastSql, m_lastWhere;
    TTemplates m_templates;
    TLetters m_letters;
};

} // namespace vendaria
