#pragma once
// TfrmeSrchCategory: "Критерии за търсене - Категоризация", the sites' categorization among
// another register's criteria (the permits): certificates and their dates, the capacity as a
// range of numbers, the category, the clerk's file and the ceased ones. Adds the
// categorization's columns and join only while its group is ticked.

#include "documents/CriteriaLayout.h"
#include "documents/DataSearch.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;

namespace vendaria {

class TComboBoxNew;

class TfrmeSrchCategory : public QGroupBox, public IDataSearch {
    Q_OBJECT
public:
    explicit TfrmeSrchCategory(QWidget* parent = nullptr);

    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override { return {}; }
    // Clears, unticks and refills the group (the kind is not used).
    void ClearType(int payType) override;
    // The group needs ClearType.
    void Clear() override;

    // The capacity range: each bound a decimal number ("," typed as "."); a bound that is not
    // one is left out. Compared as numbers, so "9" is below "10.00".
    static TCondition CapacityCondition(const QString& from, const QString& to, TParamNamer& names);
    // Whether a bound's text is a number the range uses (an empty one is simply not given).
    static bool IsCapacityBound(const QString& text);

    TTextCriterion edSrchCertTerm, edSrchCert, edSrchDeloNum;
    TDateRangeCriterion cbSrchCertTermDate, cbSrchCertDate, cbSrchCategorizeDate, cbSrchDeloDate,
        cbSrchStopDate;
    QLineEdit *edSrchCapacityFrom, *edSrchCapacityTo;
    TComboBoxNew* cbSrchCategorize;
    QCheckBox* chkShowStopped;

private:
    void clearFields();
    QWidget* m_body;
};

} // namespace vendaria
