/*
 * Describes the taxi register as data for code shared by the document registers. TaxiDocuments
 * gives the table, its columns, the type list with its counter, and the refusal texts that the
 * document store works from. TaxiDescription puts the window's captions, grid columns and frame
 * factories around that, and CreateTaxiWindow passes the whole to the shared register window. A
 * change of a column name here has to agree with the SQL of the taxi criteria, which name the same
 * tables directly.
 */
#include "documents/taxi/Taxi.h"

#include "documents/RegisterOpener.h"
#include "documents/TfrmRegister.h"
#include "documents/taxi/TfrmeSrchTaxi.h"
#include "documents/taxi/TfrmeTaxi.h"
#include "shell/HistoryDb.h"

namespace vendaria {

// The description is built by the lambda on the first call and stays the same object until the
// program ends, so callers may keep the reference. C++ makes that first initialisation safe when
// several threads arrive at once.
const TDocumentDescription& TaxiDocuments() {
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "TAXI";
        k.keyColumn = "TAXI_ID";
        k.keyGenerator = "TAXI_ID_GEN";
        k.numberColumn = "TAXI_REGNUM";
        k.dateColumn = "TAXI_DATESTART";
        // The end of validity ("до") is the frame's own column: a ticked date, not a term.
        k.typeColumn = "TAXI_TYPE";
        k.typeList = "TAXITYPE";
        // The counter is a column of the type list, so a permit saved with an empty number takes
        // its number from the row of its own type.
        k.typeCounterColumn = "TAXITYPE_NUMKIND";
        k.typeKeyColumn = "TAXITYPE_ID";
        k.typeTextColumn = "TAXITYPE_TEXT";
        k.holderColumn = "TAXI_DEALER";
        k.breakDateColumn = "TAXI_BREAK";
        k.breakReasonColumn = "TAXI_BREAKCOMMENT";
        k.erasedColumn = "TAXI_ERASED";
        k.erasedNumeric = true;
        k.restorable = false; // a terminated taxi permit is not reinstated
        k.payType = 5;
        k.templateKind = 5;
        k.actions = {2001, 2002, 2003, 2004, 2005, 2006, 2007};
        k.levels = {9, 8, 8, 6};
        k.texts.changeDeleted = "Не може да променяте изтрито разрешително";
        k.texts.changeTerminated = "Не може да променяте прекратено разрешително";
        k.texts.typeMissing = "Изберете вид на разрешителното";
        k.texts.notFound = "Разрешителното не е намерено!";
        // Captures nothing and only passes its arguments on, so it depends on no window or frame
        // that might be gone when the store takes the snapshot.
        k.saveHistory = [](std::int64_t key, int type, int group) { THistoryDb::SaveTaxi(key, type, group); };
        return k;
    }();
    return kind;
}

TRegisterDescription TaxiDescription() {
    TRegisterDescription d;
    d.kind = TaxiDocuments();
    d.objectName = QStringLiteral("frmTaxi");
    d.caption = QStringLiteral("Регистър таксита");
    d.stoppedBox = QStringLiteral("Прекратени");
    d.batchCaption = QStringLiteral("Разрешителни");
    d.addCaption = QStringLiteral("Добавяне");
    d.addButtonHint = QStringLiteral("Изчиства формата след добавяне на разрешителното");
    d.newPlusHint = QStringLiteral("Копира и информацията за разрешение");
    d.columnSetCode = 8;
    // The list goes beyond TAXI's own columns to the type, firm, car and driver. The car and
    // driver tables are joined by the criteria panels, and the drivers' join is left out while
    // that panel is inactive.
    d.columns = {{"TAXI_REGNUM", QStringLiteral("№"), 70},
                 {"TAXI_DATESTART", QStringLiteral("от"), 95},
                 {"TAXI_DATESTOP", QStringLiteral("до"), 95},
                 {"TAXITYPE_TEXT", QStringLiteral("Вид"), 150},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"CAR_REGNUM", QStringLiteral("Рег. №"), 80},
                 {"CAR_MARKTEXT", QStringLiteral("Марка"), 90},
                 {"CAR_MODELTEXT", QStringLiteral("Модел"), 90},
                 {"DRIVER_NAME", QStringLiteral("Водач"), 150},
                 {"TAXI_CARTERNUM", QStringLiteral("Превозвач №"), 80},
                 {"TAXI_ISSUEDATE", QStringLiteral("Издаване"), 95},
                 {"TAXI_BREAK", QStringLiteral("Прекратено на"), 105},
                 {"TAXI_COMMENT", QStringLiteral("Коментар"), 160}};
    d.makeFrame = [](QWidget* parent) { return new TfrmeTaxi(parent); };
    // Unlike the frame above, the criteria are created without a parent, so whoever calls this
    // must give them one or delete them.
    d.makeCriteria = [] { return new TfrmeSrchTaxi; };
    return d;
}

TfrmRegister* CreateTaxiWindow(QWidget* parent) {
    return CreateRegisterWindow(TaxiDescription(), parent);
}

} // namespace vendaria
