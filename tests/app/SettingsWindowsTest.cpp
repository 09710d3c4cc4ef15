// The settings windows "Настройки" and "Подразбиращи се стойности": every row stores its
// setting once per committed change (system string with one history row, settings file or
// machine settings) and the program's settings record follows, so a window opened afterwards
// sees it; a refused or failed store leaves the row, the record and the database as they were;
// only administrators open the windows.

#include "app/LocalSettings.h"
#include "app/Overview.h"
#include "app/TSettingsForm.h"
#include "app/TfrmDefaults.h"
#include "controls/AccessLevel.h"
#include "controls/ComboBoxNew.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/permits/Permits.h"
#include "foundation/IniFile.h"
#include "registers/CodeLists.h"
#include "search/SearchTune.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <fstream>
#include <gtest/gtest.h>

namespace vendaria {
namespace {

class SettingsWindows : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        SetSettingsFileName(std::filesystem::path(folder.path().toStdString()) / "MrvVendaria.ini");
        LocalSettings() = TLocalSettings{};
        LoginInfo().User.UserId = 5;
        SetAccessLevel(kAdministratorLevel);
        SqlExec("delete from SYSTEM_STRINGS_HIST");
        SqlExec("delete from SYSTEM_STRINGS where SYS_ID between 4 and 50");
        UserSetting() = TUserSetting{};
        LoadSystemSettings(UserSetting());
    }
    void TearDown() override {
        TSettingsForm::SetProgramChooser({});
        ReleaseCodeLists();
        SetAccessLevel(9);
        UserSetting() = TUserSetting{};
        SchemaDatabaseTest::TearDown();
    }
    static std::string stored(int id) {
        return SqlOne("select SYS_STR from SYSTEM_STRINGS where SYS_ID = " + std::to_string(id));
    }
    static std::string historyRows(int id) {
        return SqlOne("select count(*) from SYSTEM_STRINGS_HIST where SYS_ID = " + std::to_string(id));
    }
    static std::string iniValue(const char* key) {
        return TIniFile(SettingsFileName()).ReadString("System", key, "");
    }
    template <typename W> static W* editor(TSettingsForm& w, const char* name) {
        W* found = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void commit(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        emit edit->editingFinished();
    }

    QTemporaryDir folder;
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

TEST_P(SettingsWindows, EveryRowStoresOnceAndTheProgramSeesIt) {
    TSettingsForm w;
    w.show();
    // Check boxes kept as system strings: each toggle is one store with one history row.
    const struct {
        const char* row;
        int id;
        const char* text; // stored when ticked off from the default (on) or on (default off)
        bool TUserSetting::*setting;
    } boxes[] = {
        {"cxvEIKRequired", 20, "0", &TUserSetting::EIKRequired},
        {"cxvShortDelo", 22, "0", &TUserSetting::ShortDelo},
        {"cxvQuickMenu", 15, "0", &TUserSetting::QuickMenu},
        {"cxvGroupTaxDefaultToMonth", 36, "0", &TUserSetting::GroupTaxDefaultToMonth},
        {"cxvSearchFieldDefault", 38, "1", &TUserSetting::SearchFieldDefault},
        {"cxvNoticeAdditionFieldsForLicence", 23, "1", &TUserSetting::NoticeAdditionFieldsForLicence},
        {"cxvLicenceNumberCheck", 31, "N", &TUserSetting::LicenceNumberCheck},
        {"cxvPeriodForLicences", 4, "1", &TUserSetting::PeriodForLicences},
        {"cxvTPIncludePlaceInTax", 37, "0", &TUserSetting::TPIncludePlaceInTax},
        {"cxvTPIncludeFirstDay", 25, "0", &TUserSetting::TPIncludeFirstDay},
        {"cxvTPUseAds", 29, "1", &TUserSetting::TPUseAds},
        {"cxvTaxiUseMOL", 24, "1", &TUserSetting::TaxiUseMOL},
        {"cxvCatAltText", 26, "1", &TUserSetting::CatAltText},
        {"cxvAutoSyncDavu", 39, "0", &TUserSetting::AutoSyncDavu},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.row);
        QCheckBox* box = editor<QCheckBox>(w, b.row);
        ASSERT_NE(box, nullptr);
        const bool before = UserSetting().*b.setting;
        EXPECT_EQ(box->isChecked(), before);
        box->click();
        EXPECT_EQ(UserSetting().*b.setting, !before);
        EXPECT_EQ(stored(b.id), b.text);
        EXPECT_EQ(historyRows(b.id), "1");
        TUserSetting fresh;
        LoadSystemSettings(fresh);
        EXPECT_EQ(fresh.*b.setting, !before) << "read back at the next start";
    }
    // The ads defaults show only while the ads are used (ticked on above).
    EXPECT_FALSE(w.Category(QStringLiteral("cxvcAdsDefault"))->isHidden());
    editor<QCheckBox>(w, "cxvTPUseAds")->click();
    EXPECT_TRUE(w.Category(QStringLiteral("cxvcAdsDefault"))->isHidden());

    // Numbers: stored when committed; precision 4 gives the sizes four decimals.
    editor<QSpinBox>(w, "cxvPrecision")->setValue(4);
    EXPECT_EQ(stored(32), "4");
    EXPECT_EQ(UserSetting().Precision, 4);
    EXPECT_EQ(editor<QDoubleSpinBox>(w, "cxvAdsHeight")->decimals(), 4);
    EXPECT_EQ(editor<QDoubleSpinBox>(w, "cxvAdsWidth")->decimals(), 4);
    EXPECT_EQ(editor<QDoubleSpinBox>(w, "cxvAdsPrice")->decimals(), 2);
    editor<QDoubleSpinBox>(w, "cxvAdsPrice")->setValue(62.5);
    EXPECT_DOUBLE_EQ(UserSetting().AdsPrice, 62.5);
    EXPECT_EQ(historyRows(35), "1");

    // Display formats: only the one value placeholder; a refused text is not stored.
    QLineEdit* area = editor<QLineEdit>(w, "cxvAreaFormat");
    for (const char* refused : {"%d кв.м.", "%s %s", "кв.м.", "100%", "%n"}) {
        commit(area, QString::fromUtf8(refused));
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning) << refused;
        EXPECT_EQ(area->text(), QStringLiteral("%s")) << refused;
    }
    EXPECT_EQ(historyRows(40), "0");
    commit(area, QStringLiteral("%s кв.м. (100%%)"));
    commit(area, QStringLiteral("%s кв.м. (100%%)")); // committed again unchanged: no second row
    EXPECT_EQ(stored(40), "%s кв.м. (100%%)");
    EXPECT_EQ(UserSetting().AreaFormat, "%s кв.м. (100%%)");
    EXPECT_EQ(historyRows(40), "1");

