// vendaria-settings-screenshots: pictures of the settings windows, the column-set editor and the
// overview window for docs/screenshots, on a demonstration database (see ScreenshotRun.h).
//   vendaria-settings-screenshots <output folder>

#include "app/TSettingsForm.h"
#include "app/TfrmDefaults.h"
#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmSearchTemplates.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/overview/TfrmOverview.h"
#include "documents/permits/Permits.h"
#include "documents/taxi/Taxi.h"
#include "documents/termperm/TermPerm.h"
#include "search/SearchTune.h"
#include "search/blanks/BlankFieldDesc.h"
#include "shell/UserSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vendaria;

namespace {

// Pictures the settings forms, the column-set editor and the overview window on rows dated
// relative to the current day. Because the dates move with the clock, permits about to end and
// overdue fees are present whenever the tool runs. The filling callback writes the rows; the
// picture callback then changes the user settings, opens the windows one after another and saves
// each of them. The settings and the saved column set must be in place before the windows that
// show them are built.
Value dayFromToday(int offset) {
    const QDate d = QDate::currentDate().addDays(offset);
    return Value(DateTime::fromParts(d.year(), d.month(), d.day()));
}

// Holders with permits ending over the year around today, temporary permits, taxi permits,
// and fee requests: paid, open and overdue.
void fillOverviewDemonstration() {
    // Both lists are read with the same index, so they must stay the same length: firm i and site
    // i share the key 900 + i.
    const char* const holders[] = {"Алфа ООД", "Бета ЕООД", "Гама ЕТ", "Делта АД", "Ехо ООД", "Зета ЕООД"};
    const char* const sites[] = {"Магазин Център", "Кафе Дунав", "Ресторант Липите",
                                 "Павилион Пазар", "Хотел Роял", "Сладкарница Роза"};
    for (int i = 0; i < 6; ++i) {
        ExecDemo("insert into FIRMS (F_ID, F_NAME, F_ONLYPER) values (:P0, :P1, 'F')", {900 + i, holders[i]});
        ExecDemo("insert into OBJECTS (O_ID, O_NAME) values (:P0, :P1)", {900 + i, sites[i]});
    }
    // The sixty permits are dealt out in turn to the six holders, ten to each. For i = 7 the
    // permit key is 907 and the holder is 901.
    for (int i = 0; i < 60; ++i) {
        const int id = 900 + i, holder = 900 + i % 6;
        // The holder's key also serves as the site's key. End dates run from 40 days ago (i = 0)
        // to 314 days ahead (i = 59). The first seven permits have already ended, since i = 6
        // gives -4 and i = 7 gives 2.
        ExecDemo("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_DATAEND, L_KIND, L_ERASED) "
                 "values (:P0, :P1, :P2, :P3, :P4, :P5, 1, 'F')",
                 {id, holder, holder, "Р-" + std::to_string(300 + i), dayFromToday(-300 + i * 5),
                  dayFromToday(-40 + i * 6)});
        // Every third permit also brings a temporary one for the same holder, twenty in total. The
        // first ends today and the last, with i = 57, in 285 days.
        if (i % 3 == 0)
            ExecDemo(
                "insert into TERMPERM (TP_ID, TP_FID, TP_NOMTXT, TP_DTSTART, TP_DTSTOP, TP_ERASED) "
                "values (:P0, :P1, :P2, :P3, :P4, 'F')",
                {id, holder, "ВР-" + std::to_string(100 + i), dayFromToday(-20 + i), dayFromToday(i * 5)});
        for (int n = 1; n <= 2; ++n) {
            // Request dates run from 357 days ago (i = 0, n = 1) up to today (i = 59, n = 2: -360
            // + 354 + 6 = 0), so none lies in the future.
            const int made = -360 + i * 6 + n * 3;
            // One request in three stays unpaid: for i = 1 it is the second, for i = 2 the first,
            // and for i = 3 neither.
            const bool paid = (i + n) % 3 != 0;
            // P_TOID is made distinct by adding n to ten times the key, for example 9001 and 9002
            // for the first permit. P_TODATE lies 30 days after the request, so older unpaid
            // requests count as overdue. An unpaid request gets a typed null as its invoice date.
            // Amounts go from 40 to 130 in steps of 15.
            ExecDemo("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_DATA, P_TOID, P_TODATE, P_VAL, P_FLAGS, "
                     "P_INVOICEDATE, P_FIRMID, P_INFO) values (:P0, :P1, 1, :P2, :P3, :P4, :P5, "
                     "'11000000000000000000', :P6, :P7, :P8)",
                     {id, n, dayFromToday(made), id * 10 + n, dayFromToday(made + 30), 40.0 + (i % 7) * 15,
                      paid ? dayFromToday(made + 12) : Value::null(DataType::DateTime), holder,
                      n == 1 ? "Такса за търговия" : "Такса за реклама"});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunScreenshots(
        argc, argv, "vendaria-settings-screenshots",
        [] {
            ExecDemo("insert into CITY_KL (CK_ID, CK_TEXT) values (901, 'Русе')", {});
            fillOverviewDemonstration();
        },
        [](const QDir& output) {
            // Both settings are changed before any form is built, so the forms below are created
            // with them in force.
            UserSetting().TPUseAds = true;
            UserSetting().DefaultValues = 901;
            TSettingsForm settings;
            settings.resize(760, 900);
            settings.show();
            SaveWindowPicture(settings, output, "settings-window.png");
            // Each form is closed once it is pictured, before the next one opens.
            settings.close();

            TfrmDefaults defaults;
            defaults.show();
            SaveWindowPicture(defaults, output, "settings-defaults.png");
            defaults.close();

            // The source of field descriptions is installed before the editor is constructed, so
            // it is available from the start.
            TfrmeSearchFields::SetCatalogueSource(
                [](int kind) { return TBlankFieldDesc::CurrentDescriptions(kind); });
            // The set is saved under the same pair, 6 and 1, that the editor is opened with, which
            // gives the editor a set to show.
            TSearchTune::Save(6, 1, "L_NO;L_DATASTART;F_NAME;", "Кратък списък", -1);
            TfrmSearchTemplates editor(6, 1);
            editor.show();
            SaveWindowPicture(editor, output, "column-sets-editor.png");
            editor.close();

            // Each entry joins a document description with the column that holds its end date and
            // the caption for it. The column name must exist in that document's table.
            TfrmOverview overview({{PermitsDescription(), {{"L_DATAEND", "Разрешително"}}},
                                   {TermPermDescription(), {{"TP_DTSTOP", "Временно разрешение"}}},
                                   {TaxiDescription(), {{"TAXI_DATESTOP", "Разрешение за такси"}}}});
            overview.resize(1180, 720);
            overview.show();
            SaveWindowPicture(overview, output, "overview-ending.png");
            // Pages are chosen by position, so moving the tabs would put the wrong content under
            // these file names.
            overview.pcOverview->setCurrentIndex(2);
            SaveWindowPicture(overview, output, "overview-overdue.png");
            overview.pcOverview->setCurrentIndex(3);
            SaveWindowPicture(overview, output, "overview-charts.png");
        });
}
