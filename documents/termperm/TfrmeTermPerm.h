#pragma once
// TfrmeTermPerm: the temporary-permit frame: the shared document frame (number, type, term,
// holder, notice link, life buttons) with the permit's own data: the permit's date, goods,
// equipment, place and stationary object, the price per square metre for a day or a month
// with its discount and the fee it makes, the refusal, the party carrying out the trade, the
// additional information and, while the signs setting is on, the advertising signs.

#include "documents/TfrmeDocumentBase.h"
#include "documents/termperm/AdsSigns.h"

class QComboBox;

namespace vendaria {

class TfrmeTermPerm : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeTermPerm(QWidget* parent = nullptr);

    void Reset() override;
    void Load(int key) override;
    int Save() override;
    void FillFromNotice(int notice, int site, int holder) override;
    bool IsLocked() const override;
    QString LockedText() const override;
    // The fees name the permit by its number ("№12") and add the place when the setting asks.
    QString PaymentDocumentText() const override;
    QString PaymentDescription() const override;

    // The fee for the whole period and for one day or month (0 when a figure is missing).
    double Price() const;
    double PricePerUnit() const;
    // Whether the permit is stored as refused.
    bool Rejected() const { return m_rejected; }
    // The refusal holds for this user: only an administrator may change a refused permit.
    bool RejectedLocked() const;
    int NoticeObj() const { return m_noticeObj; }
    TAdsSignList& Signs() { return m_signs; }

    // The price fields follow the area, price, price type, discount and the term.
    void UpdatePrices();
    // "Изчисли", "Попълване" and "Табели" of the signs group.
    void CalcAdsArea();
    void FillFromSigns();
    void ShowSigns();

    // The shared controls under the names the temporary-permits window gives them.
    QLineEdit*& edTPNum = edNumber;
    TComboBoxNew*& cbTPType = cbType;
    TSLDateTimePicker*& dtpTPStart = dtpDateFrom;
    TSLDateTimePicker*& dtpTPStop = dtpDateTo;
    QSpinBox*& seTPTerm = seTermDays;

    TSLDateTimePicker *dtpTPDate, *dtpDeloDate, *dtpTPQuery, *dtpTPAdsOutDate;
    QLabel *lValid, *lTPPricePerUnit;
    TComboBoxNew *cbTPStock, *cbTPEquipment, *cbTPPlace, *cbTPStatObj;
    QComboBox* cbTPPriceType;
    QLineEdit *edTPArea, *edTPPrice, *edTPPriceTotal, *edTPPricePerUnit, *edTPWorkTime, *edTPDiscount,
        *edTPDiscountText, *edTPDeloNum, *edTPRejected, *edTPKwitancia;
    QCheckBox *cbTPDiscount, *chkTPRejected, *chkNotice;
    QLineEdit *edTPQuery, *edTPAnCard, *edTPFoodLaw, *edComment, *edTPProt;
    TfrmeDealerQuick* frmeDealerQuick2;
    QGroupBox* gbAds;
    QLineEdit *edTPAdsNumber, *edTPAdsWidth, *edTPAdsHeight, *edTPAdsArea, *edTPAdsFrom, *edTPAdsOutNumber;
    QPushButton *bAdsAreaCalc, *bAds, *bFill;

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool NumberRequired() const override { return false; }
    bool ValidateParties() override;
    bool ValidateOwn() override;
    void SaveOwnRows(int key, int group) override;

private:
    void rejectedClicked();
    void showRejected();
    double fee(int periods) const;
    void placeFromSite(int site);

    TAdsSignList m_signs;
    int m_noticeObj = 0;
    bool m_rejected = false;
    bool m_loading = false;
};

} // namespace vendaria
