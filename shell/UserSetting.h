#pragma once
// TUserSetting: the program-wide settings read from the system strings at start-up. Every
// part of the program reads these settings from here, never from the table.

#include <string>

namespace vendaria {

struct TUserSetting {
    std::string DatabaseVersion;                 // 0
    bool CashDeskLink = false;                   // 3
    bool PeriodForLicences = false;              // 4
    std::string FtpHost = "127.0.0.1";           // 10
    std::string FtpUser = "anonymous";           // 11
    std::string FtpPassword;                     // 12 (see LoadSystemSettings for the default)
    int FtpPort = 0;                             // 13
    bool QuickMenu = true;                       // 15
    bool EIKRequired = true;                     // 20
    bool ShortDelo = true;                       // 22
    bool NoticeAdditionFieldsForLicence = false; // 23
    bool TaxiUseMOL = false;                     // 24
    bool TPIncludeFirstDay = true;               // 25
    bool CatAltText = false;                     // 26
    bool CatExportAfterSave = false;             // 27
    std::string CatExportProgram;                // 28
    bool TPUseAds = false;                       // 29
    std::string CounterUseText;                  // 30
    bool LicenceNumberCheck = true;              // 31 ("Y")
    int Precision = 2;                           // 32
    double AdsHeight = 0.7;                      // 33
    double AdsWidth = 1.4;                       // 34
    double AdsPrice = 50;                        // 35
    bool GroupTaxDefaultToMonth = true;          // 36
    bool TPIncludePlaceInTax = true;             // 37
    bool SearchFieldDefault = false;             // 38
    bool AutoSyncDavu = true;                    // 39
    std::string AreaFormat = "%s";               // 40
    std::string CurrencyFormat = "%s";           // 41
    int DefaultValues = -1;                      // 50
};

// The program-wide settings record.
TUserSetting& UserSetting();

// Fills the record from the system strings, with the defaults of unset values.
void LoadSystemSettings(TUserSetting& settings);

// The anonymous FTP password used when none is stored (a setting of the installation:
// $VENDARIA_FTP_ANONYMOUS_PASSWORD, else the conventional anonymous address).
std::string AnonymousFtpPassword();

} // namespace vendaria
