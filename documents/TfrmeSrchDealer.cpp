#include "documents/TfrmeSrchDealer.h"

#include "controls/ComboBoxNew.h"
#include "foundation/Exception.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"
#include "search/PersonBlock.h"

#include <QGridLayout>

namespace vendaria {

namespace {

const char* const kKindError =
    "Грешка при генериране на заявка за търсене!\r\nfrmeSrchDealer need field value";

// The two columns QHistoryJoin hands over for a kind, each qualified with its table or alias.
struct HistoryKey {
    const char* key;
    const char* group;
};

} // namespace

TfrmeSrchDealer::TfrmeSrchDealer(QWidget* parent)
    : QGroupBox(QStringLiteral("Критерии за търсене - Търговец"), parent) {
    setObjectName(QStringLiteral("frmeSrchDealer"));
    auto* grid = new QGridLayout(this);
    edSrchDealer = AddTextCriterion(grid, 0, QStringLiteral("Име"), QStringLiteral("edSrchDealer"), 100);
    edSrchBulstat =
        AddTextCriterion(grid, 1, QStringLiteral("Булстат/ЕГН"), QStringLiteral("edSrchBulstat"), 15);
    cbSrchDealerCity = new TComboBoxNew;
    cbSrchDealerCity->setObjectName(QStringLiteral("cbSrchDealerCity"));
    AddCriterionRow(grid, 2, QStringLiteral("Нас. място"), cbSrchDealerCity);
    edSrchDealerManager =
        AddTextCriterion(grid, 3, QStringLiteral("МОЛ"), QStringLiteral("edSrchDealerManager"), 100);
    edSrchDealerManagerBulstat = AddTextCriterion(grid, 4, QStringLiteral("ЕГН на МОЛ"),
                                                  QStringLiteral("edSrchDealerManagerBulstat"), 15);
}

// Kinds count from 1 and the array from 0, so kind 4 gives "cat.cat_firmid". It also serves as the
// range check for methods that ignore its result.
std::string TfrmeSrchDealer::KeyColumn(int kind) {
    static const char* const keys[] = {"l_firm",      "tp_fid",     "or_firm",   "cat.cat_firmid",
                                       "TAXI_DEALER", "tp_manager", "rr_dealer", "rr_manager"};
    if (kind < 1 || kind > 8)
        throw Exception(kKindError);
    return keys[kind - 1];
}

std::string TfrmeSrchDealer::QFields() const {
    return PersonBlockFields(m_prefix);
}

// All keys but one carry no table name, so the column must be unambiguous among the tables of the
// query.
std::string TfrmeSrchDealer::QJoin() const {
    return PersonBlockJoins(m_prefix, KeyColumn(m_kind));
}

std::string TfrmeSrchDealer::QHistoryJoin() const {
    static const HistoryKey keys[] = {{"licenses_hist.l_firm", "licenses_hist.history_group"},
                                      {"termperm_hist.tp_fid", "termperm_hist.history_group"},
                                      {"notice_hist.or_firm", "notice_hist.history_group"},
                                      {"cat.cat_firmid", "cat.history_group"},
                                      {"taxi_hist.TAXI_DEALER", "taxi_hist.history_group"},
                                      {"termperm_hist.tp_manager", "termperm_hist.history_group"}};
    // Called only for its exception: a kind below 1 would otherwise index before the start of the
    // array.
    KeyColumn(m_kind);
    // Kinds 7 and 8 have no entry above and get an empty join.
    if (m_kind > 6)
        return {};
    return PersonBlockHistoryJoins(m_prefix, keys[m_kind - 1].key, keys[m_kind - 1].group);
}

TCondition TfrmeSrchDealer::QWhere(TParamNamer& names) const {
    return conditions(names, true);
}

TCondition TfrmeSrchDealer::QHistoryWhere(TParamNamer& names) const {
    return conditions(names, false);
}

TCondition TfrmeSrchDealer::conditions(TParamNamer& names, bool cleanNames) const {
    // A firm's name is matched on the clean form the database keeps beside it (F_CLEARNAME).
    auto name = [&](const TTextCriterion& criterion, const std::string& firm) {
        return cleanNames ? criterion.CleanCondition(firm + ".F_CLEARNAME", names)
                          : criterion.Condition(firm + ".F_NAME", names);
    };
    TCondition where;
    where += name(edSrchDealer, m_prefix);
    where += edSrchBulstat.Condition(m_prefix + ".F_BULSTAT", names);
    if (cbSrchDealerCity->Idx() >= 0) {
        const std::string column = m_prefix + ".F_CITY";
        const std::string param = names.Next(column);
        where.text += " and (" + column + " = :" + param + ") ";
        where.params.emplace_back(param, Value(cbSrchDealerCity->Idx()));
    }
    where += name(edSrchDealerManager, m_prefix + "mol");
    where += edSrchDealerManagerBulstat.Condition(m_prefix + "mol.F_BULSTAT", names);
    return where;
}

void TfrmeSrchDealer::ClearType(int payType) {
    // Checks the kind before anything changes, so a bad one throws and leaves the old kind and
    // criteria in place.
    KeyColumn(payType);
    m_kind = payType;
    ClearCriteria(this, false);
    FillNomenCombo(*cbSrchDealerCity, "CITY_KL");
}

} // namespace vendaria
