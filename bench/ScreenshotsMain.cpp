// vendaria-screenshots: pictures of the permits window for the documentation. Creates a
// demonstration database (embedded Firebird, in a temporary folder removed at the end) with a
// few firms, sites and permits, opens the window as an administrator and saves one PNG per tab:
// a new permit being typed, the search criteria, the results, a permit on the view tab.
//   vendaria-screenshots <output folder>
// Run it on a real display server (scripts/screenshots uses Xvfb) so that the fonts render.

#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/notices/Notices.h"
#include "documents/notices/TfrmeCheckList.h"
#include "documents/notices/TfrmeNotice.h"
#include "documents/notices/TfrmeSrchCheckList.h"
#include "documents/notices/TfrmeSrchNotice.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeLicence.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "foundation/TextUtils.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "shell/UserSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vendaria;

namespace {

// Builds a small demonstration database through direct SQL, then drives the real windows like a
// user would and saves pictures of them. The filling step runs before the login and writes firms,
// sites, owners and permits with keys counted from 1. The picture steps run after it on the same
// connection and refer to those rows by key, so reordering the demonstration arrays changes what
// the pictures show. The notice pictures add their own rows first, which point at the firms and
// sites already written. A failed search is raised as an exception and ends the run.
Value day(int year, int month, int dayOfMonth) {
    return Value(Date::fromYmd(year, month, dayOfMonth));
}

// The key is not stored here: a firm's position in the array, counted from 1, becomes its F_ID.
// The member city is the key of a seeded town.
struct Firm {
    const char* name;
    const char* bulstat;
    int city;
    const char* address;
    const char* phone;
};

// As with firms, the position counted from 1 becomes the key. The members kind, city and street
// are keys from the seed, while holder is the 1-based position of the owning firm.
struct Site {
    const char* name;
    int kind, city, street;
    const char* number;
    int holder;
    double area;
};

// No holder is given, because it is looked up through the site; this keeps a permit and its site
// with the same firm.
struct Permit {
    int site;
    int kind;
    const char* number;
    const char* volume;
    const char* page;
    // An empty Value in to marks a permit without an end date.
    Value from, to;
    const char* file;
    Value fileDate;
    const char* comment;
};

// Firms of Varna and the villages around, their sites and permits; towns, streets, site and
// permit types are the seed's.
void fillDemonstration() {
    // Append new firms at the end: sites name their holder by position here, and the picture steps
    // load firms 2 and 3 by key.
    const Firm firms[] = {
        {"Черноморски бриз ООД", "103512478", 1, "ул. Г. Раковски 14", "052 612 340"},
        {"Златна питка ЕООД", "204117863", 1, "бул. Сливница 88", "052 630 115"},
        {"ЕТ Мария Петрова - Мими", "148765210", 2, "ул. Витоша 3", "0888 214 563"},
        {"Аксаково Маркет ООД", "148022971", 2, "ул. Драган Цанков 21", "052 761 002"},
        {"Морско казино АД", "813094456", 1, "бул. Княз Борис I 45", "052 600 900"},
        {"Тополи Агро ЕООД", "202845519", 3, "ул. Г. Раковски 2", "0899 311 450"},
    };
    // The counter is raised before the insert, so the first firm gets key 1 and the sixth gets key
    // 6.
    int key = 0;
    for (const Firm& f : firms) {
        ++key;
        ExecDemo(
            "insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_BULSTAT, F_ONLYPER, F_CITY, F_ADDR_PLACE, F_TEL)"
            " values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7)",
            {Value(key), Value(f.name), Value(ClearStr(f.name)), Value(f.bulstat), Value("F"), Value(f.city),
             Value(f.address), Value(f.phone)});
    }
    // The last but one number in a row is the holder. The bakery in third place has holder 2,
    // which is the second firm above.
    const Site sites[] = {
        {"Ресторант Бриз", 2, 1, 3, "12", 1, 140.0},       {"Кафе Бриз", 3, 1, 1, "14", 1, 45.5},
        {"Пекарна Златна питка", 1, 1, 5, "88", 2, 62.0},  {"Магазин Мими", 1, 2, 2, "3", 3, 38.0},
        {"Супермаркет Аксаково", 1, 2, 4, "21", 4, 420.0}, {"Хотел Морско казино", 5, 1, 3, "45", 5, 1800.0},
        {"Павилион Тополи", 4, 3, 1, "2", 6, 18.0},
    };
    // Sites have their own numbering, so the counter starts again.
    key = 0;
    for (const Site& s : sites) {
        ++key;
        // O_ZONA is derived from the town: 1 for town 1, and 2 for any other.
        ExecDemo("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM, O_ARREA, O_ZONA) "
                 "values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7)",
                 {Value(key), Value(s.name), Value(s.kind), Value(s.city), Value(s.street), Value(s.number),
                  Value(s.area), Value(s.city == 1 ? 1 : 2)});
        // The ownership row can reuse the site's key as its own because each site has exactly one
        // holder here. A second owner for a site would need a separate counter.
        ExecDemo("insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) "
                 "values (:P0, :P1, :P2)",
                 {Value(key), Value(key), Value(s.holder)});
    }
    // The permit numbers run in step with the keys, from Р-1 with key 1 to Р-8 with key 8. The
    // update of L_ID 4 and the permit counter at the end depend on this.
    const Permit permits[] = {
        {1, 1, "Р-1", "1", "4", day(2023, 2, 14), Value(), "94-00-112", day(2023, 2, 6), ""},
        {1, 2, "Р-2", "1", "5", day(2023, 5, 2), day(2023, 10, 31), "94-00-318", day(2023, 4, 20),
         "Летен сезон, до 02:00 ч."},
        {2, 1, "Р-3", "1", "9", day(2023, 6, 19), Value(), "94-00-402", day(2023, 6, 9), ""},
        {3, 1, "Р-4", "1", "12", day(2023, 9, 5), Value(), "94-00-655", day(2023, 8, 28), ""},
        {4, 1, "Р-5", "2", "1", day(2024, 1, 22), Value(), "94-00-047", day(2024, 1, 15),
         "Смяна на управител"},
        {5, 1, "Р-6", "2", "3", day(2024, 3, 11), Value(), "94-00-190", day(2024, 3, 1), ""},
        {6, 2, "Р-7", "2", "7", day(2024, 4, 29), day(2024, 9, 30), "94-00-288", day(2024, 4, 17),
         "Удължено работно време на ресторанта"},
        {7, 1, "Р-8", "2", "10", day(2024, 6, 3), Value(), "94-00-371", day(2024, 5, 27), ""},
    };
    key = 0;
    for (const Permit& p : permits) {
        ++key;
        // Site keys start at 1 and the array at 0, hence the subtraction. Permit 5 names site 4,
        // so sites[3] supplies holder 3. An empty comment text is written as an empty Value rather
        // than as a text of no length.
        ExecDemo(
            "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_TOM, L_STR, L_DATASTART, L_DATAEND, L_KIND, "
            "L_DELONUM, L_DELODATE, L_COMENT, L_ERASED) "
            "values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, :P11, :P12)",
            {Value(key), Value(sites[p.site - 1].holder), Value(p.site), Value(p.number), Value(p.volume),
             Value(p.page), p.from, p.to, Value(p.kind), Value(p.file), p.fileDate,
             *p.comment ? Value(p.comment) : Value(), Value("F")});
    }
    // The pastry shop closed down.
    ExecDemo("update LICENSES set L_DTBREAK = :P0, L_DTBREAKREASON = :P1 where L_ID = 4",
             {day(2024, 11, 29), Value("по искане на търговеца")});
    // Keys and the permit counter move past the rows written here.
    ExecDemo("set generator F_ID_GEN to 100");
    // The site keys stop at 7 and the permit keys at 8, so starting from 100 leaves room for more
    // demonstration rows without a clash with generated keys.
    ExecDemo("set generator O_ID_GEN to 100");
    ExecDemo("set generator OBJECTOWNER_ID_GEN to 100");
    ExecDemo("set generator L_ID_GEN to 100");
    // The value equals the number of the last permit above, Р-8. Adding a permit to the array
    // means raising it too.
    ExecDemo("update NUMKINDDOC_NOM set NUMKIND_VALUE = 8 where NUMKIND_ID = 1");
}

// Takes four pictures of one window, in an order that matters: each step starts from the state the
// previous one left, such as the criteria being cleared before the results are fetched.
void shoot(const QDir& folder) {
    // The window gets no parent, so the unique_ptr is its owner and destroys it when the function
    // ends, before the notices window is created.
    std::unique_ptr<TfrmRegister> window(CreatePermitsWindow(nullptr));
    window->resize(1120, 1000);
    window->Init(0);
    window->show();
    // Lets Qt handle the pending show and layout events before the fields are filled and the first
    // picture is taken.
    QApplication::processEvents();

    // A new permit being typed: a registered holder, a new site.
    auto& add = dynamic_cast<TfrmeLicence&>(*window->AddFrame());
    // Key 2 is the firm Златна питка ЕООД, written by fillDemonstration.
    add.frmeDealerQuick1->LoadDealer(2);
    // The new site is typed field by field because it has no row in OBJECTS that could be loaded
    // by key.
    add.frmeObject1->TypeCombo()->SetIdx(1);
    add.frmeObject1->CityCombo()->SetIdx(1);
    add.frmeObject1->StreetCombo()->SetIdx(4);
    add.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("7"));
    add.frmeObject1->NameEdit()->setText(QStringLiteral("Пекарна Златна питка 2"));
    add.frmeObject1->AreaEdit()->setText(QStringLiteral("48"));
    add.cbLcsType->SetIdx(1);
    add.dtpLicDateFrom->SetDate(QDate(2025, 2, 10));
    // The term is filled in because main switches PeriodForLicences on before this window is
    // created.
    add.chkLicDate->setChecked(true);
    add.seLicDate->setValue(365);
    add.edLicTom->setText(QStringLiteral("2"));
    add.edLicPage->setText(QStringLiteral("14"));
    add.edLicDeloNum->setText(QStringLiteral("94-00-102"));
    add.dtpLicDelo->SetDate(QDate(2025, 2, 3));
    add.edLicSanPermit->setText(QStringLiteral("РЗИ 1187/28.01.2025"));
    add.edComment->setText(QStringLiteral("Втори обект на фирмата"));
    // The form is pictured without being saved, so this permit does not join the eight in the
    // database.
    SaveWindowPicture(*window, folder, "permits-add.png");

