#include "search/SelectComposer.h"

#include "foundation/ArgumentExceptions.h"

#include <vector>

namespace vendaria {

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The search resumes behind the inserted text, so a replacement that contains what is not expanded
// again. what must not be empty: it would match at every position and the loop would not end.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

} // namespace

std::string InjectIntoSelect(std::string_view statement, std::string_view fields, std::string_view join,
                             std::string_view condition) {
    std::string result(statement);
    const std::size_t from = result.find(" from ");
    if (from == std::string::npos)
        return result;
    // The fields go into a copy, which replaces result only when the join finds its place too;
    // otherwise the statement would select columns of a table it never joins.
    std::string withFields = result;
    withFields.insert(from, " " + std::string(fields) + " ");
    const std::size_t left = withFields.find(" left ");
    if (left != std::string::npos) {
        withFields.insert(left, " " + std::string(join) + " ");
        result = std::move(withFields);
    }
    if (isBlank(condition))
        return result;
    const std::size_t where = result.rfind(" where ");
    if (where == std::string::npos)
        return result + " where " + std::string(condition);
    // where + 6 is the space that ends " where ". Injecting "b = 2" into " where a = 1" gives "
    // where b = 2 and  a = 1".
    result.insert(where + 6, " " + std::string(condition) + " and ");
    return result;
}

TCondition InjectIntoSelect(const TCondition& statement, std::string_view fields, std::string_view join,
                            const TCondition& condition) {
    TCondition result;
    result.text = InjectIntoSelect(statement.text, fields, join, condition.text);
    result.params = statement.params;
    // The same test as in the text form: a blank condition adds no text, so its parameters must
    // stay out as well.
    if (!isBlank(condition.text))
        result.params.insert(result.params.end(), condition.params.begin(), condition.params.end());
    return result;
}

namespace {

// The key column of a kind's documents; nullptr for a kind that has none.
const char* documentKey(int payType) noexcept {
    switch (payType) {
    case 1:
        return "licenses.l_id";
    case 2:
        return "termperm.tp_id";
    case 3:
        return "notice.or_id";
    case 4:
        return "cat.cat_id";
    case 5:
        return "taxi.taxi_id";
    case 7:
        return "roomreg.rr_id";
    default:
        return nullptr;
    }
}

// The kinds whose history tables the history join knows (1 to 5).
bool hasHistoryJoin(int payType) noexcept {
    return payType >= 1 && payType <= 5;
}

} // namespace

std::string DocumentKeyColumn(int payType) {
    if (const char* key = documentKey(payType))
        return key;
    throw ExArgumentOutOfRange("TCommonSQL", "DocumentKeyColumn", "payType", std::to_string(payType));
}

namespace {

// The join AddLastPaymentJoin injects for a kind.
std::string lastPaymentJoin(int payType) {
    const std::string key = DocumentKeyColumn(payType);
    const std::string type = std::to_string(payType);
    std::string join =
        " left join payment pay on (pay.p_id = @KEY) and (pay.p_type = @TYPE) and \r\n"
        " (pay.p_num = (select max(payinner.p_num) from payment payinner \r\n"
        " where (payinner.p_id=@KEY) and (payinner.p_type=@TYPE) and (payinner.p_flags like \"__0%\") \r\n"
        "        and (payinner.P_INVOICENUMBERS is not null))) \r\n";
    return replaceAll(replaceAll(join, "@KEY", key), "@TYPE", type);
}

// The join AddLastPaymentHistoryJoin injects for a kind (1 to 5).
std::string lastPaymentHistoryJoin(int payType) {
    static const char* const kKeys[] = {"licenses_hist.l_id", "termperm_hist.tp_id", "notice_hist.or_id",
                                        "cat.cat_id", "taxi_hist.taxi_id"};
    static const char* const kGroups[] = {"licenses_hist", "termperm_hist", "notice_hist", "cat",
                                          "taxi_hist"};
    if (!hasHistoryJoin(payType))
        throw ExArgumentOutOfRange("TCommonSQL", "AddLastPaymentHistoryJoin", "payType",
                                   std::to_string(payType));
    const std::string key = kKeys[payType - 1];
    const std::string group =
        std::string(" and (pay.history_group=") + kGroups[payType - 1] + ".history_group)";
    std::string join =
        " left join payment_hist pay on (pay.p_id = @KEY) and (pay.p_type = @TYPE) @GROUP and \r\n"
        " (pay.p_num = (select max(payinner.p_num) from payment_hist payinner \r\n"
        " where (payinner.p_id=@KEY) and (payinner.p_type=@TYPE) and (payinner.p_flags like \"__0%\") \r\n"
        "       and (pay.history_group=payinner.history_group) and (payinner.P_INVOICENUMBERS is not null))) "
        "\r\n";
    return replaceAll(replaceAll(replaceAll(join, "@KEY", key), "@TYPE", std::to_string(payType)), "@GROUP",
                      group);
}

} // namespace

TCondition AddLastPaymentJoin(const TCondition& statement, int payType) {
    return InjectIntoSelect(statement, " ,pay.* ", lastPaymentJoin(payType));
}

TCondition AddLastPaymentHistoryJoin(const TCondition& statement, int payType) {
    return InjectIntoSelect(statement, " ,pay.* ", lastPaymentHistoryJoin(payType));
}

std::string LatestPaymentJoinLast(std::string_view statement, std::string_view where, int payType) {
    std::string result(statement);
    if (where.empty() || result.size() < where.size() ||
        std::string_view(result).substr(result.size() - where.size()) != where)
        return result;
    const std::size_t tail = result.size() - where.size();
    std::vector<std::string> joins;
    if (hasHistoryJoin(payType))
        joins.push_back(" " + lastPaymentHistoryJoin(payType) + " ");
    if (documentKey(payType))
        joins.push_back(" " + lastPaymentJoin(payType) + " ");
    for (const std::string& join : joins) {
        const std::size_t at = result.find(join);
        if (at == std::string::npos || at + join.size() > tail ||
            result.find(join, at + 1) != std::string::npos)
            continue;
        result.insert(tail, join);
        result.erase(at, join.size());
        break;
    }
    return result;
}

} // namespace vendaria
