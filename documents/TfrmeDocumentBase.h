#pragma once
// TfrmeDocumentBase: the document frame every register builds on. It holds what documents
// share: the head group (number, type with its counter, issue date, term of validity, the
// termination label and the life buttons), the holder chooser, the site frame and the link
// to a notice; it loads, validates and saves them and runs the life changes through the
// register's document store. A register adds its own fields and columns through the
// protected hooks. The form changes only after the store's commit: a save that rolls back
// leaves the form as it was.

#include "documents/TfrmeDocument.h"
#include "documents/store/DocumentStore.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace vendaria {

class TComboBoxNew;
class TSLDateTimePicker;
class TSimpleQuery;
class TfrmeDealerQuick;
class TfrmeObject;

// The frame's texts for one register, as the clerks know them.
struct TDocumentFrameTexts {
    QString headCaption;   // "Разрешително"
    QString typeMissing;   // "Изберете тип на разрешително"
    QString numberMissing; // "Няма въведен номер за разрешителното!!!"
    QString futureDate; // "Не може да избирате бъдещата дата за разрешителното"
    QString similarNumber; // "Вече има разрешително с подобен номер!!!\nИскате ли да продължите?"
    QString similarCaption; // "Подобни разрешителни"
    QString terminateQuestion; // "Сигурни ли сте, че искате да прекратите разрешителното?"
    QString terminated; // "Разрешителното беше прекратено успешно!"
    QString restoreQuestion;
    QString restored;
    QString eraseQuestion;
    QString erased;
    QString uneraseQuestion;
    QString unerased;
    QString terminateHint; // hints of the life buttons
    QString restoreHint;
    QString eraseHint;
    QString uneraseHint;
    // Captions of the head group's number and type and of the holder's group.
    QString numberCaption = QStringLiteral("№");
    QString typeCaption = QStringLiteral("Тип");
    QString holderCaption = QStringLiteral("Търговец");
};

class TfrmeDocumentBase : public TfrmeDocument {
    Q_OBJECT
public:
    TfrmeDocumentBase(TDocumentDescription kind, TDocumentFrameTexts texts, QWidget* parent = nullptr);

    void Reset() override;
    void Load(int key) override;
    int Save() override;
    int GetID() const override { return m_id; }
    int GetDealerID() const override;
    int GetObjectID() const override;
    int GetNoticeID() const override { return m_notice; }
    bool IsLocked() const override {
        return (m_terminated && !m_store.Kind().terminatedEditable) || m_deleted;
    }
    void FillFromNotice(int notice, int site, int holder) override;
    void CopyFieldsFrom(const TfrmeDocument& other) override;
    QString PaymentDescription() const override;
    QString PaymentDocumentText() const override;
    QWidget* NumberField() const override;

    // Field warnings at the first field that stops a save; false when one was shown.
    bool Validate();
    // The life changes: each asks, writes through the store and says so; false when nothing
    // was written (also after a refusal, which is shown).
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

    TDocumentStore& Store() { return m_store; }

    QLineEdit* edNumber;
    TComboBoxNew* cbType;
    TSLDateTimePicker* dtpDateFrom;
    QCheckBox* chkTerm;
    QSpinBox* seTermDays;
    QLabel* lblDateTo;
    TSLDateTimePicker* dtpDateTo;
    QLabel* lCeased;
    QLabel* lDeleted; // shown while the document is deleted
    QPushButton *bCease, *bbErase;
    TfrmeDealerQuick* frmeDealerQuick1;
    TfrmeObject* frmeObject1;
    QLineEdit *edNoticeRegNum, *edNoticeTom;
    TSLDateTimePicker* dtpNoticeDate;
    QPushButton *bbNotice, *bbDisband;

protected:
    // The head group's grid: the register's own fields go into row 2, columns 0 to 3.
    QGridLayout* HeadGrid() const { return m_headGrid; }
    // A group of the register's own, placed below the shared ones.
    QGroupBox* AddGroup(const QString& caption, const char* name);
    // A frame of the register's own (a vehicle), placed below the shared groups.
    void AddWidget(QWidget* widget);

    // The register's own part of each step.
    virtual void ResetOwn() {}
    virtual void LoadOwn(TSimpleQuery& row) { (void)row; }
    virtual TColumnValues OwnValues() const { return {}; }
    virtual void CopyOwnFrom(const TfrmeDocumentBase& other) { (void)other; }
    // The register's own checks after the shared ones; false when a warning was shown.
    virtual bool ValidateOwn() { return true; }
    // Inside the save's transaction, after the site: writes what the document refers to
    // (a vehicle) and adds those columns.
    virtual void PrepareOwn(int group, TColumnValues& values) {
        (void)group;
        (void)values;
    }
    // Inside the save's transaction, once the document's row is written: the rows that belong
    // to it (a notice's characteristics, a taxi permit's drivers); throwing rolls the whole
    // save back.
    virtual void SaveOwnRows(int key, int group) {
        (void)key;
        (void)group;
    }
    // Whether a document needs a number when its type has no counter.
    virtual bool NumberRequired() const { return true; }
    // Whether the term controls are shown.
    virtual bool TermShown() const { return true; }
    // Whether the term has a day count (else only the end-date box and its date).
    virtual bool TermDaysShown() const { return true; }
    // The volume edit when the register checks the volume with the number (volumeColumn).
    virtual QLineEdit* VolumeField() const { return nullptr; }
    // The parties' check of Validate (default: a holder is chosen); false after its warning.
    virtual bool ValidateParties();
    // The write as the frame made it, last changed by the register before the store saves it
    // (its history type, whether the counter numbers it, its log text).
    virtual void AdjustWrite(TDocumentWrite& write) { (void)write; }
    // The access check of a life change (a refusal is shown) and the change itself with its
    // messages; false when nothing was written.
    bool granted(int level, int action);
    bool runLifeChange(const std::function<TDocumentResult()>& change, const QString& done);

    // Building the register's fields: an edit with its name and limit, a caption and a widget
    // on a grid row.
    static QLineEdit* NewEdit(const char* name, int maxLength = 0);
    static TSLDateTimePicker* NewPicker(const char* name);
    static void AddRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* widget,
                       int span = 1);
    // Captions and their widgets, two to a row from the grid's row given.
    static void AddRows(QGridLayout* grid, const std::vector<std::pair<QString, QWidget*>>& fields,
                        int firstRow = 0);
    static QString DateText(const QDate& date);
    // The document text of a register whose order-text suffix is ", " + that text: the suffix
    // without its lead, empty when the suffix is.
    QString DocumentTextOfSuffix() const;
    // The earliest date a document's dates may hold (1 January 1920); earlier is no date.
    static QDate FirstValidDate();
    static std::string Trimmed(const QLineEdit* edit);

private:
    std::string logText(const std::string& number, const std::string& third) const;
    bool confirmSimilar();
    void showTermination(const QDate& date, const QString& reason);
    void showDeleted();
    void readNotice(int notice);
    void findNotice();

    TDocumentStore m_store;
    TDocumentFrameTexts m_texts;
    QVBoxLayout* m_layout;
    QGridLayout* m_headGrid;
    int m_id = 0;
    int m_notice = 0;
    bool m_terminated = false;
    bool m_deleted = false;
    std::string m_number; // as last loaded or saved
    std::string m_volume; // as last loaded or saved (volumeColumn)
    bool m_termUpdating = false;
};

} // namespace vendaria