    // The pop-up delay in the settings file: ticking gives 3 s, 0 s unticks.
    QCheckBox* delay = editor<QCheckBox>(w, "cxvPersonEditDelay");
    QSpinBox* seconds = editor<QSpinBox>(w, "cxvPersonEditDelaySeconds");
    EXPECT_FALSE(seconds->isEnabled());
    delay->click();
    EXPECT_EQ(seconds->value(), 3);
    EXPECT_EQ(iniValue("PopUpDelay"), "3");
    EXPECT_EQ(RegisterHooks().popUpDelayMs, 3000);
    seconds->setValue(0);
    EXPECT_FALSE(delay->isChecked());
    EXPECT_EQ(iniValue("PopUpDelay"), "0");

    // The animated logo in the machine settings; the libraries of this workstation.
    editor<QCheckBox>(w, "cxvAnimatedLogo")->click();
    EXPECT_FALSE(ReadAnimatedLogo());
    commit(editor<QLineEdit>(w, "cxvCashDeskLibrary"), QStringLiteral("relative/libtill.so"));
    EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
    EXPECT_EQ(iniValue("CashDeskLibrary"), "");
    commit(editor<QLineEdit>(w, "cxvCashDeskLibrary"), QStringLiteral("/opt/kasa/libtillbox.so"));
    EXPECT_EQ(iniValue("CashDeskLibrary"), "/opt/kasa/libtillbox.so");
    EXPECT_EQ(LocalSettings().CashDeskLibrary, "/opt/kasa/libtillbox.so");
    w.close();

    // A window opened afterwards sees the change: the column sets are used by default now.
    TSearchTune::Save(6, 5, "L_NO;", "Кратък", -1);
    TfrmeSearchFields fields;
    fields.Setup(6, 5);
    EXPECT_TRUE(fields.chkTitle->isChecked());
}

