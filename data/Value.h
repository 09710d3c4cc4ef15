#pragma once
// A typed database value: what a parameter holds and what a column of a row gives.
// Text is UTF-8 inside the program; the driver layer converts to and from CP1251.

#include "foundation/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vendaria {

// A value that cannot be converted to the requested type (text that does not parse, a
// blob read as a number, an impossible date).
VENDARIA_EXCEPTION(EValueConversion, Exception);

enum class DataType : std::uint8_t {
    Unknown,
    String,    // variable-length text
    FixedChar, // fixed-length text (CHAR(n))
    SmallInt,
    Integer,
    LargeInt,
    Float, // double precision; also numeric/decimal columns
    Boolean,
    Date,     // a whole day
    Time,     // time of day
    DateTime, // date and time of day
    Memo,     // text blob
    Blob,     // binary blob
};

const char* dataTypeName(DataType type) noexcept;
bool isTextType(DataType type) noexcept;    // String, FixedChar, Memo
bool isIntegerType(DataType type) noexcept; // SmallInt, Integer, LargeInt, Boolean

// A day: days since 1970-01-01 (negative before).
struct Date {
    std::int32_t days = 0;
    static Date fromYmd(int year, int month, int day);
    void toYmd(int& year, int& month, int& day) const;
    auto operator<=>(const Date&) const = default;
};

// A moment without time zone: microseconds since 1970-01-01 00:00:00.
struct DateTime {
    std::int64_t micros = 0;
    static constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int micro = 0);
    Date date() const;              // the day (floor)
    std::int64_t timeOfDay() const; // microseconds since that day's midnight
    auto operator<=>(const DateTime&) const = default;
};

// Time of day: microseconds since midnight.
struct Time {
    std::int64_t micros = 0;
    auto operator<=>(const Time&) const = default;
};

class Value {
public:
    Value() = default; // null of unknown type
    static Value null(DataType type) {
        Value v;
        v.m_type = type;
        return v;
    }
    Value(std::int64_t v) : m_type(DataType::LargeInt), m_null(false), m_int(v) {}
    Value(int v) : m_type(DataType::Integer), m_null(false), m_int(v) {}
    Value(double v) : m_type(DataType::Float), m_null(false), m_float(v) {}
    Value(bool v) : m_type(DataType::Boolean), m_null(false), m_int(v ? 1 : 0) {}
    Value(std::string v) : m_type(DataType::String), m_null(false), m_text(std::move(v)) {}
    Value(std::string_view v) : Value(std::string(v)) {}
    Value(const char* v) : Value(std::string(v)) {}
    Value(Date v) : m_type(DataType::Date), m_null(false), m_int(v.days) {}
    Value(DateTime v) : m_type(DataType::DateTime), m_null(false), m_int(v.micros) {}
    Value(Time v) : m_type(DataType::Time), m_null(false), m_int(v.micros) {}
    static Value memo(std::string text);
    static Value blob(std::string bytes);
    static Value integer(std::int64_t v, DataType type); // SmallInt, Integer or LargeInt
    static Value text(std::string v, DataType type);     // String, FixedChar or Memo

    DataType type() const noexcept { return m_type; }
    bool isNull() const noexcept { return m_null; }

    // Conversions; a null gives 0, false, the empty text or day 0. Text that does not
    // parse as the requested type raises EValueConversion.
    std::int64_t asInt() const;
    double asFloat() const;
    bool asBool() const;
    std::string asString() const; // dates as dd.mm.yyyy, date-times as dd.mm.yyyy hh:nn:ss, "." decimals
    Date asDate() const;
    DateTime asDateTime() const;
    Time asTime() const;
    // The raw text or blob bytes without conversion (empty for other types).
    const std::string& bytes() const noexcept { return m_text; }

    // Equal when both are null, or both hold the same content: integers (and booleans)
    // compare with integers and floats by number, texts with texts, blobs with blobs,
    // dates, date-times and times each with their own kind.
    bool operator==(const Value& other) const;

private:
    DataType m_type = DataType::Unknown;
    bool m_null = true;
    std::int64_t m_int = 0; // integers, booleans, Date days, DateTime/Time micros
    double m_float = 0;
    std::string m_text; // text, memo and blob bytes
};

} // namespace vendaria
