#pragma once
// TfrmeLicence: the permit frame of the permits register. Number, type (with its document
// counter), dates and term, volume and page, the site, the link to a notice, the clerk's file
// and other data, and the holder; the permit's life: save, terminate, restore, delete and
// undelete, each with its history and action-log entry.

#include "documents/TfrmeDocument.h"

#include <QDate>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vendaria {

class TComboBoxNew;
class TSLDateTimePicker;
class TfrmeDealerQuick;
class TfrmeObject;

class TfrmeLicence : public TfrmeDocument {
    Q_OBJECT
public:
    explicit TfrmeLicence(QWidget* parent = nullptr);

    void Reset() override;
    void Load(int key) override;
    int Save() override;
    int GetID() const override { return m_id; }
    int GetDealerID() const override;
    int GetObjectID() const override;
    int GetNoticeID() const override { return m_notice; }
    bool IsLocked() const override { return m_terminated || m_deleted; }
    void FillFromNotice(int notice, int site, int holder) override;
    void CopyFieldsFrom(const TfrmeDocument& other) override;
    QString PaymentDescription() const override;
    QWidget* NumberField() const override;

    // Field warnings at the first field that stops a save; false when one was shown.
    bool Validate();
    // The permit's life ("Прекратяване"/"Възстановяване", "Изтриване"/"Възстановяване").
    // Each asks, writes in one transaction with its log entry and history, and says so;
    // false when nothing was written.
    bool Terminate();
    bool Reinstate();
    bool Delete();
    bool Undelete();
    bool Terminated() const { return m_terminated; }
    bool Deleted() const { return m_deleted; }
    // "Прекъсва връзката с уведомленията".
    void Disband();

    // The term: end date from the day count, or the day count from the end date.
    void TermDaysChanged();
    void TermEndChanged();

    QLineEdit *edLicNum, *edLicTom, *edLicPage, *edNoticeRegNum, *edNoticeTom, *edLicDeloNum, *edLicSanPermit,
        *edLicFoodLaw, *edLicProt, *edLicInv, *edLicPrice, *edComment;
    TComboBoxNew* cbLcsType;
    TSLDateTimePicker *dtpLicDateFrom, *dtpLicDateTo, *dtpNoticeDate, *dtpLicDelo;
    QCheckBox* chkLicDate;
    QSpinBox* seLicDate;
    QLabel* lCeased;
    QLabel* lblLicDateTo;
    QPushButton *bCease, *bbErase, *bbNotice, *bbDisband;
    TfrmeObject* frmeObject1;
    TfrmeDealerQuick* frmeDealerQuick1;

private:
    // The permit's summary "№%s/%s, %s" for the log (number, issue date, the third part).
    std::string logText(const std::string& third) const;
    bool lifeChange(int level, int action, const QString& question, const std::function<void()>& write,
                    const QString& done);
    void showTermination(const QDate& date, const QString& reason);
    void showDeleted();
    void readNotice(int notice);
    bool termShown() const;

    int m_id = 0;
    int m_notice = 0;
    bool m_terminated = false;
    bool m_deleted = false;
    std::string m_number; // as last loaded or saved
    QDate m_breakDate;
    QString m_breakReason;
    bool m_termUpdating = false;
};

} // namespace vendaria
