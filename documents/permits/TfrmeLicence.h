#pragma once
// TfrmeLicence: the permit frame of the permits register: the shared document frame with the
// permit's volume and page and its "Допълнителна информация" (clerk's file, sanitary permit,
// food-law registration, protocol, invoice, value, comment).

#include "documents/TfrmeDocumentBase.h"

namespace vendaria {

class TfrmeLicence : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeLicence(QWidget* parent = nullptr);

    // The shared controls under the names the permits window gives them.
    QLineEdit*& edLicNum = edNumber;
    TComboBoxNew*& cbLcsType = cbType;
    TSLDateTimePicker*& dtpLicDateFrom = dtpDateFrom;
    QCheckBox*& chkLicDate = chkTerm;
    QSpinBox*& seLicDate = seTermDays;
    TSLDateTimePicker*& dtpLicDateTo = dtpDateTo;
    QLabel*& lblLicDateTo = lblDateTo;

    QLineEdit *edLicTom, *edLicPage, *edLicDeloNum, *edLicSanPermit, *edLicFoodLaw, *edLicProt, *edLicInv,
        *edLicPrice, *edComment;
    TSLDateTimePicker* dtpLicDelo;

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool NumberRequired() const override;
    bool TermShown() const override;
};

} // namespace vendaria
