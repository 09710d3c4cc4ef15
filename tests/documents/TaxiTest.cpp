// The taxi register on each server, driven through its window: a permit added with a new
// vehicle and its drivers (its number from the type's counter, no end date kept as NULL),
// found by its criteria, edited, deleted and restored in one window, terminated; the driver
// list's rules (the same person twice, a driver of another permit, removing and replacing a
// stored driver, two clerks adding drivers to one permit); and the tax-liable person of
// system string 24.

#include "documents/taxi/Taxi.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmRegister.h"
#include "documents/taxi/TaxiCriteria.h"
#include "documents/taxi/TfrmeSrchTaxi.h"
#include "documents/taxi/TfrmeTaxi.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/vehicles/TfrmeCar.h"
#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/CriteriaWidgets.h"
#include "tests/documents/TaxiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class Taxi : public test::TaxiFixture {
protected:
    static TfrmeTaxi& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeTaxi&>(*f); }
    static TfrmeSrchTaxi& criteria(TfrmRegister& w) { return dynamic_cast<TfrmeSrchTaxi&>(*w.Criteria()); }
    static std::string taxi(int key, const char* column) {
        return one(std::string("select ") + column + " from TAXI where TAXI_ID = " + std::to_string(key));
    }
    static Strings actions(int key) {
        return texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                     " and AL_ACTIONTYPE between 2001 and 2007 order by AL_ID");
    }
    static Strings drivers(int key) {
        return texts(
            "select CARDRIVER_NUM || \":\" || CARDRIVER_PERSON || \":\" || CARDRIVER_ACTIVE || \":\" || "
            "CARDRIVER_ERASED from CARDRIVERS where CARDRIVER_ID = " +
            std::to_string(key) + " order by CARDRIVER_NUM");
    }
    // The permits a search finds, each once, in the window's order.
    static std::vector<int> found(TfrmRegister& w) {
        EXPECT_TRUE(w.Search());
        std::vector<int> keys;
        TSimpleMemData& r = w.Results();
        const int field = r.FieldIndex("DOCID");
        for (int i = 0; i < r.RecordCount(); ++i) {
            const int key = static_cast<int>(r.Int(r.ViewRow(i), field));
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
        return keys;
    }
    // The add frame filled: the holder, the type with the counter, "от", a new vehicle typed
    // and the drivers.
    static int addPermit(TfrmRegister& w, int holder, const QString& car, std::initializer_list<int> people) {
        TfrmeTaxi& f = frame(w.AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Такси Експрес ООД"), holder);
        f.cbTaxiType->SetIdx(1);
        f.dtpDateFrom->SetDate(QDate(2024, 3, 1));
        f.frmeCar1->cbMark->SetIdx(1);
        f.frmeCar1->cbModel->SetIdx(1);
        f.frmeCar1->edRegNum->setText(car);
        for (int p : people)
            EXPECT_TRUE(f.AddDriver(p));
        return w.AddNew();
    }
};

} // namespace

