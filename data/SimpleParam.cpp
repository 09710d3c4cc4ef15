#include "data/SimpleParam.h"

#include "data/SimpleExceptions.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

TSimpleParam::TSimpleParam(std::string name, DataType type) : m_name(std::move(name)), m_type(type) {}
TSimpleParam::~TSimpleParam() = default;

// A null without a type keeps the parameter's present type, so an Integer parameter becomes an
// Integer null. A typed null or a real value brings its own type along.
void TSimpleParam::SetValue(const Value& value) {
    if (!value.isNull() || value.type() != DataType::Unknown)
        m_type = value.type();
    m_value = value.isNull() ? Value::null(m_type) : value;
    // A null counts as bound too: the flag tells that a value was given, not that it is non-null.
    m_bound = true;
}

void TSimpleParam::Clear() {
    m_value = Value::null(m_type);
    m_bound = true;
}

// FixedChar is already text and keeps its type. For other types the present value is converted
// along with the type, so the two stay in step; m_bound is not touched.
void TSimpleParam::SetStringType() {
    if (m_type == DataType::FixedChar || m_type == DataType::String)
        return;
    m_type = DataType::String;
    if (!m_value.isNull())
        m_value = Value(m_value.asString());
    else
        m_value = Value::null(DataType::String);
}

// Copies only type, value and bound state. The name, the condition settings, the second value and
// the sub-conditions stay as they are.
void TSimpleParam::AssignValue(const TSimpleParam& other) {
    m_type = other.m_type;
    m_value = other.m_value;
    m_bound = other.m_bound;
}

// Creates the list on first use, so even a plain read through this method allocates.
// HasSubConditions answers without creating anything.
TSimpleParams& TSimpleParam::SubConditions() {
    if (!m_sub)
        m_sub = std::make_unique<TSimpleParams>();
    return *m_sub;
}

bool TSimpleParam::HasSubConditions() const {
    return m_sub && !m_sub->Empty();
}

void TSimpleParam::SetCondition(std::uint8_t conjunction, std::uint8_t kind, bool negate,
                                bool needsSecondValue) {
    SubConditions();
    m_isCondition = true;
    m_negate = negate;
    m_conjunction = conjunction;
    m_kind = kind;
    if (needsSecondValue) {
        if (!m_second)
            m_second = std::make_unique<TSimpleParam>(m_name + "_b");
        else
            m_second->SetName(m_name + "_b");
    }
}

std::string TSimpleParam::ownClause(bool negate) const {
    static const char* const kOperators[] = {"containing", "starting", "=", "<", "<=", ">", ">=", "like"};
    std::string clause;
    switch (m_kind) {
    case ckContaining:
    case ckStarting:
    case ckEqual:
    case ckLess:
    case ckLessOrEqual:
    case ckGreater:
    case ckGreaterOrEqual:
    case ckLike:
        clause = "(" + m_name + " " + kOperators[m_kind] + " :" + m_name + ")";
        break;
    case ckBetween:
        clause = "(" + m_name + " between :" + m_name +
                 " and :" + (m_second ? m_second->Name() : m_name + "_b") + ")";
        break;
    case ckIsNull:
        clause = "(" + m_name + " is null)";
        break;
    case ckIsNotNull:
        clause = "(" + m_name + " is not null)";
        break;
    default:
        throw ESimpleParamException("Unknow SQL Clause!!!");
    }
    return negate ? "(not (" + clause + "))" : clause;
}

// Joins this parameter's clause with those of its direct sub-conditions, each preceded by its own
// conjunction; the first clause has none. A and an or-joined B, both ckEqual, give (A = :A) or (B
// = :B), with no brackets round the whole. Sub-conditions are written with this parameter's
// negation.
std::string TSimpleParam::ConditionText() const {
    std::string text;
    if (m_isCondition)
        text = ownClause(m_negate);
    if (m_sub) {
        for (const auto& sub : *m_sub) {
            std::string clause = sub->ownClause(m_negate);
            if (text.empty())
                text = std::move(clause);
            else
                text += (sub->Conjunction() == cjOr ? " or " : " and ") + clause;
        }
    }
    return text;
}

TSimpleParam& TSimpleParam::Condition(std::uint8_t kind, const Value& value, std::uint8_t conjunction,
                                      bool negate) {
    if (kind == ckBetween)
        throw ESimpleParamException("TSimpleParam.Condition: a range needs two values (Between)");
    SetCondition(conjunction, kind, negate, false);
    if (kind != ckIsNull && kind != ckIsNotNull)
        SetValue(value);
    return *this;
}

