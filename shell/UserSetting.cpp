/*
 * Holds one process-wide settings record and fills a record from the numbered system strings.
 * UserSetting hands out the same object on each call, with the initial values of the struct until
 * LoadSystemSettings is run on it. Loading needs the shared database connection, and it assigns
 * every field, so a repeated load also puts unset values back to their defaults.
 */
#include "shell/UserSetting.h"

#include "shell/SystemString.h"

#include <cstdlib>

namespace vendaria {

TUserSetting& UserSetting() {
    static TUserSetting settings;
    return settings;
}

std::string AnonymousFtpPassword() {
    // A variable that is set but empty counts as configured and gives an empty password.
    if (const char* configured = std::getenv("VENDARIA_FTP_ANONYMOUS_PASSWORD"))
        return configured;
    return "anonymous@";
}

void LoadSystemSettings(TUserSetting& s) {
    using S = SysString;
    s.DatabaseVersion = S::GetString(0);
    // The comparison is with exactly "1", so a stored "2" reads as false here, while the fields
    // read through GetBoolDef take it as true.
    s.CashDeskLink = S::GetStringDef(3, "0") == "1";
    s.PeriodForLicences = S::GetStringDef(4, "0") == "1";
    s.FtpHost = S::GetStringDef(10, "127.0.0.1");
    s.FtpUser = S::GetStringDef(11, "anonymous");
    s.FtpPassword = S::GetStringDef(12, AnonymousFtpPassword());
    s.FtpPort = static_cast<int>(S::GetIntDef(13, 0));
    s.QuickMenu = S::GetStringDef(15, "1") == "1";
    s.EIKRequired = S::GetStringDef(20, "1") == "1";
    s.ShortDelo = S::GetStringDef(22, "1") == "1";
    s.NoticeAdditionFieldsForLicence = S::GetStringDef(23, "0") == "1";
    s.TaxiUseMOL = S::GetStringDef(24, "0") == "1";
    s.TPIncludeFirstDay = S::GetStringDef(25, "1") == "1";
    s.CatAltText = S::GetBoolDef(26, false);
    s.CatExportAfterSave = S::GetBoolDef(27, false);
    s.TPUseAds = S::GetBoolDef(29, false);
    s.AutoSyncDavu = S::GetBoolDef(39, true);
    s.CatExportProgram = S::GetString(28);
    s.CounterUseText = S::GetString(30);
    s.Precision = static_cast<int>(S::GetIntDef(32, 2));
    s.LicenceNumberCheck = S::GetStringDef(31, "Y") == "Y";
    s.DefaultValues = static_cast<int>(S::GetIntDef(50, -1));
    s.AdsHeight = S::GetFloatDef(33, 0.7);
    s.AdsWidth = S::GetFloatDef(34, 1.4);
    s.AdsPrice = S::GetFloatDef(35, 50);
    s.GroupTaxDefaultToMonth = S::GetBoolDef(36, true);
    s.TPIncludePlaceInTax = S::GetBoolDef(37, true);
    s.SearchFieldDefault = S::GetBoolDef(38, false);
    s.AreaFormat = S::GetStringDef(40, "%s");
    s.CurrencyFormat = S::GetStringDef(41, "%s");
}

} // namespace vendaria
