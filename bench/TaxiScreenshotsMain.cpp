// vendaria-taxi-screenshots: pictures of the taxi window and the vehicles register for the
// documentation. Creates a demonstration database (embedded Firebird, in a temporary folder
// removed at the end), adds a few taxi permits through the window as a clerk would, and saves
// one PNG per tab of the taxi window and two of the vehicles register.
//   vendaria-taxi-screenshots <output folder>
// Run it on a real display server (scripts/screenshots uses Xvfb) so that the fonts render.

#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/taxi/Taxi.h"
#include "documents/taxi/TfrmeSrchTaxi.h"
#include "documents/taxi/TfrmeTaxi.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/vehicles/TfrmRegCars.h"
#include "registers/vehicles/TfrmeCar.h"
#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/CriteriaWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace vendaria;

namespace {

struct Permit {
    const char* holder;
    const char* bulstat;
    int mark, model;
    const char* car;
    int year;
    QDate from;
    const char* carter;
    const char* drivers[2];
};

// Fills the add frame as a clerk would and saves it through the window.
int addPermit(TfrmRegister& window, const Permit& p) {
    auto& f = dynamic_cast<TfrmeTaxi&>(*window.AddFrame());
    const int holder = TCommonDB::SavePerson(p.holder, "052 600 100", 0, 0, true, p.bulstat).key;
    f.frmeDealerQuick1->SetDealer(QString::fromUtf8(p.holder) + QStringLiteral(" (") +
                                      QString::fromUtf8(p.bulstat) + QStringLiteral(")"),
                                  holder);
    f.cbTaxiType->SetIdx(1);
    f.dtpDateFrom->SetDate(p.from);
    f.chkDateTo->setChecked(true);
    f.dtpTaxiTo->SetDate(p.from.addYears(1).addDays(-1));
    f.edCarterNum->setText(QString::fromUtf8(p.carter));
    f.edDeloNum->setText(QStringLiteral("94-01-") + QString::fromUtf8(p.carter));
    f.dtpDeloDate->SetDate(p.from.addDays(-7));
    f.dtpIssue->SetDate(p.from);
    f.edHologramSticker->setText(QStringLiteral("ХС ") + QString::fromUtf8(p.carter));
    f.frmeCar1->cbMark->SetIdx(p.mark);
    f.frmeCar1->cbModel->SetIdx(p.model);
    f.frmeCar1->edRegNum->setText(QString::fromUtf8(p.car));
    f.frmeCar1->seYear->setValue(p.year);
    f.frmeCar1->frmeDealerQuick1->SetDealer(QString::fromUtf8(p.holder), holder);
    for (const char* driver : p.drivers) {
        if (!driver)
            continue;
        static long long egn = 7001010000LL;
        const int person = TCommonDB::SavePerson(driver, "", 0, 0, false, std::to_string(++egn)).key;
        f.AddDriver(person);
    }
    return window.AddNew();
}

void shoot(const QDir& folder) {
    std::unique_ptr<TfrmRegister> window(CreateTaxiWindow(nullptr));
    window->resize(1120, 1100);
    window->Init(0);
    window->show();
    QApplication::processEvents();

    const Permit permits[] = {
        {"Варна Такси ООД",
         "103512478",
         1,
         1,
         "В 1234 ВА",
         2019,
         QDate(2024, 2, 1),
         "117",
         {"Петър Петров", "Иван Колев"}},
        {"ЕТ Стоян Митев",
         "148765210",
         2,
         2,
         "В 5678 ВН",
         2021,
         QDate(2024, 6, 15),
         "204",
         {"Стоян Митев", nullptr}},
        {"Жълти коли ЕООД",
         "204117863",
         3,
         3,
         "В 9012 КР",
         2022,
         QDate(2025, 1, 10),
         "311",
         {"Мария Иванова", nullptr}},
    };
    int last = 0;
    for (const Permit& p : permits)
        if ((last = addPermit(*window, p)) <= 0)
            throw std::runtime_error("a permit was not saved");

    // A new permit being typed.
    window->Pages()->setCurrentWidget(window->tsAdd);
    auto& add = dynamic_cast<TfrmeTaxi&>(*window->AddFrame());
    add.frmeDealerQuick1->LoadDealer(2);
    add.cbTaxiType->SetIdx(1);
    add.dtpDateFrom->SetDate(QDate(2025, 3, 1));
    add.edCarterNum->setText(QStringLiteral("412"));
    add.frmeCar1->cbMark->SetIdx(1);
    add.frmeCar1->cbModel->SetIdx(1);
    add.frmeCar1->edRegNum->setText(QStringLiteral("В 4321 ТТ"));
    add.edComment->setText(QStringLiteral("Нов автомобил на фирмата"));
    SaveWindowPicture(*window, folder, "taxi-add.png");

    // The criteria: permits of a driver that have not expired.
    window->Pages()->setCurrentWidget(window->tsSearch);
    auto* searchPages = window->findChild<QTabWidget*>(QStringLiteral("pcSearch"));
    searchPages->setCurrentWidget(window->tsSearchCriterion);
    auto& criteria = dynamic_cast<TfrmeSrchTaxi&>(*window->Criteria());
    criteria.chkNotExpired->setChecked(true);
    criteria.edSrchCarterNum.edit->setText(QStringLiteral("1"));
    SaveWindowPicture(*window, folder, "taxi-criteria.png");

    // The results of all live permits with their drivers.
    window->ClearSearch();
    if (!window->Search())
        throw std::runtime_error("the search failed");
    SaveWindowPicture(*window, folder, "taxi-results.png");

    // The first permit on the view tab.
    window->ShowDocument(last - 2);
    SaveWindowPicture(*window, folder, "taxi-view.png");
    window->close();

    // The vehicles register: the results, and one vehicle on its tab.
    TfrmRegCars cars(nullptr, 0, true);
    cars.resize(1000, 600);
    cars.show();
    if (!cars.Search())
        throw std::runtime_error("the vehicle search failed");
    SaveWindowPicture(cars, folder, "vehicles-register.png");
    cars.EditFocused();
    SaveWindowPicture(cars, folder, "vehicles-vehicle.png");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunScreenshots(argc, argv, "vendaria-taxi-screenshots", {}, shoot);
}
