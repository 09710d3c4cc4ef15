#pragma once
// IDataSearch: a reusable criteria panel embedded in a register's criteria (firm, site, ...).
// Each contributes a select-list fragment, join fragment and condition fragment (with its
// bound values) to the register's composed statement, and the same against history tables.

#include "search/Criteria.h"

#include <string>

namespace vendaria {

class IDataSearch {
public:
    virtual ~IDataSearch() = default;

    // A select-list fragment: empty, starting with a comma, or ending with a comma.
    virtual std::string QFields() const = 0;
    // Zero or more " left join " clauses.
    virtual std::string QJoin() const = 0;
    // A condition fragment (empty or starting with " and "); names come from the statement's
    // namer so that every parameter of the statement is unique.
    virtual TCondition QWhere(TParamNamer& names) const = 0;

    virtual std::string QHistoryFields() const { return QFields(); }
    virtual std::string QHistoryJoin() const = 0;
    virtual TCondition QHistoryWhere(TParamNamer& names) const { return QWhere(names); }

    // Resets the panel for a document kind (the register's payment type or role code).
    virtual void ClearType(int payType) = 0;
    // Panels that need a kind refuse the parameterless reset.
    virtual void Clear();
};

} // namespace vendaria
