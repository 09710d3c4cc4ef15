// The vehicles register on each server: the vehicle frame's save (a new make with a new model,
// no owner, the similar vehicles offered before a new one is written, typed text always
// bound), the register's search, reopening the register from the frame to change the vehicle,
// and the town merge re-pointing the vehicles.

#include "controls/ComboBoxNew.h"
#include "controls/ScriptedPrompt.h"
#include "registers/MergeDuplicates.h"
#include "registers/RegisterDescriptors.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/vehicles/TfrmRegCars.h"
#include "registers/vehicles/TfrmeCar.h"
#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/picklist/TfrmSearch.h"
#include "tests/documents/TaxiFixture.h"
#include "tests/registers/sites/ModalAnswer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class Vehicles : public test::TaxiFixture {
protected:
    // A vehicle typed into a fresh frame and saved.
    static int typed(TfrmeCar& f, const QString& mark, const QString& model, const QString& number) {
        f.Reset();
        f.cbMark->SetText(mark);
        f.cbModel->SetText(model);
        f.edRegNum->setText(number);
        return f.Save();
    }
    static std::string car(int key, const char* column) {
        return one(std::string("select ") + column + " from CARS where CAR_ID = " + std::to_string(key));
    }
    // The next pick list of similar vehicles answered: "Избор" on its first row, or "Като нов".
    static void answerSimilar(bool choose, QStringList* shown = nullptr) {
        test::AnswerModal<TfrmSearch>([choose, shown](TfrmSearch* list) {
            if (shown)
                *shown = QStringList{list->windowTitle(), list->CancelButton()->text()};
            (choose ? list->OkButton() : list->CancelButton())->click();
        });
    }
};

} // namespace