TEST_P(SettingsWindows, ExportProgramFailedStoreAndRights) {
    TSettingsForm w;
    QCheckBox* exportBox = editor<QCheckBox>(w, "cxvCatExportAfterSave");
    // Cancelling the file choice leaves the setting off and no name.
    TSettingsForm::SetProgramChooser([](QWidget*) { return QString(); });
    exportBox->click();
    EXPECT_FALSE(exportBox->isChecked());
    EXPECT_EQ(stored(27), "0");
    EXPECT_EQ(stored(28), "");
    // A file that cannot run is refused; a program is kept by its full name.
    const std::string text = (std::filesystem::path(folder.path().toStdString()) / "notes.txt").string();
    std::ofstream(text) << "x";
    TSettingsForm::SetProgramChooser([&](QWidget*) { return QString::fromStdString(text); });
    exportBox->click();
    EXPECT_FALSE(exportBox->isChecked());
    EXPECT_EQ(prompt.Last().type, mtWarning);
    TSettingsForm::SetProgramChooser([](QWidget*) { return QStringLiteral("/bin/true"); });
    exportBox->click();
    EXPECT_TRUE(exportBox->isChecked());
    EXPECT_EQ(stored(27), "1");
    EXPECT_EQ(stored(28), "/bin/true");
    EXPECT_EQ(UserSetting().CatExportProgram, "/bin/true");
    exportBox->click(); // unticking clears the name
    EXPECT_EQ(stored(28), "");
    EXPECT_FALSE(UserSetting().CatExportAfterSave);

    // A store the database refuses: the box, the record and the table stay as they were.
    SqlExec("alter table SYSTEM_STRINGS_HIST add constraint FAIL_CHK check (SYS_ID <> 20)");
    QCheckBox* eik = editor<QCheckBox>(w, "cxvEIKRequired");
    eik->click();
    EXPECT_EQ(prompt.Last().type, mtError);
    EXPECT_TRUE(eik->isChecked());
    EXPECT_TRUE(UserSetting().EIKRequired);
    EXPECT_EQ(SqlOne("select count(*) from SYSTEM_STRINGS where SYS_ID = 20"), "0");
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
    SqlExec("alter table SYSTEM_STRINGS_HIST drop constraint FAIL_CHK");

    // Only administrators open the windows.
    SetAccessLevel(7);
    prompt.Clear();
    OpenSettingsWindow(nullptr);
    OpenDefaultsWindow(nullptr);
    ASSERT_EQ(prompt.Calls().size(), 2u);
    for (const auto& call : prompt.Calls())
        EXPECT_EQ(call.text, QStringLiteral("Нямате необходимите права за да извършите това действие!!!"));
}

TEST_P(SettingsWindows, DefaultSettlement) {
    SqlExec("insert into CITY_KL (CK_ID, CK_TEXT) values (7, 'Русе')");
    LoadCodeLists();
    {
        TfrmDefaults w;
        EXPECT_EQ(w.cbDealerCity->Idx(), -1);
        w.btnOK->click();
        EXPECT_EQ(stored(50), "-1") << "no settlement chosen";
    }
    {
        TfrmDefaults w;
        w.cbDealerCity->SetIdx(7);
        w.btnCancel->click();
        EXPECT_EQ(stored(50), "-1") << "cancel stores nothing";
    }
    {
        TfrmDefaults w;
        w.cbDealerCity->SetIdx(7);
        w.btnOK->click();
        EXPECT_EQ(stored(50), "7");
        EXPECT_EQ(UserSetting().DefaultValues, 7);
    }
    TfrmDefaults again;
    EXPECT_EQ(again.cbDealerCity->Idx(), 7);
}

// The overview shows only the registers the user may view, and says so when there is none.
TEST_P(SettingsWindows, OverviewOffersTheRegistersTheUserMayView) {
    SqlExec("delete from USERRIGHTS");
    auto captions = [] {
        std::vector<std::string> names;
        for (const TOverviewRegister& r : OverviewRegisters())
            names.push_back(r.description.kind.table);
        return names;
    };
    EXPECT_EQ(captions().size(), 5u) << "an administrator sees every register";
    TUserRights::SetRights(5, std::to_string(PermitsDocuments().actions.viewed) + ";");
    SetAccessLevel(9);
    EXPECT_EQ(captions(), (std::vector<std::string>{"LICENSES"}));
    TUserRights::SetRights(5, TUserRights::kNoActions);
    EXPECT_TRUE(captions().empty());
    prompt.Clear();
    OpenOverview(nullptr);
    EXPECT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().type, mtWarning);
    SqlExec("delete from USERRIGHTS");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(SettingsWindows);

} // namespace
} // namespace vendaria
