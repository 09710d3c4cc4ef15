/*
 * Converts numbers, dates and times to text and back without locale or allocation. The format
 * functions write into a buffer of at least kMaxLength bytes, add no terminating zero and return
 * the length; they share the put helpers, which return the new end of the text. The parsers move a
 * position through the text with readNumber() and set their result only when the whole text is
 * valid.
 */
#include "data/driver/ValueText.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vendaria::valuetext {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Reads minDigits..maxDigits decimal digits at text[pos]; advances pos. -1 when too few.
int readNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits) {
    // Callers ask for at most 4 digits, so the value cannot overflow. The position moves even when
    // too few digits are found, so a caller must give up on -1.
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

// Reads from pos to the end of the text. "9:05:07.25" gives 32707 seconds and a fraction of
// 250000, so 32707250000 microseconds.
bool parseTimeAt(std::string_view text, std::size_t pos, std::int64_t& micros) {
    int hour = readNumber(text, pos, 1, 2);
    if (hour < 0 || pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    int minute = readNumber(text, pos, 2, 2);
    if (minute < 0)
        return false;
    int second = 0;
    int fraction = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        second = readNumber(text, pos, 2, 2);
        if (second < 0)
            return false;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            int digits = 0;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                // Digits after the sixth are read but dropped, not rounded.
                if (digits < 6) {
                    fraction = fraction * 10 + (text[pos] - '0');
                    ++digits;
                }
                ++pos;
            }
            if (digits == 0)
                return false;
            // Scales a short fraction to microseconds: ".25" is read as 25 and four more zeros
            // make it 250000.
            for (; digits < 6; ++digits)
                fraction *= 10;
        }
    }
    // Anything left over fails, as do 24:00 and a leap second.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59)
        return false;
    micros = ((hour * 60LL + minute) * 60 + second) * kMicrosPerSecond + fraction;
    return true;
}

// Expects a non-negative time of day; hours are not wrapped at 24.
void split(std::int64_t micros, int& hour, int& minute, int& second, int& micro) {
    std::int64_t seconds = micros / kMicrosPerSecond;
    micro = static_cast<int>(micros % kMicrosPerSecond);
    hour = static_cast<int>(seconds / 3600);
    minute = static_cast<int>(seconds / 60 % 60);
    second = static_cast<int>(seconds % 60);
}

// Writes a non-negative number with at least `width` digits.
char* putNumber(char* out, int value, int width) {
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse. The loop runs at least once, so
    // 0 still gives a digit. With width 2, 7 becomes "07"; a longer number is not cut.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char* putYmd(char* out, Date date, bool iso) {
    int y = 0;
    int m = 0;
    int d = 0;
    date.toYmd(y, m, d);
    if (y < 0) {
        *out++ = '-';
        y = -y;
    }
    if (iso) {
        out = putNumber(out, y, 4);
        *out++ = '-';
        out = putNumber(out, m, 2);
        *out++ = '-';
        return putNumber(out, d, 2);
    }
    out = putNumber(out, d, 2);
    *out++ = '.';
    out = putNumber(out, m, 2);
    *out++ = '.';
    return putNumber(out, y, 4);
}

char* putTime(char* out, std::int64_t micros, bool withFraction) {
    int h = 0;
    int mi = 0;
    int s = 0;
    int us = 0;
    split(micros, h, mi, s, us);
    out = putNumber(out, h, 2);
    *out++ = ':';
    out = putNumber(out, mi, 2);
    *out++ = ':';
    out = putNumber(out, s, 2);
    // The fraction appears only when it is not zero, padded to six places: 2500 microseconds give
    // ".002500".
    if (withFraction && us != 0) {
        *out++ = '.';
        out = putNumber(out, us, 6);
    }
    return out;
}

} // namespace