TEST_P(Taxi, AddFindEditDeleteRestoreTerminate) {
    std::unique_ptr<TfrmRegister> w(CreateTaxiWindow(nullptr));
    w->Init(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Регистър таксита"));
    EXPECT_EQ(w->bbSrchPrint->text(), QStringLiteral("Разрешителни"));
    const int holder = firm("Такси Експрес ООД", "121212121");
    const int peter = person("Петър Петров", "8001010001"), maria = person("Мария Иванова", "8502020002");

    // Added: the number from the type's counter, no end date, the new vehicle, the drivers
    // numbered from 1.
    const int key = addPermit(*w, holder, QStringLiteral("Р 7777 ТХ"), {peter, maria});
    ASSERT_GT(key, 0) << (prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString());
    EXPECT_EQ(taxi(key, "TAXI_REGNUM"), "Т-7");
    EXPECT_EQ(taxi(key, "TAXI_DATESTOP"), "NULL");
    EXPECT_EQ(taxi(key, "TAXI_ERASED"), "0");
    EXPECT_EQ(taxi(key, "TAXI_CAR"), one("select CAR_ID from CARS where CAR_REGNUM = \"Р 7777 ТХ\""));
    EXPECT_EQ(drivers(key),
              (Strings{"1:" + std::to_string(peter) + ":1:0", "2:" + std::to_string(maria) + ":1:0"}));
    EXPECT_EQ(actions(key), Strings{"2001"});
    EXPECT_EQ(one("select count(*) from TAXI_HIST where TAXI_ID = " + std::to_string(key)), "1");
    TfrmeTaxi& view = frame(w->ViewFrame());
    EXPECT_EQ(w->ViewedKey(), key);
    EXPECT_EQ(view.edNum->text(), QStringLiteral("Т-7"));
    EXPECT_EQ(view.Drivers().Rows().size(), 2u);
    EXPECT_EQ(view.PaymentDescription(), QStringLiteral(", №Т-7/01.03.2024 "));

    // An expired permit of the other type that the criteria must tell apart.
    SqlExec("insert into TAXI (TAXI_ID, TAXI_DEALER, TAXI_REGNUM, TAXI_DATESTART, TAXI_DATESTOP, TAXI_TYPE, "
            "TAXI_ERASED) values (900, 0, \"В-1\", \"01.01.2023\", \"31.12.2023\", 2, 0)");
    TfrmeSrchTaxi& c = criteria(*w);
    const auto clear = [&] { w->ClearSearch(); };
    clear();
    EXPECT_EQ(found(*w), (std::vector<int>{900, key}));
    c.chkNotExpired->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{key}); // without an end date it never expires
    clear();
    c.valid.combo->setCurrentIndex(c.valid.combo->findText(QStringLiteral("Валидни между")));
    c.valid.from->SetDate(QDate(2025, 1, 1));
    c.valid.to->SetDate(QDate(2025, 2, 1));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    clear();
    c.frmeSrchDrivers->edSrchDriver.edit->setText(QStringLiteral("мария"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    EXPECT_EQ(w->Results().RecordCount(), 1);
    clear();
    c.edSrchNum.edit->setText(QStringLiteral("т-7"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    clear();
    c.frmeSrchCar1->edSrchRegNum->setText(QStringLiteral("р 7777"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    clear();
    c.cbSrchType->SetIdx(2);
    EXPECT_EQ(found(*w), std::vector<int>{900});
    clear();
    c.frmeSrchDealer2->edSrchDealer.edit->setText(QStringLiteral("такси"));
    EXPECT_EQ(found(*w), std::vector<int>{}); // no tax-liable person
    c.frmeSrchDealer2->edSrchDealer.edit->clear();
    c.frmeSrchDealer1->edSrchDealer.edit->setText(QStringLiteral("такси"));
    EXPECT_EQ(found(*w), std::vector<int>{key});

    // Opened from the results and saved again: the end date stays NULL, the vehicle is updated.
    w->ResultGrid()->SetCurrentRecord(0);
    w->OpenResultRow();
    ASSERT_EQ(w->ViewedKey(), key);
    EXPECT_FALSE(view.chkDateTo->isChecked());
    view.edComment->setText(QStringLiteral("проверен"));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(taxi(key, "TAXI_COMMENT"), "проверен");
    EXPECT_EQ(taxi(key, "TAXI_DATESTOP"), "NULL");
    EXPECT_EQ(one("select count(*) from CARS"), "1");
    EXPECT_EQ(actions(key), (Strings{"2001", "2002"}));

    // Deleted and restored in the same window, then deleted again with the same button; a
    // deleted permit opened again offers its restoring.
    prompt.AnswerMessage(mrYes);
    view.bbErase->click();
    EXPECT_EQ(taxi(key, "TAXI_ERASED"), "1");
    EXPECT_EQ(view.bbErase->text(), QStringLiteral("Отмяна на изтриването"));
    prompt.AnswerMessage(mrYes);
    view.bbErase->click();
    EXPECT_EQ(taxi(key, "TAXI_ERASED"), "0");
    EXPECT_EQ(view.bbErase->text(), QStringLiteral("Изтриване"));
    prompt.AnswerMessage(mrYes);
    view.bbErase->click();
    EXPECT_EQ(taxi(key, "TAXI_ERASED"), "1");
    clear();
    EXPECT_EQ(found(*w), std::vector<int>{900});
    w->chkDeleted->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{key});
    w->ShowDocument(key);
    EXPECT_TRUE(view.Deleted());
    EXPECT_EQ(view.bbErase->text(), QStringLiteral("Отмяна на изтриването"));
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Не може да променяте прекратено или изтрито разрешително!!!"));
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Undelete());

    // Terminated: final; the button goes, and neither saving nor deleting is allowed.
    TfrmDateEditDlg::SetScriptedAnswer([](QDate& date, QString& reason) {
        date = QDate(2024, 5, 10);
        reason = QStringLiteral("по искане");
        return true;
    });
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Terminate());
    EXPECT_EQ(taxi(key, "TAXI_BREAKCOMMENT"), "по искане");
    EXPECT_TRUE(view.bCease->isHidden());
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_FALSE(view.Delete());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да променяте прекратено разрешително"));
    w->ShowDocument(key);
    EXPECT_TRUE(view.Terminated());
    EXPECT_TRUE(view.bCease->isHidden());
    clear();
    w->chkStopped->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{key});
    EXPECT_EQ(actions(key), (Strings{"2001", "2002", "2006", "2005", "2006", "2005", "2004"}));
    EXPECT_EQ(one("select count(*) from TAXI_HIST where TAXI_ID = " + std::to_string(key)), "7");
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

TEST_P(Taxi, DriverList) {
    std::unique_ptr<TfrmRegister> w(CreateTaxiWindow(nullptr));
    w->Init(0);
    const int holder = firm("Такси Експрес ООД", "121212121");
    const int peter = person("Петър Петров", "8001010001"), maria = person("Мария Иванова", "8502020002"),
              georgi = person("Георги Георгиев", "7003030003"), ivan = person("Иван Иванов", "6504040004");
    const int first = addPermit(*w, holder, QStringLiteral("Р 1000 АА"), {peter});
    ASSERT_GT(first, 0);

    // A driver of another permit is asked about; the same person twice is refused.
    TfrmeTaxi& add = frame(w->AddFrame());
    prompt.AnswerMessage(mrNo);
    EXPECT_FALSE(add.AddDriver(peter));
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Водачът вече е записан в друго разрешително!!!\r\nИскате ли да продължите?"));
    EXPECT_TRUE(add.Drivers().Rows().empty());
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(add.AddDriver(peter));
    EXPECT_FALSE(add.AddDriver(peter));
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Водачът вече съществува в списъка."));
    EXPECT_EQ(add.Drivers().Rows().size(), 1u);
    const int second = addPermit(*w, holder, QStringLiteral("Р 2000 ВВ"), {});
    ASSERT_GT(second, 0);
    EXPECT_EQ(drivers(second), Strings{"1:" + std::to_string(peter) + ":1:0"});

    // Two clerks add a driver each to the same permit: each new driver takes the next number
    // when it is saved, whatever the list held when it was opened.
    w->ShowDocument(first);
    TfrmeTaxi& view = frame(w->ViewFrame());
    TfrmeTaxi other;
    other.Load(first);
    EXPECT_TRUE(view.AddDriver(maria));
    EXPECT_TRUE(other.AddDriver(georgi));
    EXPECT_GT(view.Save(), 0);
    EXPECT_GT(other.Save(), 0);
    EXPECT_EQ(drivers(first),
              (Strings{"1:" + std::to_string(peter) + ":1:0", "2:" + std::to_string(maria) + ":1:0",
                       "3:" + std::to_string(georgi) + ":1:0"}));

    // A stored driver removed keeps his row, marked; the next load leaves him out. Another
    // stored one replaced keeps his number; one made inactive is written so.
    view.Load(first);
    ASSERT_EQ(view.Drivers().Rows().size(), 3u);
    EXPECT_TRUE(view.RemoveDriver(0));
    EXPECT_TRUE(view.ReplaceDriver(1, ivan));
    EXPECT_TRUE(view.ToggleDriverActive(2));
    EXPECT_GT(view.Save(), 0);
    EXPECT_EQ(drivers(first),
              (Strings{"1:" + std::to_string(peter) + ":1:1", "2:" + std::to_string(ivan) + ":1:0",
                       "3:" + std::to_string(georgi) + ":0:0"}));
    EXPECT_EQ(view.Drivers().Rows().size(), 2u);
    EXPECT_EQ(view.Drivers().Rows()[0].person, ivan);
    EXPECT_EQ(one("select count(*) from CARDRIVERS where CARDRIVER_NUM = 0"), "0");
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

TEST_P(Taxi, NewWithCopyingTakesTheVehicleAndTheDriversAsNew) {
    std::unique_ptr<TfrmRegister> w(CreateTaxiWindow(nullptr));
    w->Init(0);
    const int holder = firm("Такси Експрес ООД", "121212121");
    const int peter = person("Петър Петров", "8001010001"), maria = person("Мария Иванова", "8502020002");
    const int first = addPermit(*w, holder, QStringLiteral("Р 1000 АА"), {peter, maria});
    ASSERT_GT(first, 0);
    w->chkNewPlus->setChecked(true);
    w->NewFromViewed();
    TfrmeTaxi& copy = frame(w->AddFrame());
    EXPECT_EQ(copy.GetID(), 0);
    EXPECT_EQ(copy.frmeCar1->GetID(), frame(w->ViewFrame()).frmeCar1->GetID());
    EXPECT_EQ(copy.GetDealerID(), holder);
    ASSERT_EQ(copy.Drivers().Rows().size(), 2u);
    for (const TDriverRow& row : copy.Drivers().Rows())
        EXPECT_EQ(row.status, TTaxiDrivers::kNew);
    copy.edNum->clear();
    const int second = w->AddNew();
    ASSERT_GT(second, first);
    EXPECT_EQ(taxi(second, "TAXI_REGNUM"), "Т-8");
    EXPECT_EQ(taxi(second, "TAXI_CAR"), taxi(first, "TAXI_CAR"));
    EXPECT_EQ(one("select count(*) from CARS"), "1");
    EXPECT_EQ(drivers(second), drivers(first));
}

TEST_P(Taxi, TaxLiablePersonOfSystemString24) {
    std::unique_ptr<TfrmRegister> w(CreateTaxiWindow(nullptr));
    w->Init(0);
    const int holder = firm("Такси Експрес ООД", "121212121");
    const int duty = firm("Счетоводство ЕООД", "131313131");
    UserSetting().TaxiUseMOL = true;

    // Without the tax-liable person nothing is written, not even the vehicle.
    EXPECT_EQ(addPermit(*w, holder, QStringLiteral("Р 3000 СС"), {}), 0);
    EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Данъчно задължено лице!"));
    EXPECT_EQ(one("select count(*) from TAXI"), "0");
    EXPECT_EQ(one("select count(*) from CARS"), "0");

    frame(w->AddFrame()).frmeDealerQuick2->SetDealer(QStringLiteral("Счетоводство ЕООД"), duty);
    const int key = w->AddNew();
    ASSERT_GT(key, 0);
    EXPECT_EQ(taxi(key, "TAXI_DUTYPERSONID"), std::to_string(duty));
    TfrmeTaxi& view = frame(w->ViewFrame());
    EXPECT_EQ(view.GetDutyPersonID(), duty);
    EXPECT_EQ(view.GetPayerID(), duty); // the fees are made out to the tax-liable person
    UserSetting().TaxiUseMOL = false;
    EXPECT_EQ(view.GetPayerID(), holder);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Taxi);
