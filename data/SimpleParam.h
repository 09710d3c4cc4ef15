#pragma once
// Named statement parameters. A TSimpleParam is a value bound to ":NAME" in a statement and
// can also describe a search condition on the column of the same name (kind, conjunction,
// negation, a second value for ranges and sub-conditions), from which the where text of
// generated statements is built.

#include "data/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleParams;

enum class ParamDirection : std::uint8_t { Input, Output, InputOutput, Result };

// Condition kinds and their SQL text for a parameter N.
enum ConditionKind : std::uint8_t {
    ckContaining = 0, // (N containing :N)
    ckStarting = 1,   // (N starting :N)
    ckEqual = 2,
    ckLess = 3,
    ckLessOrEqual = 4,
    ckGreater = 5,
    ckGreaterOrEqual = 6,
    ckLike = 7,
    ckBetween = 8, // (N between :N and :N_b)
    ckList = 9,    // list condition: not supported (nothing builds one); raises when used
    ckIsNull = 10,
    ckIsNotNull = 11,
};

enum Conjunction : std::uint8_t { cjAnd = 0, cjOr = 1 };

class TSimpleParam {
public:
    explicit TSimpleParam(std::string name, DataType type = DataType::Unknown);
    TSimpleParam(const TSimpleParam&) = delete;
    TSimpleParam& operator=(const TSimpleParam&) = delete;
    ~TSimpleParam();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    DataType GetDataType() const { return m_type; }
    void SetDataType(DataType type) { m_type = type; }
    ParamDirection Direction() const { return m_direction; }
    void SetDirection(ParamDirection d) { m_direction = d; }

    // The value. A parameter that was never given one is unbound.
    const Value& GetValue() const { return m_value; }
    void SetValue(const Value& value); // takes the value's type unless it is a null
    void Clear();                      // null, keeps the type, bound
    bool IsNull() const { return m_value.isNull(); }
    bool Bound() const { return m_bound; }
    void SetBound(bool bound) { m_bound = bound; }

    std::string AsString() const { return m_value.asString(); }
    std::int64_t AsInteger() const { return m_value.asInt(); }
    double AsFloat() const { return m_value.asFloat(); }
    Date AsDate() const { return m_value.asDate(); }
    DateTime AsDateTime() const { return m_value.asDateTime(); }
    void SetAsString(const std::string& v) { SetValue(Value(v)); }
    void SetAsInteger(std::int64_t v) { SetValue(Value::integer(v, DataType::Integer)); }
    void SetAsLargeInt(std::int64_t v) { SetValue(Value(v)); }
    void SetAsFloat(double v) { SetValue(Value(v)); }
    void SetAsDate(Date v) { SetValue(Value(v)); }
    void SetAsDateTime(DateTime v) { SetValue(Value(v)); }
    void SetAsBlob(std::string bytes) { SetValue(Value::blob(std::move(bytes))); }
    void SetBlobText(std::string text) { SetValue(Value::memo(std::move(text))); } // text loaded as blob
    // Makes the parameter a string parameter; a fixed-length string parameter keeps its type.
    void SetStringType();

    // Conditions.
    void SetCondition(std::uint8_t conjunction, std::uint8_t kind, bool negate, bool needsSecondValue);
    bool IsCondition() const { return m_isCondition; }
    void SetIsCondition(bool value) { m_isCondition = value; }
    TSimpleParam* SecondValue() const { return m_second.get(); }
    std::uint8_t Conjunction() const { return m_conjunction; }
    void SetConjunction(std::uint8_t value) { m_conjunction = value; }
    std::uint8_t ConditionKind() const { return m_kind; }
    void SetConditionKind(std::uint8_t value) { m_kind = value; }
    bool Negate() const { return m_negate; }
    TSimpleParams& SubConditions(); // created when missing
    bool HasSubConditions() const;
    std::string ConditionText() const;

    TSimpleParam& Condition(std::uint8_t kind, const Value& value, std::uint8_t conjunction = cjAnd,
                            bool negate = false);
    TSimpleParam& Containing(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Starting(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Like(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Equal(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& GreaterOrEqual(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Greater(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Less(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& LessOrEqual(const Value& v, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& Between(const Value& first, const Value& second, std::uint8_t cj = cjAnd, bool neg = false);
    TSimpleParam& IsNullCondition(std::uint8_t cj = cjAnd);
    TSimpleParam& IsNotNullCondition(std::uint8_t cj = cjAnd);

    // Copies name-independent content (type, value, bound) from another parameter.
    void AssignValue(const TSimpleParam& other);

private:
    std::string ownClause(bool negate) const;

    std::string m_name;
    DataType m_type = DataType::Unknown;
    ParamDirection m_direction = ParamDirection::Input;
    Value m_value;
    bool m_bound = false;
    std::uint8_t m_conjunction = 0;
    std::uint8_t m_kind = ckEqual;
    std::unique_ptr<TSimpleParams> m_sub;
    std::unique_ptr<TSimpleParam> m_second;
    bool m_isCondition = false;
    bool m_negate = false;
};

// An ordered list of parameters with case-insensitive names.
class TSimpleParams {
public:
    TSimpleParams() = default;
    TSimpleParams(const TSimpleParams&) = delete;
    TSimpleParams& operator=(const TSimpleParams&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TSimpleParam& operator[](int index) const { return *m_items.at(static_cast<size_t>(index)); }
    TSimpleParam* FindParam(const std::string& name) const;
    // The parameter of that name, created (unbound) and appended when missing.
    TSimpleParam& ParamByName(const std::string& name);
    TSimpleParam& Add(std::string name, DataType type = DataType::Unknown);
    void Clear() { m_items.clear(); }

    void MarkAllAsCriteria();
    // The parameter of that name, or a second value / sub-condition / sub-condition's second
    // value of that name (see the where-text rules); nullptr when none.
    TSimpleParam* FindDeep(const std::string& name) const;
    bool HasName(const std::string& name) const;
    bool Remove(const std::string& name);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TSimpleParam>> m_items;
};

// True when two names are equal ignoring ASCII case.
bool SameName(const std::string& a, const std::string& b);

} // namespace vendaria