std::size_t formatFloat(double value, char* out) {
    const char* special = nullptr;
    if (std::isnan(value))
        special = "NaN";
    else if (std::isinf(value))
        special = value > 0 ? "INF" : "-INF";
    else if (value == 0)
        special = "0";
    // Zero is handled here because it would fall below the fixed range further down; negative zero
    // is written as "0" too.
    if (special) {
        std::size_t n = std::strlen(special);
        std::memcpy(out, special, n);
        return n;
    }
    double magnitude = std::fabs(value);
    // Fixed form is limited to this range to keep the text short: 1e300 would need 301 digits and
    // not fit in kMaxLength. Inside the range the longest text is about 25 characters.
    auto format =
        (magnitude >= 1e-6 && magnitude < 1e17) ? std::chars_format::fixed : std::chars_format::general;
    auto result = std::to_chars(out, out + kMaxLength, value, format);
    return static_cast<std::size_t>(result.ptr - out);
}

std::size_t formatDate(Date date, char* out) {
    return static_cast<std::size_t>(putYmd(out, date, false) - out);
}

// Fractions of a second are cut off, not rounded: 10:15:30.9 is shown as 10:15:30.
std::size_t formatDateTime(DateTime value, char* out) {
    char* end = putYmd(out, value.date(), false);
    *end++ = ' ';
    return static_cast<std::size_t>(putTime(end, value.timeOfDay(), false) - out);
}

std::size_t formatTime(std::int64_t micros, char* out) {
    return static_cast<std::size_t>(putTime(out, micros, false) - out);
}

std::size_t formatIsoDate(Date date, char* out) {
    return static_cast<std::size_t>(putYmd(out, date, true) - out);
}

// Keeps the microseconds, unlike formatDateTime(), so a value sent to the server loses nothing.
std::size_t formatIsoDateTime(DateTime value, char* out) {
    char* end = putYmd(out, value.date(), true);
    *end++ = ' ';
    return static_cast<std::size_t>(putTime(end, value.timeOfDay(), true) - out);
}

std::size_t formatIsoTime(std::int64_t micros, char* out) {
    return static_cast<std::size_t>(putTime(out, micros, true) - out);
}

bool parseTime(std::string_view text, std::int64_t& micros) {
    return parseTimeAt(text, 0, micros);
}

bool parseDateTime(std::string_view text, DateTime& result, bool* hasTime) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int first = readNumber(text, pos, 1, 4);
    if (first < 0 || pos >= text.size())
        return false;
    // The first separator and the digits before it choose the form: "5.3.2024" is day first,
    // "2024-03-05" is year first. "20240305" has a digit where the separator should be and is
    // refused.
    if (text[pos] == '.' && pos <= 2) {
        day = first;
        ++pos;
        month = readNumber(text, pos, 1, 2);
        if (month < 0 || pos >= text.size() || text[pos] != '.')
            return false;
        ++pos;
        year = readNumber(text, pos, 4, 4);
    } else if (text[pos] == '-' && pos == 4) {
        year = first;
        ++pos;
        month = readNumber(text, pos, 2, 2);
        if (month < 0 || pos >= text.size() || text[pos] != '-')
            return false;
        ++pos;
        day = readNumber(text, pos, 2, 2);
    } else {
        return false;
    }
    // Catches the -1 of a failed read before the day is cast to unsigned; the month was checked
    // above.
    if (year < 0 || day < 0)
        return false;
    std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses days that the calendar does not have, such as 31.02.2024.
    if (!ymd.ok())
        return false;
    std::int64_t timeOfDay = 0;
    // Whatever follows the date must be a full time, so a date with a trailing blank fails.
    bool withTime = pos < text.size();
    if (withTime) {
        if (text[pos] != ' ' && text[pos] != 'T')
            return false;
        ++pos;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (!parseTimeAt(text, pos, timeOfDay))
            return false;
    }
    if (hasTime)
        *hasTime = withTime;
    auto days = std::chrono::sys_days{ymd}.time_since_epoch().count();
    // Counts from 1970-01-01: 02.01.1970 01:00 is one day plus 3600000000. Earlier dates have a
    // negative day count, to which the time of day is still added.
    result.micros = static_cast<std::int64_t>(days) * DateTime::kMicrosPerDay + timeOfDay;
    return true;
}

} // namespace vendaria::valuetext
