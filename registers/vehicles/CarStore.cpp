/*
 * Reads and writes single vehicle rows in CARS and supplies the query for finding cars by
 * registration number. Save resolves the typed town, mark and model to code list keys, writes the
 * row, and adds the log and history entries, all in one transaction. Read turns missing codes into
 * -1, which Save stores as NULL again.
 */
#include "registers/vehicles/CarStore.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "registers/CodeLists.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"

namespace vendaria {

namespace {

// Returns none for a NULL column, so each caller picks its own marker for a missing value.
int intOf(TSimpleQuery& q, const char* column, int none) {
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? none : static_cast<int>(f.AsInteger());
}

// Both 0 and the -1 that Read gives for a missing code become NULL, so an unset code is never
// stored as a number.
Value keyOrNull(int key) {
    return key > 0 ? Value(key) : Value::null(DataType::Integer);
}

} // namespace

TCarRecord TCarStore::Read(int key) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    // Releases the query on every way out, including the exception for a missing car.
    TSimpleRelease release(q);
    q.Params().ParamByName("ID").SetAsInteger(key);
    q.Execute("select * from CARS where CAR_ID = :ID", true);
    if (q.Eof())
        throw ESimpleDatabase("Error ReadData object not found " + std::to_string(key));
    TCarRecord car;
    car.regNum = q.FieldByName("CAR_REGNUM").AsString();
    car.mark = intOf(q, "CAR_MARK", -1);
    car.model = intOf(q, "CAR_MODEL", -1);
    car.city = intOf(q, "CAR_CITY", -1);
    // Year and owner use 0 for a missing value, unlike the codes above, and Save writes that 0 as
    // a number, not as NULL.
    car.year = intOf(q, "CAR_YEAR", 0);
    car.owner = intOf(q, "CAR_OWNER", 0);
    car.comment = q.FieldByName("CAR_COMMENT").AsString();
    return car;
}

// A key of 0 or less inserts a car, a positive one updates that car; the key is returned in both
// cases. Code list values are added inside the transaction, so a failed save does not leave them
// behind.
int TCarStore::Save(const TCarWrite& car, const std::function<void()>& afterCommit) {
    TSimpleManager& m = RequireSharedManager();
    int key = 0;
    RunInTransaction(
        m.Database(),
        [&] {
            const int city = Nomens().AddValue("CITY_KL", car.cityText);
            const int mark = Nomens().AddValue("CARMARK", car.markText);
            // The mark has to be resolved first, because a new model is linked to its key.
            const int model = Nomens().AddLinkedValue("CARMODEL", car.modelText, mark, "CARMODEL_CARMARKID");
            TSimpleTable& t = m.NewTable("CARS");
            TSimpleRelease release(t);
            if (car.key <= 0) {
                // The key is drawn before the row is posted, as the log, the history and the
                // caller all need it.
                key = static_cast<int>(t.NextSequenceValue("CAR_ID_GEN", 1));
                t.TableParam("CAR_ID").SetAsInteger(key);
            } else {
                key = car.key;
                t.TableParam("CAR_ID", true).SetAsInteger(key);
            }
            t.TableParam("CAR_REGNUM").SetValue(Value(car.regNum));
            t.TableParam("CAR_COMMENT").SetValue(Value(car.comment));
            t.TableParam("CAR_MARK").SetValue(keyOrNull(mark));
            t.TableParam("CAR_MODEL").SetValue(keyOrNull(model));
            t.TableParam("CAR_CITY").SetValue(keyOrNull(city));
            t.TableParam("CAR_YEAR").SetValue(Value(car.year));
            t.TableParam("CAR_OWNER").SetValue(Value(car.owner > 0 ? car.owner : 0));
            t.Post();
            const bool isNew = car.key <= 0;
            LogActionText(key, 0, 0, car.regNum, "", isNew ? kActionAdd : kActionChange);
            // Receives the table and key but no field values, so it follows Post, when the row
            // holds the new data.
            THistoryDb::SaveRecord("CARS", "CAR_ID", key, isNew ? htAdded : htChanged, 0);
        },
        afterCommit);
    return key;
}

// Matches by prefix: a NUM of CB12 finds cars whose number, after AClearStr, begins with CB12. NUM
// is compared as given, so the caller must pass it in the form AClearStr produces. The left joins
// keep cars that have no mark, model or owner.
std::string TCarStore::SimilarStatement() {
    return "select car_id, car_regnum, carmark_text, carmodel_text, f_name, f_bulstat from cars "
           " left join carmark on carmark.carmark_id = cars.car_mark "
           " left join carmodel on carmodel.carmodel_id = cars.car_model "
           " left join firms on cars.car_owner = firms.f_id "
           " where AClearStr(car_regnum) starting with :NUM order by car_regnum";
}

} // namespace vendaria