    // The criteria: limited companies, permits issued in 2023-2024.
    window->Pages()->setCurrentWidget(window->tsSearch);
    // The inner tab widget is found by its object name. The text must match the name given to the
    // widget, since findChild returns null when nothing matches.
    auto* searchPages = window->findChild<QTabWidget*>(QStringLiteral("pcSearch"));
    searchPages->setCurrentWidget(window->tsSearchCriterion);
    // A cast to a reference throws std::bad_cast when the criteria frame has another type, so a
    // mismatch stops the tool here.
    auto& criteria = dynamic_cast<TfrmeSrchLicence&>(*window->Criteria());
    criteria.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("ООД"));
    // With a containing match, ООД also covers names that end in ЕООД.
    criteria.frmeSrchDealer->edSrchDealer.mode->SetSc3State(scContaining);
    // The entry is picked by its caption, which must match exactly: findText returns -1 for an
    // unknown text, and that index leaves the combo box with no selection.
    criteria.cbSrchDate->setCurrentIndex(criteria.cbSrchDate->findText(QStringLiteral("Между")));
    // The two years cover the start dates of all eight permits, from 14.02.2023 to 03.06.2024.
    criteria.dtpSrchFrom->SetDate(QDate(2023, 1, 1));
    criteria.dtpSrchTo->SetDate(QDate(2024, 12, 31));
    SaveWindowPicture(*window, folder, "permits-criteria.png");

    // The results of all live permits.
    window->ClearSearch();
    // A search that reports failure is turned into an exception, so no results picture is saved
    // for it.
    if (!window->Search())
        throw std::runtime_error("the search failed");
    SaveWindowPicture(*window, folder, "permits-results.png");

    // A permit on the view tab.
    window->ShowDocument(7);
    // Document 7 is Р-7, the hotel's permit. It has both an end date and a comment, so the view
    // tab shows more filled fields than most of the other permits would.
    SaveWindowPicture(*window, folder, "permits-view.png");
}

