#pragma once
// Text surgery on composed select statements: injecting a further column list, join and
// condition into a statement, and attaching the latest invoiced payment of each document.
// Bound parameters travel with the statement (TCondition: text and values).

#include "search/Criteria.h"

#include <string>
#include <string_view>

namespace vendaria {

// Inserts the column list before the first " from ", the join before the first " left "
// (when there is no " left ", both insertions are dropped) and the condition right after the
// last "where" (" where " and the condition appended when the statement has none). A blank
// condition never produces a bare " where ". The condition's parameters join the statement's.
TCondition InjectIntoSelect(const TCondition& statement, std::string_view fields, std::string_view join,
                            const TCondition& condition = {});
std::string InjectIntoSelect(std::string_view statement, std::string_view fields, std::string_view join,
                             std::string_view condition);

// The key column used in joins for a document kind (payment type): 1 licenses.l_id,
// 2 termperm.tp_id, 3 notice.or_id, 4 cat.cat_id, 5 taxi.taxi_id, 7 roomreg.rr_id.
// Raises ExArgumentOutOfRange for another kind.
std::string DocumentKeyColumn(int payType);

// Attaches, as "pay.*", the payment with the highest number among the document's payments
// whose flags have "0" in the third place and which carry invoice numbers.
TCondition AddLastPaymentJoin(const TCondition& statement, int payType);
// The same on the history tables, for the kinds 1 to 5 (matching the history group).
TCondition AddLastPaymentHistoryJoin(const TCondition& statement, int payType);

// The statement as a search fetches it: the latest-payment join of the kind (either one above),
// which sits before the statement's other joins, moved after them, just before its where part
// (`where`, the statement's tail). The rows are the same: every join is a left join to at
// most one row and the payment's refers only to the document. But a server that sorts the
// rows of the first two streams before joining the rest (Firebird) then no longer runs the
// payment's sub-select for every document before the first row can be sent. A statement
// without that join, or whose tail is not `where`, comes back unchanged.
std::string LatestPaymentJoinLast(std::string_view statement, std::string_view where, int payType);

} // namespace vendaria