TEST_P(Vehicles, NewMakeAndModelNoOwnerAndSimilarNumbers) {
    TfrmeCar f;
    // A new make and a new model typed together: both added, the model linked to the new make;
    // no owner stores 0.
    const int first = typed(f, QStringLiteral("Дачия"), QStringLiteral("Логан"), QStringLiteral("Р 1234 АВ"));
    ASSERT_GT(first, 0);
    const std::string dacia = one("select CARMARK_ID from CARMARK where CARMARK_TEXT = \"Дачия\"");
    EXPECT_EQ(one("select CARMODEL_CARMARKID from CARMODEL where CARMODEL_TEXT = \"Логан\""), dacia);
    EXPECT_EQ(car(first, "CAR_MARK"), dacia);
    EXPECT_EQ(car(first, "CAR_MODEL"),
              one("select CARMODEL_ID from CARMODEL where CARMODEL_TEXT = \"Логан\""));
    EXPECT_EQ(car(first, "CAR_OWNER"), "0");
    EXPECT_EQ(car(first, "CAR_CITY"), "NULL");
    EXPECT_EQ(texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(first)),
              Strings{"1901"});
    EXPECT_EQ(one("select count(*) from CARS_HIST where CAR_ID = " + std::to_string(first)), "1");
    EXPECT_FALSE(f.IsNew());

    // A number starting like a stored one offers it; "Като нов" keeps the typed vehicle as a new
    // one. The same model text under another make is that make's own model.
    QStringList shown;
    answerSimilar(false, &shown);
    const int second = typed(f, QStringLiteral("Шкода"), QStringLiteral("Логан"), QStringLiteral("р-1234"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Подобни превозни средства"), QStringLiteral("Като нов")}));
    ASSERT_GT(second, first);
    EXPECT_EQ(car(second, "CAR_REGNUM"), "р-1234");
    EXPECT_EQ(car(second, "CAR_MARK"), "1");
    EXPECT_EQ(one("select CARMODEL_CARMARKID from CARMODEL where CARMODEL_ID = " + car(second, "CAR_MODEL")),
              "1");
    EXPECT_EQ(one("select count(*) from CARMODEL where CARMODEL_TEXT = \"Логан\""), "2");

    // Choosing the offered vehicle saves that one: nothing new is written.
    answerSimilar(true);
    f.Reset();
    f.edRegNum->setText(QStringLiteral("Р1234А"));
    EXPECT_EQ(f.Save(), first);
    EXPECT_EQ(f.cbModel->Text(), QStringLiteral("Логан"));
    EXPECT_EQ(one("select count(*) from CARS"), "2");
    EXPECT_EQ(texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(first) +
                    " order by AL_ID"),
              (Strings{"1901", "1902"}));

    // Typed text never becomes statement text; an empty number is refused at the field.
    f.Reset();
    f.edRegNum->setText(QStringLiteral("Р\" or 1=1 --"));
    const int third = f.Save();
    EXPECT_GT(third, second);
    EXPECT_EQ(car(third, "CAR_REGNUM"), "Р\" or 1=1 --");
    f.Reset();
    EXPECT_EQ(f.Save(), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Моля попълнете регистрациония номер"));
    EXPECT_EQ(one("select count(*) from CARS"), "3");
    EXPECT_EQ(prompt.Unanswered(), 0);

    try {
        f.Load(999);
        ADD_FAILURE() << "a missing vehicle loaded";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Error ReadData object not found 999");
    }
}

TEST_P(Vehicles, RegisterSearchesAndTheFrameChangesItsVehicleThroughIt) {
    TfrmeCar f;
    const int owner = person("Иван Петров", "7501010000");
    f.Reset();
    f.cbMark->SetIdx(1);
    f.cbModel->SetIdx(1);
    f.edRegNum->setText(QStringLiteral("Р 1111 АА"));
    f.frmeDealerQuick1->SetDealer(QStringLiteral("Иван Петров"), owner);
    f.seYear->setValue(2015);
    const int skoda = f.Save();
    const int dacia = typed(f, QStringLiteral("Дачия"), QStringLiteral("Логан"), QStringLiteral("Р 2222 ВВ"));
    ASSERT_GT(skoda, 0);
    ASSERT_GT(dacia, skoda);
    EXPECT_EQ(car(skoda, "CAR_OWNER"), std::to_string(owner));

    TfrmRegCars w(nullptr, 0, true);
    EXPECT_FALSE(w.Tabs()->isTabVisible(TfrmRegCars::kCarTab));
    const auto keys = [&] {
        std::vector<int> found;
        const int field = w.Results().FieldIndex("CAR_ID");
        for (int i = 0; i < w.Results().RecordCount(); ++i)
            found.push_back(static_cast<int>(w.Results().Int(w.Results().ViewRow(i), field)));
        return found;
    };
    ASSERT_TRUE(w.Search());
    EXPECT_EQ(keys(), (std::vector<int>{skoda, dacia}));
    EXPECT_TRUE(w.bbOK->isEnabled());
    TfrmeSrchCar& c = *w.Criteria();
    c.cbSrchMark->SetIdx(1);
    ASSERT_TRUE(w.Search());
    EXPECT_EQ(keys(), std::vector<int>{skoda});
    w.ClearAll();
    c.edSrchOwner->setText(QStringLiteral("иван"));
    ASSERT_TRUE(w.Search());
    EXPECT_EQ(keys(), std::vector<int>{skoda});
    EXPECT_EQ(w.Results().Text(w.Results().ViewRow(0), w.Results().FieldIndex("CAROWNER_NAME")),
              "Иван Петров");
    w.ClearAll();
    c.chkYearFrom->setChecked(true);
    c.seYearFrom->setValue(2016);
    ASSERT_TRUE(w.Search());
    EXPECT_EQ(keys(), std::vector<int>{dacia}); // made this year
    w.ClearAll();
    c.edSrchRegNum->setText(QStringLiteral("Р\" or 1=1 --"));
    ASSERT_TRUE(w.Search());
    EXPECT_EQ(keys(), std::vector<int>{});
    EXPECT_FALSE(w.bbOK->isEnabled());

    // From the frame: another vehicle chosen in the register replaces the frame's after a
    // "Yes"; "No" and cancelling the register keep it.
    f.Load(skoda);
    const auto chooseInRegister = [](const char* number) {
        test::AnswerModal<TfrmRegCars>([number](TfrmRegCars* r) {
            r->Criteria()->edSrchRegNum->setText(QString::fromUtf8(number));
            r->Search();
            r->ChooseFocused();
        });
    };
    chooseInRegister("Р 2222");
    prompt.AnswerMessage(mrNo);
    f.ChooseFromRegister();
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Искате ли да смените превозното средство с това от регистъра?"));
    EXPECT_EQ(f.GetID(), skoda);
    test::AnswerModal<TfrmRegCars>([](TfrmRegCars* r) { r->bbCancel2->click(); });
    f.ChooseFromRegister();
    EXPECT_EQ(f.GetID(), skoda);
    chooseInRegister("Р 2222");
    prompt.AnswerMessage(mrYes);
    f.ChooseFromRegister();
    EXPECT_EQ(f.GetID(), dacia);
    EXPECT_EQ(f.edRegNum->text(), QStringLiteral("Р 2222 ВВ"));
    EXPECT_EQ(prompt.Unanswered(), 0);
}

TEST_P(Vehicles, MergingTownsRepointsTheVehicles) {
    SqlExec("insert into CITY_KL (CK_ID, CK_TEXT) values (2, \"гр.Русе\")");
    SqlExec("insert into CARS (CAR_ID, CAR_REGNUM, CAR_CITY, CAR_OWNER) values (50, \"Р 5\", 2, 0)");
    const MergeResult merged = MergeDuplicates("CITY_KL", "CK_ID", RegReferences(1), "CK_TEXT");
    EXPECT_EQ(merged.removed, 1);
    EXPECT_EQ(car(50, "CAR_CITY"), "1");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Vehicles);