// The notices window: a notice being typed with its characteristics ticked, the criteria
// with characteristics, the results and a notice on the view tab.
void shootNotices(const QDir& folder) {
    // The columns are key, number, volume, start date and site key. They are all kept as text so
    // that one plain array can hold them, and the loop converts them as needed.
    const char* const notices[][5] = {{"1", "У-1", "1", "2023-02-01", "1"},
                                      {"2", "У-2", "1", "2023-06-12", "3"},
                                      {"3", "У-3", "1", "2024-01-15", "4"},
                                      {"4", "У-4", "2", "2024-05-20", "7"}};
    for (const auto& n : notices) {
        // The ISO text is parsed by Qt and then split into year, month and day, because day()
        // builds the database value from those parts.
        const QDate date = QDate::fromString(QString::fromLatin1(n[3]), Qt::ISODate);
        const int site = std::stoi(n[4]);
        // The firm is chosen from the site with the same pairs as in fillDemonstration: site 7
        // gives firm 6, site 4 firm 3, site 3 firm 2, and site 1 falls through to firm 1. A notice
        // for another site needs its own branch, for example site 5 with firm 4.
        ExecDemo(
            "insert into OBJECTREGISTER (OR_ID, OR_KIND, OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT, "
            "OR_MANAGERID, OR_ACTIVITY, OR_WTFROM, OR_WTTO, OR_SPIRT, OR_TOBACCO, OR_ERASED) "
            "values (:P0, 1, :P1, :P2, :P3, :P4, :P5, 3, :P6, \"08:00\", \"20:00\", \"T\", \"F\", \"F\")",
            {Value(std::stoi(n[0])), Value(n[1]), Value(n[2]), day(date.year(), date.month(), date.day()),
             Value(site == 7   ? 6
                   : site == 4 ? 3
                   : site == 3 ? 2
                               : 1),
             Value(site), Value("Търговия на дребно")});
        // Every notice receives characteristics 1 and 3. The criteria below tick the same two
        // keys, so the search has rows to find.
        for (int c : {1, 3})
            ExecDemo("insert into CHAR_TBL (REGISTER_TYPE, REGISTER_ID, CHAR_ID) values (3, :P0, :P1)",
                     {Value(std::stoi(n[0])), Value(c)});
    }
    // The notices use keys 1 to 4, so generated keys from 100 on cannot meet them.
    ExecDemo("set generator SET_OR_ID to 100");

    std::unique_ptr<TfrmRegister> window(CreateNoticesWindow(nullptr));
    window->resize(1120, 1100);
    // The order is the same as in shoot: size, Init, show, then the pending events, and only then
    // are the frames used.
    window->Init(0);
    window->show();
    QApplication::processEvents();
    auto& add = dynamic_cast<TfrmeNotice&>(*window->AddFrame());
    add.frmeDealerQuick1->LoadDealer(2);
    // This site is loaded by key, unlike the one typed in shoot. Site 3 belongs to firm 2, which
    // was loaded just before, so holder and site agree.
    add.frmeObject1->Load(3);
    add.cbType->SetIdx(1);
    add.dtpRegDate->SetDate(QDate(2025, 2, 10));
    add.edRegTom->setText(QStringLiteral("3"));
    add.edNoticeDeloNum->setText(QStringLiteral("94-01-033"));
    add.edNoticeActivity->setText(QStringLiteral("Хлебни и сладкарски изделия"));
    add.edNoticeWTFrom->setText(QStringLiteral("07:00"));
    add.edNoticeWTTo->setText(QStringLiteral("19:00"));
    add.edObjFreeDays->setText(QStringLiteral("неделя"));
    add.frmeDealerDeputy->LoadDealer(3);
    add.frmeCheckList1->SetTicked({1, 3});
    // Pictured without saving, so the table still holds the four notices inserted above.
    SaveWindowPicture(*window, folder, "notices-add.png");

    window->Pages()->setCurrentWidget(window->tsSearch);
    auto* searchPages = window->findChild<QTabWidget*>(QStringLiteral("pcSearch"));
    searchPages->setCurrentWidget(window->tsSearchCriterion);
    auto& criteria = dynamic_cast<TfrmeSrchNotice&>(*window->Criteria());
    criteria.frmeSrchCheckList->SetTicked({1, 3});
    SaveWindowPicture(*window, folder, "notices-criteria.png");
    // No ClearSearch comes before this, so the search runs with the characteristics ticked for the
    // criteria picture.
    if (!window->Search())
        throw std::runtime_error("the notice search failed");
    SaveWindowPicture(*window, folder, "notices-results.png");
    // Document 2 is У-2, the notice for site 3 and firm 2.
    window->ShowDocument(2);
    SaveWindowPicture(*window, folder, "notices-view.png");
}

} // namespace

namespace vendaria {
// Declared by hand because no included header offers it. The signature must stay the same as in
// the defining file, or linking fails.
void ShootTermPerm(const QDir& folder); // TermPermShots.cpp
}

int main(int argc, char** argv) {
    // Qt needs the application object before any widget exists, so it is created before the
    // callbacks can run.
    QApplication app(argc, argv);
    return RunScreenshots(
        argc, argv, "vendaria-screenshots",
        [] {
            // The rows must be in place before the picture callback, which loads firms, sites and
            // documents by fixed keys.
            fillDemonstration();
            // Permits with a term (end date and days) are shown, as most offices have them.
            UserSetting().PeriodForLicences = true;
        },
        [](const QDir& output) {
            // The order is free of key clashes: shoot works on the permits alone, and shootNotices
            // inserts its own rows when its turn comes.
            shoot(output);
            shootNotices(output);
            ShootTermPerm(output);
        });
}
