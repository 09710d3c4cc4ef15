/*
 * Holds one typed value and converts it on request to whichever type the caller asks for. Numbers,
 * booleans, dates and times rest on m_int or m_float, and text and blobs on m_text; m_type says
 * how to read them. Dates count days and moments count microseconds from 1 January 1970, so
 * conversions between them come down to multiplying, or to dividing with floorDiv. The getters
 * turn null into a zero or empty result, while a value that does not fit the requested type goes
 * through fail and throws EValueConversion.
 */
#include "data/Value.h"

#include "data/driver/ValueText.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace vendaria {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Strips blanks and tabs only, so a line break at either end remains and makes a number fail to
// parse. The result is a view into the caller's text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Being noreturn, it can end a switch branch in the getters without a return after it.
[[noreturn]] void fail(std::string_view text, const char* target) {
    throw EValueConversion("\"" + std::string(text) + "\" не е валидна стойност от тип " + target + ".");
}

// Rounds down where "/" rounds toward zero, which matters before 1970: -1 microsecond divided by a
// day gives day -1, not day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Expects month and day already checked for their range, since the chrono types need not preserve
// numbers above 255.
bool validYmd(int year, int month, int day) {
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

template <typename Format, typename Arg> std::string formatted(Format format, Arg arg) {
    // The formatter writes into this stack buffer, so kMaxLength has to cover the longest text of
    // each formatter passed in.
    char buf[valuetext::kMaxLength];
    return std::string(buf, format(arg, buf));
}

std::string formatFloat(double v) {
    return formatted(valuetext::formatFloat, v);
}

// Folds only A to Z, independently of the locale; other bytes must be equal.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool isTemporal(DataType type) {
    return type == DataType::Date || type == DataType::DateTime || type == DataType::Time;
}

} // namespace

const char* dataTypeName(DataType type) noexcept {
    // There is no default label, so a compiler can warn when a new type is not handled; the return
    // below serves values outside the enumeration.
    switch (type) {
    case DataType::Unknown:
        return "Unknown";
    case DataType::String:
        return "String";
    case DataType::FixedChar:
        return "FixedChar";
    case DataType::SmallInt:
        return "SmallInt";
    case DataType::Integer:
        return "Integer";
    case DataType::LargeInt:
        return "LargeInt";
    case DataType::Float:
        return "Float";
    case DataType::Boolean:
        return "Boolean";
    case DataType::Date:
        return "Date";
    case DataType::Time:
        return "Time";
    case DataType::DateTime:
        return "DateTime";
    case DataType::Memo:
        return "Memo";
    case DataType::Blob:
        return "Blob";
    }
    return "Unknown";
}

// Blob is left out although it also keeps its bytes in m_text, so the text conversions and
// comparisons do not apply to it.
bool isTextType(DataType type) noexcept {
    return type == DataType::String || type == DataType::FixedChar || type == DataType::Memo;
}

// Boolean belongs here because it is kept in m_int; this makes true equal to the integer 1 in
// operator==.
bool isIntegerType(DataType type) noexcept {
    return type == DataType::SmallInt || type == DataType::Integer || type == DataType::LargeInt ||
           type == DataType::Boolean;
}

Date Date::fromYmd(int year, int month, int day) {
    // The plain range checks come first, before the calendar check that rejects days such as 29
    // February 2023.
    if (month < 1 || month > 12 || day < 1 || day > 31 || !validYmd(year, month, day))
        throw EValueConversion("Невалидна дата: " + std::to_string(day) + "." + std::to_string(month) + "." +
                               std::to_string(year) + ".");
    auto ymd = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
               std::chrono::day{static_cast<unsigned>(day)};
    // The day number of 1 January 1970 is 0, that of the next day 1, and earlier dates are
    // negative.
    return Date{static_cast<std::int32_t>(sys_days{ymd}.time_since_epoch().count())};
}

void Date::toYmd(int& year, int& month, int& day) const {
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// Checks the time itself and leaves the date to fromYmd. Second 60 is refused, so leap seconds
// cannot be expressed.
DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int micro) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || micro < 0 ||
        micro >= kMicrosPerSecond)
        throw EValueConversion("Невалиден час: " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                               std::to_string(second) + ".");
    Date d = Date::fromYmd(year, month, day);
    // 2 January 1970, 01:00:00 gives 86,400,000,000 + 3,600,000,000 = 90,000,000,000. The 60LL
    // makes the time part 64-bit arithmetic.
    return DateTime{d.days * kMicrosPerDay + ((hour * 60LL + minute) * 60 + second) * kMicrosPerSecond +
                    micro};
}

