/*
 * Reads the fee table from an ini file once, in the constructor, and serves lookups by code from
 * memory. A malformed amount, VAT percentage or year stops the load with ETillbox, so no partly
 * filled table comes into use. The date helpers take the machine's local calendar date, and the
 * constructor uses one of them for fees bound to the current year.
 */
#include "platform/tillbox/TillboxFees.h"

#include "foundation/IniFile.h"
#include "platform/tillbox/TillboxStore.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace vendaria::tillbox {

namespace {

// The whole text has to be the number: "12" passes, while "12a" and " 12" fail. After a failure
// value may still have changed, since "12a" leaves 12 in it.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

double parseDouble(const std::string& text, const std::string& what) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end)
        throw ETillbox("tillbox fees: " + what + " is not a number: " + text);
    return value;
}

std::tm localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

TTillboxFees::TTillboxFees(const std::filesystem::path& folder) {
    TIniFile ini(folder / kFileName);
    for (const std::string& section : ini.Sections()) {
        Fee fee;
        // A section whose name is not an integer is skipped without an error.
        if (!parseInt(section, fee.Code))
            continue;
        fee.Description = ini.ReadString(section, "Description", "");
        fee.Amount = parseDouble(ini.ReadString(section, "Amount", "0"), section + " Amount");
        fee.DueDays = static_cast<int>(ini.ReadInteger(section, "DueDays", 30));
        // "current" is resolved here, so an object kept past New Year still holds the old year.
        const std::string year = ini.ReadString(section, "Year", "0");
        if (year == "current")
            fee.Year = CurrentYear();
        else if (!parseInt(year, fee.Year))
            throw ETillbox("tillbox fees: " + section + " Year is not a year: " + year);
        fee.VatPercent = parseDouble(ini.ReadString(section, "Vat", "0"), section + " Vat");
        fee.Extra = static_cast<int>(ini.ReadInteger(section, "Extra", 0));
        m_fees.push_back(fee);
    }
}

// The first match wins when two sections give the same code, such as "7" and "07".
std::optional<Fee> TTillboxFees::Find(int code) const {
    for (const Fee& fee : m_fees)
        if (fee.Code == code)
            return fee;
    return std::nullopt;
}

std::filesystem::path TillboxFolder(const std::filesystem::path& fallback) {
    if (const char* env = std::getenv("VENDARIA_TILLBOX_DIR"); env && *env) {
        std::filesystem::path folder(env);
        if (!folder.is_absolute())
            throw ETillbox("VENDARIA_TILLBOX_DIR must be an absolute folder: " + folder.string());
        return folder;
    }
    return fallback;
}

double TodayDays() {
    using namespace std::chrono;
    const std::tm t = localToday();
    // tm counts years from 1900 and months from 0, hence both corrections. For 01.01.2000 the
    // count since 1970 is 10957, and the result is 36526.
    const sys_days day{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                       std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
    // The cash desk counts days from 30.12.1899, 25569 days before 01.01.1970.
    return static_cast<double>(day.time_since_epoch().count()) + 25569.0;
}

int CurrentYear() {
    return localToday().tm_year + 1900;
}

} // namespace vendaria::tillbox