TSimpleParam& TSimpleParam::Containing(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckContaining, v, cj, neg);
}
TSimpleParam& TSimpleParam::Starting(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckStarting, v, cj, neg);
}
TSimpleParam& TSimpleParam::Like(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckLike, v, cj, neg);
}
TSimpleParam& TSimpleParam::Equal(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckEqual, v, cj, neg);
}
TSimpleParam& TSimpleParam::GreaterOrEqual(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckGreaterOrEqual, v, cj, neg);
}
TSimpleParam& TSimpleParam::Greater(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckGreater, v, cj, neg);
}
TSimpleParam& TSimpleParam::Less(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckLess, v, cj, neg);
}
TSimpleParam& TSimpleParam::LessOrEqual(const Value& v, std::uint8_t cj, bool neg) {
    return Condition(ckLessOrEqual, v, cj, neg);
}

namespace {
// Integers of different widths may form a range, and so may different text types, but a Boolean
// does not pair with an integer. Other types must match exactly.
bool sameVariantType(const Value& a, const Value& b) {
    if (isIntegerType(a.type()) && isIntegerType(b.type()))
        return a.type() != DataType::Boolean && b.type() != DataType::Boolean;
    if (isTextType(a.type()) && isTextType(b.type()))
        return true;
    return a.type() == b.type();
}
} // namespace

TSimpleParam& TSimpleParam::Between(const Value& first, const Value& second, std::uint8_t cj, bool neg) {
    // Tested before anything is stored, so a refused range leaves the parameter as it was.
    if (!sameVariantType(first, second))
        throw ESimpleParamException("TSimpleParam.Between AFirst and ASecond cannot be different types!!!");
    // Must run before the values are set, because it creates m_second when there is none yet.
    SetCondition(cj, ckBetween, neg, true);
    SetValue(first);
    m_second->SetValue(second);
    return *this;
}

TSimpleParam& TSimpleParam::IsNullCondition(std::uint8_t cj) {
    SetCondition(cj, ckIsNull, false, false);
    return *this;
}

TSimpleParam& TSimpleParam::IsNotNullCondition(std::uint8_t cj) {
    SetCondition(cj, ckIsNotNull, false, false);
    return *this;
}

// --- TSimpleParams ---

TSimpleParam* TSimpleParams::FindParam(const std::string& name) const {
    for (const auto& p : m_items)
        if (SameName(p->Name(), name))
            return p.get();
    return nullptr;
}

// Adds a parameter when the name is not found, so a misspelt name gives a new entry instead of an
// error. Use FindParam to test for presence.
TSimpleParam& TSimpleParams::ParamByName(const std::string& name) {
    if (TSimpleParam* p = FindParam(name))
        return *p;
    return Add(name);
}

// Does not look for duplicates; FindParam returns the first of several equal names. Each parameter
// has its own heap object, so the returned reference survives growth of the list and ends when the
// parameter is removed.
TSimpleParam& TSimpleParams::Add(std::string name, DataType type) {
    m_items.push_back(std::make_unique<TSimpleParam>(std::move(name), type));
    return *m_items.back();
}

void TSimpleParams::MarkAllAsCriteria() {
    for (const auto& p : m_items)
        p->SetIsCondition(true);
}

// Names in the list itself win over nested ones. After that each parameter's second value is
// tried, then its sub-conditions with their second values, one level down.
TSimpleParam* TSimpleParams::FindDeep(const std::string& name) const {
    if (TSimpleParam* p = FindParam(name))
        return p;
    for (const auto& p : m_items) {
        if (p->SecondValue() && SameName(p->SecondValue()->Name(), name))
            return p->SecondValue();
        // Asked first because SubConditions would create an empty list for each parameter visited.
        if (p->HasSubConditions()) {
            for (const auto& sub : p->SubConditions()) {
                if (SameName(sub->Name(), name))
                    return sub.get();
                if (sub->SecondValue() && SameName(sub->SecondValue()->Name(), name))
                    return sub->SecondValue();
            }
        }
    }
    return nullptr;
}

// Looks at names and second values of this list only; unlike FindDeep, it does not enter
// sub-conditions.
bool TSimpleParams::HasName(const std::string& name) const {
    for (const auto& p : m_items) {
        if (SameName(p->Name(), name))
            return true;
        if (p->SecondValue() && SameName(p->SecondValue()->Name(), name))
            return true;
    }
    return false;
}

bool TSimpleParams::Remove(const std::string& name) {
    TSimpleParam* target = FindDeep(name);
    if (!target)
        return false;
    // Compared by address, since FindDeep may have returned a parameter that is not in m_items.
    // Erasing the entry destroys the parameter, so pointers to it end here.
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& p) { return p.get() == target; });
    if (it != m_items.end()) {
        m_items.erase(it);
        return true;
    }
    // A second value or a sub-condition: remove it from its holder.
    for (const auto& p : m_items) {
        if (p->HasSubConditions()) {
            auto& subs = p->SubConditions();
            for (int i = 0; i < subs.Count(); ++i)
                if (&subs[i] == target)
                    return subs.Remove(subs[i].Name());
        }
    }
    return false;
}

} // namespace vendaria