Date DateTime::date() const {
    return Date{static_cast<std::int32_t>(floorDiv(micros, kMicrosPerDay))};
}

std::int64_t DateTime::timeOfDay() const {
    // Never negative: for micros = -1 the day is -1 and the rest 86,399,999,999, the last
    // microsecond of 31 December 1969.
    return micros - floorDiv(micros, kMicrosPerDay) * kMicrosPerDay;
}

Value Value::memo(std::string text) {
    return Value::text(std::move(text), DataType::Memo);
}

Value Value::blob(std::string bytes) {
    // Filled in field by field because text() refuses the Blob type.
    Value v;
    v.m_type = DataType::Blob;
    v.m_null = false;
    v.m_text = std::move(bytes);
    return v;
}

Value Value::integer(std::int64_t v, DataType type) {
    // Boolean is refused here, although isIntegerType accepts it.
    if (type != DataType::SmallInt && type != DataType::Integer && type != DataType::LargeInt)
        throw EValueConversion(std::string("Value::integer: ") + dataTypeName(type) +
                               " не е целочислен тип.");
    Value result(v);
    result.m_type = type;
    return result;
}

Value Value::text(std::string v, DataType type) {
    if (!isTextType(type))
        throw EValueConversion(std::string("Value::text: ") + dataTypeName(type) + " не е текстов тип.");
    Value result(std::move(v));
    result.m_type = type;
    return result;
}

std::int64_t Value::asInt() const {
    if (m_null)
        return 0;
    switch (m_type) {
    case DataType::Float: {
        // The limit lies just under the 64-bit maximum of about 9.22e18, beyond which llround has
        // no usable result. NaN and infinity are caught as well.
        if (!std::isfinite(m_float) || std::fabs(m_float) >= 9.2e18)
            fail(formatFloat(m_float), "цяло число");
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(m_float);
    }
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo: {
        std::string_view text = trim(m_text);
        // from_chars does not accept a leading plus, so it is removed first.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        std::int64_t result = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole text must be used up: "12.5", "12 kg" and an empty text all fail, as does a
        // number too large for 64 bits.
        if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
            fail(m_text, "цяло число");
        return result;
    }
    case DataType::Date:
        return m_int;
    case DataType::DateTime:
        // Gives the day number with the time dropped, so it agrees with asInt of the same Date.
        return DateTime{m_int}.date().days;
    case DataType::Time:
    case DataType::Blob:
    case DataType::Unknown:
        fail(asString(), "цяло число");
    default:
        return m_int;
    }
}

double Value::asFloat() const {
    if (m_null)
        return 0;
    switch (m_type) {
    case DataType::Float:
        return m_float;
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo: {
        std::string_view text = trim(m_text);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double result = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
        if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
            fail(m_text, "число");
        return result;
    }
    case DataType::Date:
        return static_cast<double>(m_int);
    case DataType::DateTime:
        // Days with the time as a fraction: noon on 2 January 1970 is 1.5. asDateTime reads a
        // Float the same way.
        return static_cast<double>(m_int) / static_cast<double>(DateTime::kMicrosPerDay);
    case DataType::Time:
        return static_cast<double>(m_int) / static_cast<double>(DateTime::kMicrosPerDay);
    case DataType::Blob:
    case DataType::Unknown:
        fail(asString(), "число");
    default:
        return static_cast<double>(m_int);
    }
}

bool Value::asBool() const {
    if (m_null)
        return false;
    switch (m_type) {
    case DataType::Float:
        return m_float != 0;
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo: {
        std::string_view text = trim(m_text);
        // The words are tried without regard to case, and "True" and "False" from asString are
        // among them. Any other text, an empty one included, fails rather than counting as false.
        for (const char* yes : {"true", "t", "1", "yes", "y", "-1"})
            if (equalsIgnoreCase(text, yes))
                return true;
        for (const char* no : {"false", "f", "0", "no", "n"})
            if (equalsIgnoreCase(text, no))
                return false;
        fail(m_text, "логическа стойност");
    }
    case DataType::Blob:
    case DataType::Unknown:
        fail(asString(), "логическа стойност");
    default:
        return m_int != 0;
    }
}

