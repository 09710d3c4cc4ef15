#pragma once
// Text forms of numbers and dates shared by Value and the drivers: written into a caller's
// buffer (no allocation, for per-cell use while fetching) and read back without copies.

#include "data/Value.h"

#include <cstddef>
#include <string_view>

namespace vendaria::valuetext {

// Every format function needs at most this many bytes of room.
constexpr std::size_t kMaxLength = 64;

// The shortest text that reads back as the same double, with "." and no exponent for
// ordinary magnitudes (an exponent only below 1e-6 or from 1e17 on).
std::size_t formatFloat(double value, char* out);
std::size_t formatDate(Date date, char* out);              // dd.mm.yyyy
std::size_t formatDateTime(DateTime value, char* out);     // dd.mm.yyyy hh:nn:ss
std::size_t formatTime(std::int64_t micros, char* out);    // hh:nn:ss
std::size_t formatIsoDate(Date date, char* out);           // yyyy-mm-dd
std::size_t formatIsoDateTime(DateTime value, char* out);  // yyyy-mm-dd hh:mm:ss.ffffff
std::size_t formatIsoTime(std::int64_t micros, char* out); // hh:mm:ss.ffffff

// "dd.mm.yyyy[ hh:nn[:ss[.ffffff]]]" or "yyyy-mm-dd[( |T)hh:mm[:ss[.ffffff]]]" (no
// surrounding blanks); hasTime tells whether a time part was present. False when malformed.
bool parseDateTime(std::string_view text, DateTime& result, bool* hasTime = nullptr);
// "h:mm[:ss[.ffffff]]" as microseconds since midnight; false when malformed.
bool parseTime(std::string_view text, std::int64_t& micros);

} // namespace vendaria::valuetext
