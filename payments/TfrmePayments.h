#pragma once
// TfrmePayments: the payments tab of every document window. Shows the document's requests
// and local payments (dxPayment), makes new requests in the cash desk, enters local payments,
// fills monthly requests for a period, edits and deletes requests and opens invoices. All the
// work goes through TCommonPayment; the frame shows what it raises.

#include "data/SimpleMemData.h"
#include "payments/PaymentDocument.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QStatusBar;

namespace vendaria {

class TDBHintGrid;

class TfrmePayments : public QWidget {
    Q_OBJECT
public:
    explicit TfrmePayments(QWidget* parent = nullptr);
    ~TfrmePayments() override;

    // Closes the list and reloads the fees.
    void ClearPayments();
    // Starts the frame on a document: the fees, the first fee chosen, the list (synchronised
    // first while the automatic refresh setting is on).
    void InitPayments(const TPaymentDocument& document);
    // Reloads the list, synchronising the document's requests first when asked.
    void RefreshPayments(bool synchronise);

    const TPaymentDocument& Document() const { return m_document; }
    TSimpleMemData& Payments() { return dxPayment; }
    // The current row's value of a column (null without a row).
    Value Current(const std::string& column) const;
    // Makes the row at that position current.
    void SelectRow(int position);

    // The buttons' actions (also driven by tests); failures are shown, never raised.
    void NewTaxOrder();
    void OldPayments();
    void GroupTaxes();
    void Erase();
    void PriceEdit();
    void TaxEdit();
    void ShowInvoice();
    void ChangePrice(); // a cash-desk request's amount
    void ChangeTax();   // a cash-desk request's fee and period

    QComboBox* cbTaxType;
    TDBHintGrid* uiResultGrid;
    QStatusBar* sbPayments;
    QPushButton *bbNewTaxOrder, *bbOldPayments, *bbGroupTaxes, *bbErase, *bbPriceEdit, *bbTaxEdit, *bbDoc,
        *bbRefresh;

private:
    void reloadFees();
    void rowChanged();
    void editLocal();
    int chosenFee() const;
    void selectLast();

    TPaymentDocument m_document;
    TSimpleMemData dxPayment;
    bool m_open = false;
    bool m_loading = false;
};

} // namespace vendaria
