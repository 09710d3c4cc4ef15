/*
 * Moves one site between its OBJECTS row and a TSiteRecord, and builds the two look-up statements
 * without running them. Read and Write mirror each other field by field, so a new column has to be
 * added to both. The statement builders start from a fixed select with shared joins and then
 * append conditions through addKey and addText, which add the SQL text and its parameter together.
 * The caller binds the parameters of the returned TSiteStatement and executes its text.
 */
#include "registers/sites/SiteStore.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"

namespace vendaria {

namespace {

std::string trimmed(const std::string& text) {
    return TrimSet(text, kBlankChars);
}

// A null key column becomes -1, the record's value for "none chosen". Write stores that -1 as it
// is, so a null and a stored -1 read back alike.
int keyOrNone(TSimpleQuery& q, const char* column) {
    TSimpleField field = q.FieldByName(column);
    return field.IsNull() ? -1 : static_cast<int>(field.AsInteger());
}

// The joins every site listing shares: the site's type, town, district and street.
constexpr const char* kCodeListJoins = " left join OBJTYPE_NOM on OBJTYPE_NOM.OT_ID = objects.O_KIND "
                                       " left join CITY_KL on CITY_KL.CK_ID = objects.O_CITY "
                                       " left join UL_KL on UL_KL.UL_ID = objects.O_ULID ";

// Text and parameter are added together or not at all, so the statement has no placeholder without
// a value. A key of 0 or less means no restriction. The condition brings its own "and", before or
// after it, as the calling statement needs.
void addKey(TSiteStatement& s, const char* condition, const char* param, int key) {
    if (key <= 0)
        return;
    s.sql += condition;
    s.params.params.emplace_back(param, Value(key));
}

// The text is trimmed and passed through ClearStr before the condition is made from it. With
// joinerAfter the "and" follows the condition, as SimilarStatement needs; without it the "and"
// comes first, as SearchStatement needs.
void addText(TSiteStatement& s, std::string_view column, TSrcCond mode, const std::string& text,
             std::string_view param, bool joinerAfter, int dialect) {
    const std::string clear = ClearStr(trimmed(text));
    TCondition c = MakeParamCondition(column, mode, "and", joinerAfter, clear, param, true, dialect);
    s.sql += c.text;
    if (joinerAfter && !c.empty())
        s.sql += "\n";
    // The condition's text is already in s.sql, so only its parameters are handed on, with an
    // empty text.
    s.params += TCondition{{}, c.params};
}

} // namespace

TSiteRecord TSiteStore::Read(int key) {
    TSimpleTable& t = RequireSharedManager().NewTable("OBJECTS");
    TSimpleRelease release(t);
    t.TableParam("O_ID").SetAsInteger(key);
    t.Open();
    if (t.Eof())
        throw ESimpleDatabase("Error ReadData object not found " + std::to_string(key));
    TSiteRecord site;
    site.Name = t.FieldByName("O_NAME").AsString();
    site.Kind = keyOrNone(t, "O_KIND");
    site.City = keyOrNone(t, "O_CITY");
    site.Region = keyOrNone(t, "O_OBL_ID");
    site.District = keyOrNone(t, "O_JKID");
    site.Street = keyOrNone(t, "O_ULID");
    site.StreetNumber = t.FieldByName("O_ULNOM").AsString();
    site.Block = t.FieldByName("O_BLOCK").AsString();
    // The deputy uses 0 for "none", unlike the code-list keys with their -1, so a negative stored
    // value is raised to 0.
    site.Deputy = std::max(0, static_cast<int>(t.FieldByName("O_DEPUTYID").AsInteger()));
    // A null area leaves the optional empty, which keeps "not given" apart from an area of 0;
    // Write turns the empty optional back into a null.
    if (!t.FieldByName("O_ARREA").IsNull())
        site.Area = t.FieldByName("O_ARREA").AsFloat();
    site.Comment = t.FieldByName("O_COMMENT").AsString();
    site.Zone = keyOrNone(t, "O_ZONA");
    site.CadastralNumber = t.FieldByName("O_CADNUM").AsString();
    t.Close();
    return site;
}

int TSiteStore::Write(const TSiteRecord& site, int key) {
    TSimpleTable& t = RequireSharedManager().NewTable("OBJECTS");
    TSimpleRelease release(t);
    if (key <= 0) {
        // The key is drawn before the row is posted, so it can be both written and returned
        // without reading the row back.
        key = static_cast<int>(t.NextSequenceValue("O_ID_GEN", 1));
        t.TableParam("O_ID").SetAsInteger(key);
    } else {
        t.TableParam("O_ID", true).SetAsInteger(key);
    }
    t.TableParam("O_NAME").SetAsString(trimmed(site.Name));
    t.TableParam("O_ULNOM").SetAsString(trimmed(site.StreetNumber));
    t.TableParam("O_BLOCK").SetAsString(trimmed(site.Block));
    t.TableParam("O_COMMENT").SetAsString(trimmed(site.Comment));
    t.TableParam("O_CADNUM").SetAsString(trimmed(site.CadastralNumber));
    t.TableParam("O_KIND").SetAsInteger(site.Kind);
    t.TableParam("O_CITY").SetAsInteger(site.City);
    t.TableParam("O_OBL_ID").SetAsInteger(site.Region);
    t.TableParam("O_JKID").SetAsInteger(site.District);
    t.TableParam("O_ULID").SetAsInteger(site.Street);
    t.TableParam("O_DEPUTYID").SetAsInteger(site.Deputy);
    t.TableParam("O_ZONA").SetAsInteger(site.Zone);
    if (site.Area)
        t.TableParam("O_ARREA").SetAsFloat(*site.Area);
    else
        t.TableParam("O_ARREA").SetValue(Value::null(DataType::Float));
    t.Post();
    return key;
}

std::optional<double> TSiteStore::ParseArea(std::string_view text) {
    double value = 0;
    if (!TryParseFloat(trimmed(std::string(text)), value))
        return std::nullopt;
    return value;
}

// Each condition ends in "and", and the closing (1=1) gives the last one something to join. With
// only Kind 3 chosen the filter is "where (O_KIND=:O_KIND) and (1=1)"; with nothing given it is
// "where (1=1)", which matches every site.
TSiteStatement TSiteStore::SimilarStatement(const TSimilarSiteCriteria& c, int dialect) {
    TSiteStatement s;
    s.sql = "select O_ID,OT_TEXT,CK_TEXT,UL_TEXT,O_ULNOM,O_BLOCK,manager.F_NAME MANAGER_NAME,O_NAME "
            "from objects "
            " left join FIRMS manager on manager.F_ID = objects.O_DEPUTYID ";
    s.sql += kCodeListJoins;
    s.sql += " where ";
    addKey(s, " (O_KIND=:O_KIND) and \n", "O_KIND", c.Kind);
    addKey(s, " (O_ULID=:O_ULID) and \n", "O_ULID", c.Street);
    addKey(s, " (O_JKID=:O_JKID) and \n", "O_JKID", c.District);
    addKey(s, " (O_CITY=:O_CITY) and \n", "O_CITY", c.City);
    addText(s, "O_ULNOM", scEqual, c.StreetNumber, "O_ULNOM", true, dialect);
    addText(s, "O_BLOCK", scEqual, c.Block, "O_BLOCK", true, dialect);
    addText(s, "O_NAME", scContaining, c.Name, "O_NAME", true, dialect);
    s.sql += " (1=1)";
    return s;
}

TSiteStatement TSiteStore::SearchStatement(const TSiteSearchCriteria& c, int dialect) {
    TSiteStatement s;
    // The owner's columns come in under their own names through objown.*, so the manager's two
    // columns from the same FIRMS table need aliases to stay distinct.
    s.sql = "select objects.*, OBJTYPE_NOM.*, CITY_KL.*, JK_KL.*, UL_KL.*, objown.*, "
            "objman.F_NAME F_NAME1, objman.F_BULSTAT F_BULSTAT1 "
            "from objects ";
    s.sql += kCodeListJoins;
    s.sql +=
        " left join JK_KL on JK_KL.JK_ID = objects.O_JKID "
        " left join OBJECTOWNER firstowner on firstowner.OBJECTOWNER_ID = "
        "(select min(oo.OBJECTOWNER_ID) from OBJECTOWNER oo where oo.OBJECTOWNER_OBJECTID = objects.O_ID) "
        " left join FIRMS objown on objown.F_ID = firstowner.OBJECTOWNER_OWNERID "
        " left join FIRMS objman on objman.F_ID = objects.O_DEPUTYID ";
    // Remembers where the conditions begin. The joins above pick one owner row per site, the one
    // with the lowest OBJECTOWNER_ID, so a site with three owners is still one result row and the
    // owner criteria are compared with that owner.
    const std::size_t base = s.sql.size();
    addText(s, "O_NAME", c.Name.mode, c.Name.value, "O_NAME", false, dialect);
    addText(s, "O_ULNOM", c.StreetNumber.mode, c.StreetNumber.value, "O_ULNOM", false, dialect);
    addText(s, "objown.f_name", c.Owner.mode, c.Owner.value, "OOF_NAME", false, dialect);
    addText(s, "objown.f_bulstat", c.OwnerNumber.mode, c.OwnerNumber.value, "OOF_BULSTAT", false, dialect);
    addText(s, "objman.f_name", c.Manager.mode, c.Manager.value, "OMF_NAME", false, dialect);
    addText(s, "objman.f_bulstat", c.ManagerNumber.mode, c.ManagerNumber.value, "OMF_BULSTAT", false,
            dialect);
    addKey(s, " and (O_KIND = :O_KIND) ", "O_KIND", c.Kind);
    addKey(s, " and (O_CITY = :O_CITY) ", "O_CITY", c.City);
    addKey(s, " and (O_ULID = :O_ULID) ", "O_ULID", c.Street);
    // Conditions here start with "and", so the "where (1=1)" they hang on is inserted in front of
    // them once at least one exists. Kind 3 alone gives "where (1=1) and (O_KIND = :O_KIND) order
    // by ..."; with no criteria there is no where clause.
    if (s.sql.size() > base)
        s.sql.insert(base, " where (1=1) ");
    s.sql += " order by objects.O_ID";
    return s;
}

} // namespace vendaria
