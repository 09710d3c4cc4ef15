// vendaria-registration-screenshots: pictures of the accommodation registrations window for the
// documentation. Creates a demonstration database (embedded Firebird, in a temporary folder
// removed at the end) with a few guest houses, their owners and a notice, adds registrations
// through the window as a clerk would (one linked to the notice), and saves one PNG per tab.
//   vendaria-registration-screenshots <output folder>
// Run it on a real display server (scripts/screenshots uses Xvfb) so that the fonts render.

#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/notices/TfrmeNotificationConnection.h"
#include "documents/registration/Registration.h"
#include "documents/registration/TfrmeRegistration.h"
#include "documents/registration/TfrmeSrchRoomReg.h"
#include "foundation/TextUtils.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vendaria;

namespace {

// Owners and their guest houses (towns, streets and site types are the seed's), and a notice
// of the last one.
void fillDemonstration() {
    const char* const firms[][2] = {{"Роза Тур ООД", "103512478"},
                                    {"ЕТ Мария Петрова", "148765210"},
                                    {"Морски бриз ЕООД", "204117863"},
                                    {"Иван Колев", "7001010001"}};
    int key = 0;
    for (const auto& f : firms) {
        ++key;
        ExecDemo(
            "insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_BULSTAT, F_ONLYPER, F_CITY) values (:P0, :P1, "
            ":P2, "
            ":P3, :P4, 1)",
            {Value(key), Value(std::string(f[0])), Value(ClearStr(f[0])), Value(std::string(f[1])),
             Value(std::string(key == 4 ? "T" : "F"))});
    }
    const char* const sites[] = {"Къща за гости Роза", "Вила Мими", "Апартаменти Бриз"};
    key = 0;
    for (const char* name : sites) {
        ++key;
        ExecDemo(
            "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (:P0, :P1, 1, 1, "
            ":P2, "
            ":P3)",
            {Value(key), Value(std::string(name)), Value(key), Value(std::to_string(10 + key))});
        ExecDemo("insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) values "
                 "(:P0, "
                 ":P0, :P0)",
                 {Value(key)});
    }
    ExecDemo(
        "insert into OBJECTREGISTER (OR_ID, OR_KIND, OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT, "
        "OR_ERASED) values (1, 1, \"У-14\", \"2\", :P0, 3, 3, \"F\")",
        {Value(Date::fromYmd(2024, 2, 12))});
}

struct Entry {
    int applicant, site, notice, kind;
    const char* input;
    QDate inputDate, certificateDate;
    const char* capacity;
    const char* beds;
    const char* season;
    int representative;
};

int addRegistration(TfrmRegister& window, const Entry& e) {
    auto& f = dynamic_cast<TfrmeRegistration&>(*window.AddFrame());
    if (e.notice > 0) {
        f.frmeNotificationConnection1->Link(e.notice);
    } else {
        f.uiDealer->LoadDealer(e.applicant);
        f.frmeObject1->Load(e.site);
    }
    f.cbRoomReg->SetIdx(e.kind);
    f.edInputNum->setText(QString::fromUtf8(e.input));
    f.cbInput->setChecked(true);
    f.dtpInput->SetDate(e.inputDate);
    f.cbCertificate->setChecked(true);
    f.dtpCertificateDate->SetDate(e.certificateDate);
    f.edCapacity->setText(QString::fromUtf8(e.capacity));
    f.edBedCount->setText(QString::fromUtf8(e.beds));
    f.cbSeason->SetText(QString::fromUtf8(e.season));
    if (e.representative > 0)
        f.uiManager->LoadDealer(e.representative);
    return window.AddNew();
}

void shoot(const QDir& folder) {
    std::unique_ptr<TfrmRegister> window(CreateRegistrationWindow(nullptr));
    window->resize(1120, 1150);
    window->Init(0);
    window->show();
    QApplication::processEvents();

    const Entry entries[] = {
        {1, 1, 0, 1, "94-01-112", QDate(2024, 3, 4), QDate(2024, 3, 18), "6", "14", "Целогодишно", 4},
        {2, 2, 0, 1, "94-01-230", QDate(2024, 4, 9), QDate(2024, 4, 22), "3", "7", "Лятна", 0},
        {0, 0, 1, 2, "94-01-301", QDate(2024, 5, 2), QDate(2024, 5, 15), "4", "12", "Лятна", 0},
    };
    int last = 0;
    for (const Entry& e : entries)
        if ((last = addRegistration(*window, e)) <= 0)
            throw std::runtime_error("a registration was not saved");

    // A new registration being typed.
    window->Pages()->setCurrentWidget(window->tsAdd);
    auto& add = dynamic_cast<TfrmeRegistration&>(*window->AddFrame());
    add.uiDealer->LoadDealer(1);
    add.frmeObject1->Load(1);
    add.cbRoomReg->SetIdx(2);
    add.edInputNum->setText(QStringLiteral("94-01-415"));
    add.cbInput->setChecked(true);
    add.dtpInput->SetDate(QDate(2025, 3, 3));
    add.edCapacity->setText(QStringLiteral("2"));
    add.edBedCount->setText(QStringLiteral("5"));
    add.cbSeason->SetText(QStringLiteral("Лятна"));
    add.edComment->setPlainText(QStringLiteral("Втори етаж на къщата"));
    add.uiManager->LoadDealer(4);
    SaveWindowPicture(*window, folder, "registration-add.png");

    // The criteria: summer registrations with more than three beds.
    window->Pages()->setCurrentWidget(window->tsSearch);
    auto* searchPages = window->findChild<QTabWidget*>(QStringLiteral("pcSearch"));
    searchPages->setCurrentWidget(window->tsSearchCriterion);
    auto& criteria = dynamic_cast<TfrmeSrchRoomReg&>(*window->Criteria());
    criteria.edSrchSeason.edit->setText(QStringLiteral("Лятна"));
    criteria.beds.combo->setCurrentIndex(nrMoreThan);
    criteria.beds.low->setValue(3);
    SaveWindowPicture(*window, folder, "registration-criteria.png");

    // The results of every registration.
    window->ClearSearch();
    if (!window->Search())
        throw std::runtime_error("the search failed");
    SaveWindowPicture(*window, folder, "registration-results.png");

    // The registration linked to the notice on the view tab.
    window->ShowDocument(last);
    SaveWindowPicture(*window, folder, "registration-view.png");
    window->close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunScreenshots(argc, argv, "vendaria-registration-screenshots", fillDemonstration, shoot);
}
