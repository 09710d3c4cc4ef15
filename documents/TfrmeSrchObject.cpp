/*
 * Turns the trade-site criteria into the select-list, join and condition texts that a register's
 * search form concatenates into one statement. ClearType has to run first: it sets the kind from
 * which the joins take the document's key column, and the starting kind 0 makes both join methods
 * raise. The joins define the aliases objects, objectcity, objectul, dealerowner and
 * dealermanager, which the field list and the conditions then name, so a renamed alias must change
 * in all of them. The history joins give the same aliases to the _hist tables, and one set of
 * conditions therefore serves current and history searches.
 */
#include "documents/TfrmeSrchObject.h"

#include "controls/ComboBoxNew.h"
#include "controls/QtText.h"
#include "foundation/Exception.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"
#include "search/PersonBlock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vendaria {

namespace {

const char* const kKindError =
    "Грешка при генериране на заявка за търсене!\r\nfrmeSrchObject need field value";

TComboBoxNew* namedCombo(const char* name) {
    auto* combo = new TComboBoxNew;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// The area typed into an edit; -1 when it is empty or not a number.
double areaOf(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().replace(',', '.').toDouble(&ok);
    return ok ? value : -1;
}

// Adds an equality on the chosen entry's code, or nothing when no entry is chosen (Idx below 0).
// The text starts with " and", so it can stand only after an existing WHERE condition.
void addCode(TCondition& where, TParamNamer& names, const TComboBoxNew* combo, const std::string& column) {
    if (combo->Idx() < 0)
        return;
    // The one generated name goes both into the text after the colon and into the parameter list;
    // the value is bound only if the two agree.
    const std::string param = names.Next(column);
    where.text += " and (" + column + " = :" + param + ") ";
    where.params.emplace_back(param, Value(combo->Idx()));
}

// The town and street texts get aliases of their own because other panels may join the same code
// tables and return equally named columns; the categorization grid reads OBJECTCITY_TEXT and
// OBJECTUL_TEXT. The list ends without a comma.
const char* const kSiteColumns =
    "objects.*,objectcity.*, objectcity.ck_id objectcity_id,objectcity.ck_text objectcity_text, \r\n "
    "OBJTYPE_NOM.*,objectul.*, objectul.ul_id objectul_id, objectul.ul_text objectul_text, \r\n "
    "objectjk.*,objectzone.* \r\n";

} // namespace

TfrmeSrchObject::TfrmeSrchObject(QWidget* parent)
    : QGroupBox(QStringLiteral("Критерии за търсене - Обект"), parent) {
    setObjectName(QStringLiteral("frmeSrchObject"));
    auto* grid = new QGridLayout(this);
    cbSrchObjType = namedCombo("cbSrchObjType");
    cbSrchObjCity = namedCombo("cbSrchObjCity");
    cbSrchObjJk = namedCombo("cbSrchObjJk");
    cbSrchObjStreet = namedCombo("cbSrchObjStreet");
    cbSrchObjZone = namedCombo("cbSrchObjZone");
    AddCriterionRow(grid, 0, QStringLiteral("Вид обект"), cbSrchObjType);
    AddCriterionRow(grid, 1, QStringLiteral("Населено място"), cbSrchObjCity);
    AddCriterionRow(grid, 2, QStringLiteral("Квартал"), cbSrchObjJk);
    AddCriterionRow(grid, 3, QStringLiteral("Улица"), cbSrchObjStreet);
    edSrchObjStreetNum =
        AddTextCriterion(grid, 4, QStringLiteral("№"), QStringLiteral("edSrchObjStreetNum"), 20);
    edSrchObjName =
        AddTextCriterion(grid, 5, QStringLiteral("Обект име"), QStringLiteral("edSrchObjName"), 240);
    edSrchCadNum =
        AddTextCriterion(grid, 6, QStringLiteral("Кадастрален №"), QStringLiteral("edSrchCadNum"), 100);
    edSrchBlock = AddTextCriterion(grid, 7, QStringLiteral("Блок,Вх."), QStringLiteral("edSrchBlock"), 100);
    AddCriterionRow(grid, 8, QStringLiteral("Зона"), cbSrchObjZone);
    // The two area edits share one grid row through this container. Adding them to its layout
    // makes the container their parent, so they are deleted with it.
    auto* area = new QWidget;
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(0, 0, 0, 0);
    edAreaFrom = new QLineEdit;
    edAreaFrom->setObjectName(QStringLiteral("edAreaFrom"));
    edAreaTo = new QLineEdit;
    edAreaTo->setObjectName(QStringLiteral("edAreaTo"));
    areaRow->addWidget(edAreaFrom);
    areaRow->addWidget(edAreaTo);
    AddCriterionRow(grid, 9, QStringLiteral("Площ от - до"), area);
    edSrchOwner =
        AddTextCriterion(grid, 0, QStringLiteral("Собственик"), QStringLiteral("edSrchOwner"), 100, 3);
    edSrchOwnerBulstat =
        AddTextCriterion(grid, 1, QStringLiteral("Булстат/ЕГН"), QStringLiteral("edSrchOwnerBulstat"), 15, 3);
    edSrchManager =
        AddTextCriterion(grid, 2, QStringLiteral("Управител"), QStringLiteral("edSrchManager"), 100, 3);
    edSrchManagerBulstat = AddTextCriterion(grid, 3, QStringLiteral("Булстат/ЕГН"),
                                            QStringLiteral("edSrchManagerBulstat"), 15, 3);
}

// Also serves as the check of a kind: ClearType and QHistoryJoin call it just for the exception,
// so a kind added here is accepted there too. The cat. and roomreg. prefixes are aliases that the
// register's own from part or joins must supply.
std::string TfrmeSrchObject::KeyColumn(int kind) {
    switch (kind) {
    case 1:
        return "L_OBJ";
    case 3:
        return "OR_OBJECT";
    case 4:
        return "cat.CAT_OBJID";
    case 7:
        return "roomreg.rr_object";
    default:
        throw Exception(kKindError);
    }
}

// The two prefixes must be those given to PersonBlockJoins in QJoin, since the person columns are
// read through the aliases made there.
std::string TfrmeSrchObject::QFields() const {
    return PersonBlockFields("dealerowner") + PersonBlockFields("dealermanager") + kSiteColumns;
}

// Order matters: objects comes first because the later joins read its columns, and objectowner
// precedes the dealerowner block that takes its key. For kind 3 the text begins " left join
// objects on O_ID = OR_OBJECT". Left joins keep documents without a site in the result until a
// site criterion is filled in, since a comparison with null is not true.
std::string TfrmeSrchObject::QJoin() const {
    // The first owner is the one with the lowest key, so that a site with several owners
    // gives one row that is the same on every run. The owner is matched on its site first so
    // that the server reaches it through the site's index rather than reading every owner; the
    // "+ 0" keeps Firebird from walking the whole key index in order to find the minimum.
    return " left join objects on O_ID = " + KeyColumn(m_kind) +
           " \r\n left join city_kl objectcity on objectcity.ck_id = objects.o_city \r\n"
           " left join OBJTYPE_NOM on OBJTYPE_NOM.ot_id = objects.o_kind \r\n"
           " left join ul_kl objectul on objectul.ul_id = objects.o_ulid \r\n"
           " left join jk_kl objectjk on objectjk.jk_id = objects.o_jkid \r\n"
           " left join zones objectzone on objectzone.z_id = objects.o_zona \r\n"
           " left join objectowner on (objectowner.objectowner_objectid = objects.o_id) and \r\n"
           " (objectowner.objectowner_id = (select min(firstowner.objectowner_id + 0) from objectowner "
           "firstowner \r\n"
           " where firstowner.objectowner_objectid = objects.o_id)) \r\n" +
           PersonBlockJoins("dealerowner", "objectowner.objectowner_ownerid") +
           PersonBlockJoins("dealermanager", "objects.o_deputyid");
}

// Builds the QJoin chain over the history tables, tying each one to the history group of the
// document's own record, so that the site appears as it was saved with that record. Matching on
// the id alone could bring in rows of other groups and multiply the result.
std::string TfrmeSrchObject::QHistoryJoin() const {
    struct Key {
        int kind;
        const char* key;
        const char* group;
    };
    static const Key keys[] = {{1, "licenses_hist.l_obj", "licenses_hist.history_group"},
                               {3, "notice_hist.or_object", "notice_hist.history_group"},
                               {4, "cat.CAT_OBJID", "cat.history_group"}};
    for (const Key& k : keys) {
        if (k.kind != m_kind)
            continue;
        const std::string g = k.group;
        // For kind 1, onGroup("objects") gives " and (objects.history_group =
        // licenses_hist.history_group) " and closes the join condition opened before it.
        auto onGroup = [&](const std::string& alias) {
            return " and (" + alias + ".history_group = " + g + ") \r\n";
        };
        return std::string(" left join objects_hist objects on (O_ID = ") + k.key + ")" + onGroup("objects") +
               " left join city_kl_hist objectcity on (objectcity.ck_id = objects.o_city)" +
               onGroup("objectcity") +
               " left join OBJTYPE_NOM_hist OBJTYPE_NOM on (OBJTYPE_NOM.ot_id = objects.o_kind)" +
               onGroup("OBJTYPE_NOM") +
               " left join ul_kl_hist objectul on (objectul.ul_id = objects.o_ulid)" + onGroup("objectul") +
               " left join jk_kl_hist objectjk on (objectjk.jk_id = objects.o_jkid)" + onGroup("objectjk") +
               " left join zones_hist objectzone on (objectzone.z_id = objects.o_zona)" +
               onGroup("objectzone") +
               " left join objectowner_hist objectowner on (objectowner.objectowner_id = \r\n"
               " (select min(firstowner.objectowner_id + 0) from objectowner_hist firstowner \r\n"
               " where (firstowner.objectowner_objectid = objects.o_id) and (firstowner.history_group = " +
               g + ")))" + onGroup("objectowner") +
               PersonBlockHistoryJoins("dealerowner", "objectowner.objectowner_ownerid", g) +
               PersonBlockHistoryJoins("dealermanager", "objects.o_deputyid", g);
    }
    // Reached when the kind has no row in the table above. Kind 7 passes the check and gets an
    // empty join text; a kind such as 0 or 2 raises.
    KeyColumn(m_kind);
    return {};
}

// The site argument carries its own dot: "objects." and "O_KIND" make "objects.O_KIND". Each
// criterion left empty should add nothing, and the order of the calls sets the order of the
// conditions and of their parameters.
TCondition TfrmeSrchObject::where(TParamNamer& names, const std::string& site) const {
    TCondition w;
    addCode(w, names, cbSrchObjType, site + "O_KIND");
    addCode(w, names, cbSrchObjCity, site + "O_CITY");
    addCode(w, names, cbSrchObjJk, site + "O_JKID");
    // The street is matched by its text and not by the chosen code, so a typed part of a name
    // finds every street containing it. This needs the objectul join.
    if (!cbSrchObjStreet->Text().trimmed().isEmpty()) {
        const TSrcCond containing = scContaining;
        w += MakeTextCondition(ToUtf8(cbSrchObjStreet->Text()), "objectul.UL_TEXT", &containing, names);
    }
    w += edSrchObjName.Condition(site + "O_NAME", names);
    w += edSrchObjStreetNum.Condition(site + "O_ULNOM", names);
    w += edSrchCadNum.Condition(site + "O_CADNUM", names);
    w += edSrchBlock.Condition(site + "O_BLOCK", names);
    w += edSrchOwner.Condition("dealerowner.f_name", names);
    w += edSrchOwnerBulstat.Condition("dealerowner.f_bulstat", names);
    w += edSrchManager.Condition("dealermanager.f_name", names);
    w += edSrchManagerBulstat.Condition("dealermanager.f_bulstat", names);
    addCode(w, names, cbSrchObjZone, site + "O_ZONA");
    const double low = areaOf(edAreaFrom), high = areaOf(edAreaTo);
    const std::string area = site + "O_ARREA";
    // A limit counts when it is above -1, so 0 is a real limit. "50" and "100,5" give between 50
    // and 100.5, both ends included; "50" alone gives >= 50; two empty edits add no condition. A
    // lower limit above the upper one matches no row.
    if (low > -1 && high > -1) {
        // Two names are drawn for the one column, as each end of the range binds its own value.
        const std::string a = names.Next(area), b = names.Next(area);
        w.text += " and (" + area + " between :" + a + " and :" + b + ") ";
        w.params.emplace_back(a, Value(low));
        w.params.emplace_back(b, Value(high));
    } else if (low > -1) {
        const std::string a = names.Next(area);
        w.text += " and (" + area + " >= :" + a + ") ";
        w.params.emplace_back(a, Value(low));
    } else if (high > -1) {
        const std::string b = names.Next(area);
        w.text += " and (" + area + " <= :" + b + ") ";
        w.params.emplace_back(b, Value(high));
    }
    return w;
}

TCondition TfrmeSrchObject::QWhere(TParamNamer& names) const {
    return where(names, "objects.");
}

// The same prefix as in QWhere is right here because QHistoryJoin names objects_hist objects.
TCondition TfrmeSrchObject::QHistoryWhere(TParamNamer& names) const {
    return where(names, "objects.");
}

void TfrmeSrchObject::ClearType(int payType) {
    // Checked before anything changes: an unsupported kind raises and leaves the old kind and the
    // entered criteria as they were.
    KeyColumn(payType);
    m_kind = payType;
    ClearCriteria(this, false);
    FillNomenCombo(*cbSrchObjType, "OBJTYPE_NOM");
    FillNomenCombo(*cbSrchObjCity, "CITY_KL");
    FillNomenCombo(*cbSrchObjJk, "JK_KL");
    FillNomenCombo(*cbSrchObjStreet, "UL_KL");
    FillNomenCombo(*cbSrchObjZone, "ZONES");
}

} // namespace vendaria
