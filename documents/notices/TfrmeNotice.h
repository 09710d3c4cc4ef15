#pragma once
// TfrmeNotice: the notice frame of the notices register: the shared document frame (register
// number, kind, date and end date, trader, site) with the notice's volume, the clerk's file,
// the site's activity, hours, days off, alcohol and tobacco and its responsible person, the
// certificates, and the characteristics.

#include "documents/TfrmeDocumentBase.h"

class QPlainTextEdit;

namespace vendaria {

class TfrmeCheckList;

class TfrmeNotice : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeNotice(QWidget* parent = nullptr);

    void Load(int key) override;
    void FillFromNotice(int notice, int site, int holder) override;

    // The shared controls under the names the notices window gives them.
    QLineEdit*& edRegNum = edNumber;
    TSLDateTimePicker*& dtpRegDate = dtpDateFrom;
    QCheckBox*& chkNoticeEndDate = chkTerm;
    TSLDateTimePicker*& dtpNoticeDateStop = dtpDateTo;

    QLineEdit* edRegTom;
    QGroupBox *gbDelo, *gbAdd, *gbAddCert;
    QLineEdit* edNoticeDeloNum;
    TSLDateTimePicker* dtpNoticeDeloDate;
    QPlainTextEdit* edNoticeDeloComment;
    QLineEdit *edNoticeActivity, *edNoticeWTFrom, *edNoticeWTTo, *edNoticeSupplyTime, *edObjFreeDays;
    QCheckBox *chkNoticeSpirt, *chkNoticeTobacco;
    TfrmeDealerQuick* frmeDealerDeputy;
    QLineEdit *edNoticeZZH, *edNoticeZZZ, *edNoticeMD, *edCertOper;
    QCheckBox *chkNoticeInBuilding, *chkNoticeNotIn30;
    TSLDateTimePicker* dtpCertOperDate;
    TfrmeCheckList* frmeCheckList1;

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool ValidateOwn() override;
    void SaveOwnRows(int key, int group) override;
    QLineEdit* VolumeField() const override { return edRegTom; }
    bool NumberRequired() const override { return false; }
    bool TermDaysShown() const override { return false; }

private:
    int m_managerKey = 0; // as read by LoadOwn
};

} // namespace vendaria
