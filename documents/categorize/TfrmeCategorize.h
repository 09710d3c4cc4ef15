#pragma once
// TfrmeCategorize: the categorization frame. The shared document frame carries the holder, the
// site, the notice link, the category (with the counter that numbers the temporary
// certificate), the temporary certificate's number and the certificate's date; this frame adds
// the certificates' other dates, the capacities, the protocols and orders, the category's
// validity, the clerk's file and the comment, and ceasing on an order and restoring.

#include "documents/TfrmeDocumentBase.h"
#include "documents/categorize/TExportCatExcel.h"

#include <QDate>
#include <vector>

class QCheckBox;
class QPlainTextEdit;

namespace vendaria {

class TfrmeCategorize : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeCategorize(QWidget* parent = nullptr);

    void Load(int key) override;
    int Save() override;
    QString PaymentDescription() const override;

    // Ceasing on an order ("Прекратяване") and restoring ("Възстановяване"); false when
    // nothing was written.
    bool Terminate();
    bool Reinstate();
    bool Ceased() const { return m_ceased; }

    // The history type of the next save (0: decided at save time); every save clears it.
    int HistoryType() const { return m_historyType; }
    void SetHistoryType(int type) { m_historyType = type; }
    // The window's change-of-circumstances box: ticked, a save of a stored categorization is
    // recorded as a change of circumstances.
    void SetHistoryBox(QCheckBox* box) { m_historyBox = box; }
    // What the export after the last save did (the workbook written, the warning shown).
    const TCatExportResult& LastExport() const { return m_lastExport; }

    // The shared controls under the names the categorization window gives them.
    QLineEdit*& edCatTermCert = edNumber;
    TSLDateTimePicker*& dtpCatCertStart = dtpDateFrom;
    TComboBoxNew*& cbCatCategorize = cbType;
    QLineEdit *edCatCert, *edCatCapacity, *edCatCapacityOutside, *edCatCapacityInside, *edCatCapacityRooms,
        *edCatCapacityBeds, *edCatProtocol, *edCatProtocolOrder, *edCatOrder, *edtCatOrderKmet, *edCatDeloNum,
        *edComment;
    TSLDateTimePicker *dtpCatTermCertStart, *dtpCatTermCertStop, *dtpCatCertStop, *dtpCatProtocol,
        *dtpCatProtocolOrder, *dtpCatOrder, *dtpCatOrderKmet, *dtpCatCategorizeStart, *dtpCatCategorizeStop,
        *dtpCatDeloDate;
    QCheckBox *chkCatTermCertStop, *chkCatCertStop, *chkCatCategorizeStop;
    QPushButton *btnEditComment, *bTerminate, *bRestore;
    QGroupBox *gbCategorize, *gbCease, *gbRestore;
    QLabel* CeaseOrderLabel;
    QPlainTextEdit* CeaseReasonMemo;
    // The labels of the four protocol and order rows (system string 26 switches their texts).
    QLabel *lblCatProtocol, *lblCatProtocolOrder, *lblCatOrder, *lblCatOrderKmet;

    // The date an emptied picker holds; it is written as no date.
    static QDate EmptyDate();

protected:
    // The history frame: the same controls over another table.
    TfrmeCategorize(const TDocumentDescription& kind, QWidget* parent);

    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool ValidateOwn() override;
    void AdjustWrite(TDocumentWrite& write) override;
    // Delete or Backspace on a date that may be empty empties it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool NumberRequired() const override { return false; }
    bool TermShown() const override { return false; }

    // Shows the cease state: "Прекратяване" while in force, the order and reason when ceased.
    virtual void showCease();
    // "№certificate/date" as the action log names a categorization.
    std::string logHead() const;

    bool m_ceased = false;
    QDate m_ceaseDate;
    QString m_ceaseOrder, m_ceaseReason;

private:
    void build();
    // The dates a categorization may leave without a value.
    std::vector<TSLDateTimePicker*> optionalDates() const;
    bool confirmUnique(const char* column, const QString& text, const QString& question);

    int m_historyType = 0;
    QCheckBox* m_historyBox = nullptr;
    TCatExportResult m_lastExport;
};

} // namespace vendaria
