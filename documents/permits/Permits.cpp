/*
 * Tells the shared register code how permits are stored and shown. PermitsDocuments names the
 * table, columns, action codes and messages; PermitsDescription puts the window's captions, grid
 * columns and factories around it; CreatePermitsWindow turns the result into a window. The
 * permit's entry frame and criteria frame pass the same PermitsDocuments() to their base classes,
 * so a change there reaches the window, the entry and the search together.
 */
#include "documents/permits/Permits.h"

#include "documents/RegisterOpener.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/TfrmeLicence.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "shell/HistoryDb.h"

namespace vendaria {

const TDocumentDescription& PermitsDocuments() {
    // Built by the lambda on the first call and kept until the program ends, so callers may hold
    // the returned reference. It is const: one object serves all permit windows.
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "LICENSES";
        k.keyColumn = "L_ID";
        k.keyGenerator = "L_ID_GEN";
        // TfrmeSrchLicence repeats L_NO, L_DATASTART, L_DATAEND, L_KIND, L_DTBREAK and LCSTYPE_NOM
        // as literals in its conditions and lists; renaming one here needs the same change there.
        k.numberColumn = "L_NO";
        k.dateColumn = "L_DATASTART";
        k.endDateColumn = "L_DATAEND";
        k.typeColumn = "L_KIND";
        k.typeList = "LCSTYPE_NOM";
        k.typeCounterColumn = "LT_NUMKIND";
        k.typeKeyColumn = "LT_ID";
        k.typeTextColumn = "LT_TEXT";
        k.holderColumn = "L_FIRM";
        k.siteColumn = "L_OBJ";
        k.noticeColumn = "L_NOTICE";
        k.breakDateColumn = "L_DTBREAK";
        k.breakReasonColumn = "L_DTBREAKREASON";
        k.erasedColumn = "L_ERASED";
        k.payType = 1;
        k.templateKind = 0;
        k.actions = {1301, 1302, 1303, 1304, 1305, 1306, 1307};
        k.levels = {9, 8, 8, 6};
        k.texts.changeDeleted = "Не може да променяте изтрито разрешително";
        k.texts.changeTerminated = "Не може да променяте прекратено разрешително!!!";
        k.texts.typeMissing = "Изберете тип на разрешително";
        k.texts.notFound = "Разрешителното не е намерено!";
        k.saveHistory = [](std::int64_t key, int type, int group) {
            THistoryDb::SaveLicence(key, type, group);
        };
        return k;
    }();
    return kind;
}

TRegisterDescription PermitsDescription() {
    TRegisterDescription d;
    d.kind = PermitsDocuments();
    d.objectName = QStringLiteral("frmLicence");
    d.caption = QStringLiteral("РАЗРЕШИТЕЛНИ");
    d.quickRegister = qrPermits;
    d.stoppedBox = QStringLiteral("Прекратени");
    d.addCaption = QStringLiteral("Дoбавяне"); // the second letter is a Latin o, as the clerks know it
    d.addButtonHint = QStringLiteral("Изчиства формата след добавяне на разрешителното");
    d.newPlusHint = QStringLiteral("Копира и информацията за разрешение");
    d.columnSetCode = 6;
    // L_NO and O_ULNOM share the heading "№", so only the field name tells these two columns
    // apart.
    d.columns = {{"L_NO", QStringLiteral("№"), 70},
                 {"L_DATASTART", QStringLiteral("Дата от"), 95},
                 {"L_DATAEND", QStringLiteral("Дата до"), 95},
                 {"LT_TEXT", QStringLiteral("Тип"), 170},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"O_NAME", QStringLiteral("Обект"), 140},
                 {"OBJECTCITY_TEXT", QStringLiteral("Нас. място"), 90},
                 {"OBJECTUL_TEXT", QStringLiteral("Улица"), 150},
                 {"O_ULNOM", QStringLiteral("№"), 40},
                 {"L_TOM", QStringLiteral("Том"), 50},
                 {"L_STR", QStringLiteral("Стр."), 40},
                 {"L_DELONUM", QStringLiteral("Деловодство №"), 90},
                 {"L_DTBREAK", QStringLiteral("Прекратено на"), 105},
                 {"L_COMENT", QStringLiteral("Коментар"), 160}};
    // Both factories capture nothing, so they stay valid after this function returns and can be
    // called more than once. The entry frame gets its parent at once; the criteria frame is made
    // without one, and whoever calls makeCriteria has to give it a place and an owner.
    d.makeFrame = [](QWidget* parent) { return new TfrmeLicence(parent); };
    d.makeCriteria = [] { return new TfrmeSrchLicence; };
    return d;
}

TfrmRegister* CreatePermitsWindow(QWidget* parent) {
    return CreateRegisterWindow(PermitsDescription(), parent);
}

} // namespace vendaria
