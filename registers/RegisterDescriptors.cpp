#include "registers/RegisterDescriptors.h"

namespace vendaria {

const std::array<TRRegDesc, 13>& RegDescs() {
    // The last column names the link to a numbering counter and is empty for lists without one.
    static const std::array<TRRegDesc, 13> rows = {{
        {"Населени места", "CITY_KL", "CK_ID", "CK_TEXT", ""},
        {"Типове обекти", "OBJTYPE_NOM", "OT_ID", "OT_TEXT", ""},
        {"Улици", "UL_KL", "UL_ID", "UL_TEXT", ""},
        {"Типове Временни разрешения", "TP_KL", "TK_ID", "TK_TEXT", "TK_NUMKIND"},
        {"Категории", "KAT_KL", "KAT_ID", "KAT_TEXT", "KAT_NUMKIND"},
        {"Разрешителни", "LCSTYPE_NOM", "LT_ID", "LT_TEXT", "LT_NUMKIND"},
        {"Типове уведомления", "NOTICETYPE", "NOTICETYPE_ID", "NOTICETYPE_TEXT", "NOTICETYPE_NUMKIND"},
        {"Типове таксита", "TAXITYPE", "TAXITYPE_ID", "TAXITYPE_TEXT", "TAXITYPE_NUMKIND"},
        {"Марка на превозното средство", "CARMARK", "CARMARK_ID", "CARMARK_TEXT", "CARMARK_NUMKIND"},
        {"Модел на превозното средство", "CARMODEL", "CARMODEL_ID", "CARMODEL_TEXT", "CARMODEL_NUMKIND"},
        {"Квартал", "JK_KL", "JK_ID", "JK_TEXT", ""},
        {"Област", "OBL_KL", "OBL_ID", "OBL_TEXT", ""},
        {"Типове Стай за гости", "ROOMREG_TYPE", "RRT_ID", "RRT_TEXT", "RRT_NUMKIND"},
    }};
    return rows;
}

const std::array<TRRegTableDesc, 13>& RegTableDescs() {
    static const std::array<TRRegTableDesc, 13> rows = {{
        {"Населени места", "", "", "", "", "", "", ""},
        {"Обекти", "", "", "", "", "", "", ""},
        {"Улици", "", "", "", "", "", "", ""},
        {"Временни разрешения", "TP_ID", "TP_TYPE", "TP_NOMTXT", "TP_DTSTART", "TP_BREAKDATE", "TP_ERASED",
         "TERMPERM"},
        {"Категории", "CAT_ID", "CAT_CATEGORY", "CAT_CERT", "CAT_CERTDATESTART", "CAT_BREAKDATE", "",
         "CATEGORIZE"},
        {"Разрешителни", "L_ID", "L_KIND", "L_NO", "L_DATASTART", "L_DTBREAK", "L_ERASED", "LICENSES"},
        {"Уведомления", "OR_ID", "OR_KIND", "OR_NOMTXT", "OR_DTSTART", "OR_BREAKDATE", "OR_ERASED",
         "OBJECTREGISTER"},
        {"Таксита", "TAXI_ID", "TAXI_TYPE", "TAXI_REGNUM", "TAXI_DATESTART", "TAXI_BREAK", "", "TAXI"},
        {"Марка на превозното средство", "", "", "", "", "", "", ""},
        {"Модел на превозното средство", "", "", "", "", "", "", ""},
        {"Квартал", "", "", "", "", "", "", ""},
        {"Област", "", "", "", "", "", "", ""},
        {"Стай за гости", "RR_ID", "RR_TYPE", "RR_CERTNUM", "RR_CERTDATE", "", "", "ROOMREG"},
    }};
    return rows;
}

// Each entry is TABLE=COLUMN, a place where keys of the list are stored. Number 4 gives
// TERMPERM=TP_TYPE, the table and type column of element 3 in RegTableDescs.
std::vector<std::string> RegReferences(int number) {
    switch (number) {
    case 1:
        return {"OBJECTS=O_CITY", "FIRMS=F_CITY", "CARS=CAR_CITY"};
    case 2:
        return {"OBJECTS=O_KIND"};
    case 3:
        return {"OBJECTS=O_ULID"};
    case 4:
        return {"TERMPERM=TP_TYPE"};
    case 5:
        return {"CATEGORIZE=CAT_CATEGORY"};
    case 6:
        return {"LICENSES=L_KIND"};
    case 7:
        return {"OBJECTREGISTER=OR_KIND"};
    case 8:
        return {"TAXI=TAXI_TYPE"};
    case 9:
        // A make is referred to by its models as well as by cars.
        return {"CARS=CAR_MARK", "CARMODEL=CARMODEL_CARMARKID"};
    case 10:
        return {"CARS=CAR_MODEL"};
    case 11:
        return {"OBJECTS=O_JKID"};
    case 12:
        return {"OBJECTS=O_OBL_ID", "FIRMS=F_OBL_ID"};
    case 13:
        return {"ROOMREG=RR_TYPE"};
    default:
        // A number outside 1 to 13 gives an empty result, not an error.
        return {};
    }
}

const std::array<const char*, 12>& MonthNames() {
    static const std::array<const char*, 12> names = {"Януари",    "Февруари", "Март",    "Април",
                                                      "Май",       "Юни",      "Юли",     "Август",
                                                      "Септември", "Октомври", "Ноември", "Декември"};
    return names;
}

} // namespace vendaria