std::string Value::asString() const {
    if (m_null)
        return {};
    switch (m_type) {
    case DataType::Float:
        return formatFloat(m_float);
    case DataType::Boolean:
        return m_int ? "True" : "False";
    case DataType::Date:
        return formatted(valuetext::formatDate, Date{static_cast<std::int32_t>(m_int)});
    case DataType::DateTime:
        return formatted(valuetext::formatDateTime, DateTime{m_int});
    case DataType::Time:
        return formatted(valuetext::formatTime, m_int);
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo:
    case DataType::Blob:
    case DataType::Unknown:
        // A blob comes back as its raw bytes, without any conversion.
        return m_text;
    default:
        return std::to_string(m_int);
    }
}

Date Value::asDate() const {
    if (m_null)
        return {};
    switch (m_type) {
    case DataType::Date:
        return Date{static_cast<std::int32_t>(m_int)};
    case DataType::DateTime:
        return DateTime{m_int}.date();
    default:
        // Text and numbers are first read as a moment and then cut down to the day, so they obey
        // the rules of asDateTime.
        return asDateTime().date();
    }
}

DateTime Value::asDateTime() const {
    if (m_null)
        return {};
    switch (m_type) {
    case DataType::Date:
        return DateTime{m_int * DateTime::kMicrosPerDay};
    case DataType::DateTime:
    case DataType::Time:
        // A Time has no date of its own, so it lands on 1 January 1970.
        return DateTime{m_int};
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo: {
        DateTime result;
        if (!valuetext::parseDateTime(trim(m_text), result))
            fail(m_text, "дата");
        return result;
    }
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::LargeInt:
        // An integer is a number of days, the reverse of what asInt gives for a Date.
        return DateTime{m_int * DateTime::kMicrosPerDay};
    case DataType::Float:
        // 1e8 days are about 8.64e18 microseconds, which still fits in 64 bits; a much larger
        // number would not.
        if (!std::isfinite(m_float) || std::fabs(m_float) > 1e8)
            fail(formatFloat(m_float), "дата");
        return DateTime{std::llround(m_float * static_cast<double>(DateTime::kMicrosPerDay))};
    default:
        fail(asString(), "дата");
    }
}

Time Value::asTime() const {
    if (m_null)
        return {};
    switch (m_type) {
    case DataType::Time:
        return Time{m_int};
    case DataType::String:
    case DataType::FixedChar:
    case DataType::Memo: {
        std::string_view text = trim(m_text);
        std::int64_t micros = 0;
        // A bare time is tried first, then a full date and time, of which only the time of day is
        // kept.
        if (valuetext::parseTime(text, micros))
            return Time{micros};
        DateTime result;
        if (!valuetext::parseDateTime(text, result))
            fail(m_text, "час");
        return Time{result.timeOfDay()};
    }
    default:
        // Other types go by way of asDateTime, so the Float 1.25 gives 06:00 and a Date gives
        // midnight.
        return Time{asDateTime().timeOfDay()};
    }
}

bool Value::operator==(const Value& other) const {
    // Two nulls are equal, unlike in SQL, and a null differs from any non-null value, zero and
    // empty text included.
    if (m_null || other.m_null)
        return m_null && other.m_null;
    bool numeric = isIntegerType(m_type) || m_type == DataType::Float;
    bool otherNumeric = isIntegerType(other.m_type) || other.m_type == DataType::Float;
    if (numeric && otherNumeric) {
        // One Float is enough to compare both as doubles, so the integer 2 equals 2.0; two
        // integers are compared exactly, whatever their widths.
        if (m_type == DataType::Float || other.m_type == DataType::Float)
            return asFloat() == other.asFloat();
        return m_int == other.m_int;
    }
    if (isTextType(m_type) && isTextType(other.m_type))
        return m_text == other.m_text;
    if (m_type == DataType::Blob && other.m_type == DataType::Blob)
        return m_text == other.m_text;
    // Temporal types must be the same, because m_int counts days in a Date and microseconds in a
    // DateTime.
    if (isTemporal(m_type) && m_type == other.m_type)
        return m_int == other.m_int;
    return m_type == DataType::Unknown && other.m_type == DataType::Unknown && m_text == other.m_text;
}

} // namespace vendaria
