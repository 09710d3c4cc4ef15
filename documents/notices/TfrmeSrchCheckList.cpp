/*
 * Turns the ticked characteristics into an SQL condition for a register search. Prepare sets the
 * register type and fills the list, and QWhere later reads the ticks and the type to build the
 * text with its parameters.
 */
#include "documents/notices/TfrmeSrchCheckList.h"

#include "foundation/Exception.h"

namespace vendaria {

TfrmeSrchCheckList::TfrmeSrchCheckList(QWidget* parent) : TCheckListGroup(parent) {
    setObjectName(QStringLiteral("frmeSrchCheckList"));
}

std::string TfrmeSrchCheckList::KeyColumn(int registerType) {
    static const char* const keys[] = {"licenses.l_id", "termperm.tp_id", "notice.or_id", "categorize.cat_id",
                                       "taxi.taxi_id"};
    // The check guards the array access: type 3 reads keys[2], while 0 or 6 would read outside it.
    if (registerType < 1 || registerType > 5)
        throw Exception("Invalid register id for frmeuSrchCheckList!!!");
    return keys[registerType - 1];
}

void TfrmeSrchCheckList::Prepare(int registerType) {
    // Called for its exception alone, so a bad type leaves the previous type and list untouched.
    KeyColumn(registerType);
    m_registerType = registerType;
    Refill();
}

TCondition TfrmeSrchCheckList::QWhere(TParamNamer& names) const {
    const std::vector<int> ticked = Ticked();
    if (ticked.empty())
        return {};
    // A sub-select rather than a join: a document with several ticked characteristics is
    // still one row of the result.
    TCondition c;
    const std::string type = names.Next("REGISTER_TYPE");
    c.params.emplace_back(type, Value(m_registerType));
    std::string keys;
    for (int key : ticked) {
        const std::string param = names.Next("CHAR_ID");
        // Two ticked keys give a list of the form ":a, :b", each name being fresh from the namer
        // and bound to its key.
        keys += (keys.empty() ? ":" : ", :") + param;
        c.params.emplace_back(param, Value(key));
    }
    c.text =
        " and exists (select 1 from char_tbl where (char_tbl.register_id = " + KeyColumn(m_registerType) +
        ") and (char_tbl.register_type = :" + type + ") and (char_tbl.char_id in (" + keys + "))) ";
    return c;
}

} // namespace vendaria
