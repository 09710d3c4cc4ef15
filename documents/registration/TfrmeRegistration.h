#pragma once
// TfrmeRegistration: the frame of one accommodation registration: the shared document frame
// (the certificate number from the kind's counter, the kind, the applicant, the site) with the
// incoming application, the certificate's date, the registration and the termination (each a
// number with a date kept only while its box is ticked), capacity and beds, season and
// comment; the link to a notice, which gives the site and the applicant and locks them while
// it holds; and the representative.

#include "documents/TfrmeDocumentBase.h"

class QPlainTextEdit;
class QToolButton;

namespace vendaria {

class TfrmeNotificationConnection;

class TfrmeRegistration : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeRegistration(QWidget* parent = nullptr);

    void Load(int key) override;
    int Save() override;
    int GetNoticeID() const override;
    void FillFromNotice(int notice, int site, int holder) override;
    QString PaymentDescription() const override;
    QString PaymentDocumentText() const override;
    int GetManagerID() const;

    // The shared controls under the names the registrations window gives them.
    QLineEdit*& edCertificateNum = edNumber;
    TComboBoxNew*& cbRoomReg = cbType;
    TfrmeDealerQuick*& uiDealer = frmeDealerQuick1;

    QLineEdit *edInputNum, *edRegistrationNum, *edStopNum, *edCapacity, *edBedCount;
    QCheckBox *cbInput, *cbCertificate, *cbRegistration, *cbStop;
    TSLDateTimePicker *dtpInput, *dtpCertificateDate, *dtpRegistrationDate, *dtpStop;
    TComboBoxNew* cbSeason;
    QPlainTextEdit* edComment;
    QToolButton* btnEditComment;
    TfrmeNotificationConnection* frmeNotificationConnection1;
    TfrmeDealerQuick* uiManager;

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool ValidateParties() override;
    bool ValidateOwn() override;
    bool NumberRequired() const override { return false; }
    bool TermShown() const override { return false; }

private:
    // A number with its optional date: the box, the picker, and the date's column.
    struct DatedBox {
        QCheckBox* box;
        TSLDateTimePicker* picker;
        const char* column;
    };
    std::vector<DatedBox> datedBoxes() const;
    void linked();
    void unlinked();
    void fillSeasons();

    int m_loadedNotice = 0;  // as read by LoadOwn
    int m_loadedManager = 0; // as read by LoadOwn
};

} // namespace vendaria
