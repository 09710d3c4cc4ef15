#pragma once
// TTillboxFees: the fees the stand-in cash desk knows, read from tillbox-fees.ini in its
// folder (CP1251 on disk). One section per fee, named by its code:
//   [12]
//   Description=Такса за разрешително
//   Amount=120.50   (missing or 0: the amount the program proposes stays)
//   DueDays=30      (due date: today plus this many days)
//   Year=0          (0 = no year; a year; or "current")
//   Vat=20          (percent of the amount reported as VAT when paid)
//   Extra=0         (the 16-bit value of the newest tuning form)

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vendaria::tillbox {

struct Fee {
    int Code = 0;
    std::string Description;
    double Amount = 0;
    int DueDays = 30;
    int Year = 0;
    double VatPercent = 0;
    int Extra = 0;
};

class TTillboxFees {
public:
    static constexpr const char* kFileName = "tillbox-fees.ini";

    // Reads the file in the folder; a missing file means no fees. Throws on an unreadable one.
    explicit TTillboxFees(const std::filesystem::path& folder);

    const std::vector<Fee>& All() const { return m_fees; }
    std::optional<Fee> Find(int code) const;

private:
    std::vector<Fee> m_fees;
};

// The folder of the stand-in's files: the absolute folder in VENDARIA_TILLBOX_DIR when set (a
// relative one is refused), else `fallback`.
std::filesystem::path TillboxFolder(const std::filesystem::path& fallback);

// Today's date as the cash desk counts days, and the current year.
double TodayDays();
int CurrentYear();

} // namespace vendaria::tillbox
