#pragma once
// TfrmeSrchCategorize: the categorization register's criteria ("Критерии за търсене"): the
// certificates and their dates, the capacity, the category, the clerk's file, the comment and
// the ceased ones, the firm and site criteria, and "Показва история", which searches the
// history records instead of the categorizations. Also lists one categorization's history.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

class QCheckBox;

namespace vendaria {

class TComboBoxNew;
class TfrmeSrchDealer;
class TfrmeSrchHistoryType;
class TfrmeSrchObject;

class TfrmeSrchCategorize : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchCategorize(QWidget* parent = nullptr);

    TCondition Compose(bool stopped, bool deleted, TCondition* where = nullptr) const override;
    void RunSearch(TResultStream& stream, TSimpleMemData& results, bool stopped, bool deleted,
                   const std::set<std::string>& show = {}) override;
    // Whether the last search ran over the history records.
    bool IsHistoryResult() const override { return m_historyResult; }
    // The history records of a categorization, oldest first; type 0: of every type.
    void LoadHistoryList(TSimpleMemData& data, int key, int type);

    TTextCriterion edSrchCertTerm, edSrchCert, edSrchCapacity, edSrchDeloNum, edSrchComment;
    TDateRangeCriterion cbSrchCertTermDate, cbSrchCertDate, cbSrchCategorizeDate, cbSrchDeloDate,
        cbSrchStopDate;
    TComboBoxNew* cbSrchCategorize;
    QCheckBox* chkShowStopped;
    TfrmeSrchDealer* frmeSrchDealer;
    TfrmeSrchObject* frmeSrchObject;
    TfrmeSrchHistoryType* frmeSrchHistoryType;

protected:
    TCondition OwnConditions(TParamNamer& names, bool stopped) const override;
    void PrepareOwn() override;

private:
    // The history records' select list, tables and joins, up to the WHERE part.
    std::string historySelect() const;

    bool m_historyResult = false;
};

} // namespace vendaria
