/*
 * Reads, stores and merges rows of FIRMS through the shared manager, with texts trimmed and
 * compared in the reduced form that ClearStr gives. The two read functions share one statement and
 * report failure by leaving the key at 0. SavePerson updates, reuses or inserts a row and writes
 * its history in the same transaction. MergeDealers finds groups with equal numbers and hands each
 * to mergeGroup, which fills the kept row, re-points the references and only then deletes the
 * others. mergeGroup opens no transaction itself and relies on the one MergeDealers holds.
 */
#include "registers/parties/CommonDB.h"

#include "data/SimpleManager.h"
#include "foundation/Identifiers.h"
#include "foundation/TextUtils.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"

#include <QString>
#include <map>
#include <set>

namespace vendaria {

namespace {

constexpr int kActionEditParty = 1102;

TSimpleManager& manager() {
    return RequireSharedManager();
}

std::string trimmed(const std::string& text) {
    return TrimSet(text, kBlankChars);
}

// Emptiness is judged after ClearStr, so a text that it reduces to nothing counts as empty
// although it has characters.
bool clearEmpty(const std::string& text) {
    return ClearStr(trimmed(text)).empty();
}

// The party with the town's text and, on request, the МОЛ's name.
const char* const kDealerStatement =
    "select dealer.*, city.CK_TEXT as DEALER_CITY, manager.F_NAME as MANAGER from FIRMS dealer "
    "left join CITY_KL city on city.CK_ID = dealer.F_CITY "
    "left join FIRMS manager on manager.F_ID = dealer.F_MANAGERID "
    "where (dealer.F_ID = :F_ID)";

// The columns a merge fills from the duplicates when the kept row has them empty.
const char* const kMergedTexts[] = {"F_NAME",  "F_ADDR_PLACE", "F_BULSTAT", "F_TEL",    "F_EMAIL",
                                    "F_FAX",   "F_DN",         "F_COURT",   "F_RESH",   "F_RSDELO",
                                    "F_RSREG", "F_RSTOM",      "F_PARTIDA", "F_COMMENT"};
// These hold keys, so fillFrom treats 0, a negative number and null alike as empty.
const char* const kMergedKeys[] = {"F_CITY", "F_OBL_ID", "F_MANAGERID"};
// A case date before 14 March 1905 counts as no date.
const Date kNoDateBefore = Date::fromYmd(1905, 3, 14);

using Row = std::map<std::string, Value>;

// Column names are upper-cased because the lookups use upper-case constants and the map is
// case-sensitive. The values are held in the map, so the row can be used after the query is
// released.
Row readRow(TSimpleQuery& q) {
    Row row;
    for (int i = 0; i < q.FieldCount(); ++i)
        row[UpperCase(q.Fields(i).FieldName())] = q.Fields(i).AsValue();
    return row;
}

std::string text(const Row& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second.asString();
}

// A missing column and a null both give 0, which the callers take as "no key".
std::int64_t number(const Row& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() || it->second.isNull() ? 0 : it->second.asInt();
}

// Without the lower limit a placeholder date in the kept row would block a real one from a
// duplicate.
bool hasDate(const Row& row) {
    auto it = row.find("F_RSDDATA");
    return it != row.end() && !it->second.isNull() && it->second.asDate() > kNoDateBefore;
}

// Fills the merged row's empty columns from a duplicate.
void fillFrom(Row& merged, const Row& duplicate) {
    // The merged row is tested again for each duplicate, so the first one with a value wins. If
    // F_TEL is empty in the kept row, "111" in the first duplicate and "222" in the second, "111"
    // stays. The at() call cannot miss, because a non-empty text means that the column is present.
    for (const char* column : kMergedTexts)
        if (clearEmpty(text(merged, column)) && !clearEmpty(text(duplicate, column)))
            merged[column] = duplicate.at(column);
    // A stored key is never replaced: F_CITY 0 takes 5 from a duplicate, but F_CITY 3 stays 3.
    for (const char* column : kMergedKeys)
        if (number(merged, column) <= 0 && number(duplicate, column) > 0)
            merged[column] = duplicate.at(column);
    if (!hasDate(merged) && hasDate(duplicate))
        merged["F_RSDDATA"] = duplicate.at("F_RSDDATA");
}

// Keys 12 and 15 give "12,15" for an SQL "in (...)". An empty list would give "in ()", so callers
// need at least one key; MergeDealers skips groups without duplicates. The items are integers, so
// the text needs no quoting.
std::string keyList(const std::vector<int>& keys) {
    std::string list;
    for (int key : keys)
        list += (list.empty() ? "" : ",") + std::to_string(key);
    return list;
}

// Keys of the rows whose column refers to one of the duplicates (for their history).
std::vector<std::int64_t> referringRows(const TPartyReference& ref, const std::string& duplicates) {
    // An empty keyColumn gives no rows, so the update in mergeGroup still runs for such a table
    // but this function supplies nothing for its history.
    std::vector<std::int64_t> keys;
    if (ref.keyColumn.empty())
        return keys;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Execute("select " + ref.keyColumn + " from " + ref.table + " where " + ref.column + " in (" +
                  duplicates + ")",
              true);
    for (; !q.Eof(); q.Next())
        keys.push_back(q.Fields(0).AsInteger());
    return keys;
}

// The payments that refer to one of the duplicates, by their three keys.
struct PaymentKey {
    std::int64_t id, num, type;
};
// The table is fixed here, so this may be called only for a reference whose table is PAYMENT.
// History for a payment is saved by all three values, which is why a single keyColumn does not
// serve.
std::vector<PaymentKey> referringPayments(const TPartyReference& ref, const std::string& duplicates) {
    std::vector<PaymentKey> keys;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Execute("select P_ID, P_NUM, P_TYPE from PAYMENT where " + ref.column + " in (" + duplicates + ")",
              true);
    for (; !q.Eof(); q.Next())
        keys.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()});
    return keys;
}

// Needs a non-empty list of duplicates and an open transaction, since a stop halfway would leave
// references split between the old and the kept key.
void mergeGroup(const Row& kept, const std::vector<Row>& duplicates,
                const std::vector<TPartyReference>& references) {
    const int keptKey = static_cast<int>(number(kept, "F_ID"));
    std::vector<int> keys;
    Row merged = kept;
    for (const Row& duplicate : duplicates) {
        keys.push_back(static_cast<int>(number(duplicate, "F_ID")));
        fillFrom(merged, duplicate);
    }
    const std::string list = keyList(keys);
    // One history group number ties together the deleted, re-pointed and kept rows of this merge.
    const int group = static_cast<int>(manager().Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));

    // The duplicates as they were, before anything changes.
    for (int key : keys)
        THistoryDb::SaveRecord("FIRMS", "F_ID", key, htDeleted, group);

    // The kept row with the columns filled in.
    {
        // The row is posted before the references are updated on purpose. If kept row 10 takes
        // F_MANAGERID 12 from a duplicate and 12 is itself being merged away, the later update of
        // FIRMS.F_MANAGERID turns that 12 into 10.
        TSimpleTable& t = manager().NewTable("FIRMS");
        TSimpleRelease release(t);
        t.TableParam("F_ID", true).SetAsInteger(keptKey);
        for (const char* column : kMergedTexts)
            t.TableParam(column).SetValue(merged[column]);
        for (const char* column : kMergedKeys)
            t.TableParam(column).SetValue(merged[column]);
        t.TableParam("F_RSDDATA").SetValue(merged["F_RSDDATA"]);
        // fillFrom does not touch F_ONLYPER, so the kept row stays a firm or a citizen as it was,
        // whatever the duplicates are.
        t.TableParam("F_ONLYPER").SetValue(merged["F_ONLYPER"]);
        t.Post();
    }

    // Every reference to a duplicate now names the kept row; the duplicates go last, so that
    // nothing ever refers to a row that is gone.
    for (const TPartyReference& ref : references) {
        const bool payment = ref.table == "PAYMENT";
        // The referring rows must be collected before the update, because afterwards their column
        // no longer holds a duplicate's key and they could not be found.
        std::vector<std::int64_t> rows;
        std::vector<PaymentKey> payments;
        if (payment)
            payments = referringPayments(ref, list);
        else
            rows = referringRows(ref, list);
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("KEPT").SetAsInteger(keptKey);
        q.Execute("update " + ref.table + " set " + ref.column + " = :KEPT where " + ref.column + " in (" +
                      list + ")",
                  false);
        // Written after the update, just as SavePerson records history after its Post. Rows of
        // FIRMS found here may be duplicates themselves; they still exist, since the delete comes
        // after this loop.
        for (std::int64_t row : rows)
            THistoryDb::SaveRecord(ref.table, ref.keyColumn, row, htChanged, group);
        for (const PaymentKey& p : payments)
            THistoryDb::SavePayment(p.id, p.num, static_cast<int>(p.type), htChanged, group);
    }
    {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.Execute("delete from FIRMS where (F_ID in (" + list + "))", false);
    }
    // Comes last because the kept row can change twice: by the Post above and by the re-pointing
    // of F_MANAGERID.
    THistoryDb::SaveRecord("FIRMS", "F_ID", keptKey, htChanged, group);
    // For kept key 10 and duplicates 12 and 15 the entry reads "Обединени 12,15 в 10", followed by
    // the merged name.
    LogActionText(keptKey, 0, 0, "Обединени " + list + " в " + std::to_string(keptKey),
                  trimmed(text(merged, "F_NAME")), kActionEditParty);
}

} // namespace

// The key is filled in only after the row and its kind have been accepted, so each early return
// leaves it at 0. With personsOnly anything but "T" is refused, a missing kind included.
TDealerInfo TCommonDB::GetDealer(int key, bool personsOnly) {
    TDealerInfo info;
    if (key <= 0)
        return info;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    // The parameter is set before Execute supplies the statement, an order that the other
    // parameterised queries here share.
    q.ParamByName("F_ID").SetAsInteger(key);
    q.Execute(kDealerStatement, true);
    if (q.Eof())
        return info;
    const bool firm = q.FieldByName("F_ONLYPER").AsString() == "F";
    if (personsOnly && q.FieldByName("F_ONLYPER").AsString() != "T")
        return info;
    info.key = static_cast<int>(q.FieldByName("F_ID").AsInteger());
    info.name = trimmed(q.FieldByName("F_NAME").AsString());
    info.number = trimmed(q.FieldByName("F_BULSTAT").AsString());
    info.phone = trimmed(q.FieldByName("F_TEL").AsString());
    info.isFirm = firm;
    info.city = trimmed(q.FieldByName("DEALER_CITY").AsString());
    if (!personsOnly)
        info.manager = trimmed(q.FieldByName("MANAGER").AsString());
    return info;
}

// Uses the same statement as GetDealer but does not test the kind, so firms and citizens are both
// returned.
TDealerAddress TCommonDB::GetDealerAddress(int key) {
    TDealerAddress info;
    if (key <= 0)
        return info;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("F_ID").SetAsInteger(key);
    q.Execute(kDealerStatement, true);
    if (q.Eof())
        return info;
    info.key = static_cast<int>(q.FieldByName("F_ID").AsInteger());
    info.name = trimmed(q.FieldByName("F_NAME").AsString());
    info.number = trimmed(q.FieldByName("F_BULSTAT").AsString());
    info.address = trimmed(q.FieldByName("F_ADDR_PLACE").AsString());
    info.city = trimmed(q.FieldByName("DEALER_CITY").AsString());
    return info;
}

// A key above 0 updates that row without any search. Only a key of exactly 0 with a usable number
// looks for a stored row, and when none matches a new row is inserted.
TSavedPerson TCommonDB::SavePerson(const std::string& name, const std::string& phone, int group, int key,
                                   bool isFirm, const std::string& number) {
    TSavedPerson saved;
    if (clearEmpty(name))
        return saved;
    const std::string kind = isFirm ? "F" : "T";
    bool reused = false;
    std::string storedPhone;
    // The normalised form serves the search only; the number is stored as the caller gave it.
    const std::string clearNumber = NormalizeSettlement(number);
    if (key == 0 && !clearNumber.empty()) {
        // Only a row of the same kind is the same person: a firm never becomes a citizen.
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("F_BULSTAT").SetAsString(clearNumber);
        q.ParamByName("F_ONLYPER").SetAsString(kind);
        q.Execute(
            "select * from firms where (AClearStr(F_BULSTAT) = :F_BULSTAT) and (F_ONLYPER = :F_ONLYPER) "
            "order by F_ID",
            true);
        // Several rows may share the number; the order by F_ID makes the lowest key the one
        // reused, which also keeps repeated calls consistent.
        if (!q.Eof() && q.FieldByName("F_ID").AsInteger() > 0) {
            key = static_cast<int>(q.FieldByName("F_ID").AsInteger());
            reused = true;
            saved.storedName = trimmed(q.FieldByName("F_NAME").AsString());
            storedPhone = trimmed(q.FieldByName("F_TEL").AsString());
            // Both names are compared in their ClearStr form, so differences that it removes are
            // not reported.
            saved.nameDiffers = ClearStr(saved.storedName) != ClearStr(trimmed(name));
        }
    }
    RunInTransaction(manager().Database(), [&] {
        TSimpleTable& t = manager().NewTable("FIRMS");
        TSimpleRelease release(t);
        // Must be fixed before key receives the sequence value; tested later, a new row would also
        // look existing and its history would say changed instead of added.
        const bool existing = key > 0;
        if (existing) {
            t.TableParam("F_ID", true).SetAsInteger(key);
        } else {
            key = static_cast<int>(t.NextSequenceValue("F_ID_GEN", 1));
            t.TableParam("F_ID").SetAsInteger(key);
        }
        // A person matched by number keeps the name and phone stored for it.
        if (!reused)
            t.TableParam("F_NAME").SetAsString(name);
        t.TableParam("F_BULSTAT").SetAsString(number);
        // A typed phone replaces the stored one even for a reused person. An empty phone is
        // written as empty when the caller named the key itself.
        t.TableParam("F_TEL").SetAsString(reused && clearEmpty(phone) ? storedPhone : phone);
        t.TableParam("F_ONLYPER").SetAsString(kind);
        t.Post();
        THistoryDb::SaveRecord("FIRMS", "F_ID", key, existing ? htChanged : htAdded, group);
    });
    saved.key = key;
    return saved;
}

// mergeGroup deletes parties after re-pointing just the columns it is given, so a new column that
// holds FIRMS keys must be added here or it would keep naming deleted rows. A table with two such
// columns has a row for each. An empty third value means that there is no single key column for
// history.
const std::vector<TPartyReference>& TCommonDB::PartyReferences() {
    static const std::vector<TPartyReference> references = {
        {"OBJECTREGISTER", "OR_FIRM", "OR_ID"},
        {"OBJECTREGISTER", "OR_MANAGERID", "OR_ID"},
        {"OBJECTS", "O_DEPUTYID", "O_ID"},
        {"FIRMS", "F_MANAGERID", "F_ID"},
        {"LICENSES", "L_FIRM", "L_ID"},
        {"TERMPERM", "TP_FID", "TP_ID"},
        {"OBJECTOWNER", "OBJECTOWNER_OWNERID", "OBJECTOWNER_ID"},
        {"CATEGORIZE", "CAT_FIRMID", "CAT_ID"},
        {"TAXI", "TAXI_DEALER", "TAXI_ID"},
        {"TAXI", "TAXI_DUTYPERSONID", "TAXI_ID"},
        {"CARS", "CAR_OWNER", "CAR_ID"},
        {"CARDRIVERS", "CARDRIVER_PERSON", ""},
        {"PAYMENT", "P_FIRMID", ""},
        {"TERMPERM", "TP_MANAGER", "TP_ID"},
        {"ROOMREG", "RR_DEALER", "RR_ID"},
        {"ROOMREG", "RR_MANAGER", "RR_ID"},
    };
    return references;
}

TDealerMergeResult TCommonDB::MergeDealers(const std::vector<TPartyReference>& references,
                                           const std::function<void(int, int)>& progress) {
    TDealerMergeResult result;
    RunInTransaction(manager().Database(), [&] {
        // The candidates are collected in full before any merge, so that no row is changed or
        // deleted under an open reading query. Their order by F_ID decides which row of a group is
        // kept.
        std::vector<int> candidates;
        {
            TSimpleQuery& q = manager().NewQuery();
            TSimpleRelease release(q);
            q.Execute("select F_ID, F_BULSTAT from FIRMS where (AClearStr(F_BULSTAT) <> \"\") order by F_ID",
                      true);
            for (; !q.Eof(); q.Next()) {
                const std::string bulstat = q.Fields(1).AsString();
                if (IsValidEIK(bulstat) || IsValidEGN(bulstat))
                    candidates.push_back(static_cast<int>(q.Fields(0).AsInteger()));
            }
        }
        // Holds kept rows and absorbed duplicates. With candidates 10, 12 and 15, where 12 shares
        // the number of 10, key 12 is added while 10 is processed and is skipped when its turn
        // comes.
        std::set<int> handled;
        const int total = static_cast<int>(candidates.size());
        for (int i = 0; i < total; ++i) {
            if (progress)
                progress(i, total);
            const int key = candidates[static_cast<size_t>(i)];
            if (key <= 0 || !handled.insert(key).second)
                continue;
            // The kept row is read now, not at the start: an earlier group may have
            // re-pointed its МОЛ.
            Row kept;
            {
                TSimpleQuery& q = manager().NewQuery();
                TSimpleRelease release(q);
                q.ParamByName("F_ID").SetAsInteger(key);
                q.Execute("select * from FIRMS where (F_ID = :F_ID)", true);
                if (q.Eof())
                    continue;
                kept = readRow(q);
            }
            std::vector<Row> duplicates;
            {
                TSimpleQuery& q = manager().NewQuery();
                TSimpleRelease release(q);
                // The number is cleared here because the statement compares it with the cleared
                // column; differently written forms of one number thus fall into one group.
                q.ParamByName("NUM").SetAsString(ClearStr(trimmed(text(kept, "F_BULSTAT"))));
                q.ParamByName("F_ID").SetAsInteger(key);
                q.Execute("select * from FIRMS where (AClearStr(F_BULSTAT) = :NUM) and (F_ID <> :F_ID) order "
                          "by F_ID",
                          true);
                for (; !q.Eof(); q.Next()) {
                    // Rows arrive by ascending F_ID, which is also the order in which fillFrom
                    // gets its chance to fill gaps.
                    Row row = readRow(q);
                    handled.insert(static_cast<int>(number(row, "F_ID")));
                    duplicates.push_back(std::move(row));
                }
            }
            if (duplicates.empty())
                continue;
            mergeGroup(kept, duplicates, references);
            // A group of three rows adds 1 to groups and 2 to removed.
            ++result.groups;
            result.removed += static_cast<int>(duplicates.size());
        }
        if (progress)
            progress(total, total);
    });
    return result;
}

// The clear text only decides whether brackets appear; the number itself is shown as given. "Име"
// and "123" without the blank give "Име(123)".
std::string TCommonDB::DealerDisplayText(const std::string& name, const std::string& number,
                                         bool blankBeforeBracket) {
    if (clearEmpty(number))
        return name;
    return name + (blankBeforeBracket ? " (" : "(") + number + ")";
}

std::string TCommonDB::LoggedNumber(const std::string& number, bool isFirm) {
    if (isFirm)
        return number;
    // Characters, not bytes: only the last four stay readable.
    const QString text = QString::fromUtf8(trimmed(number));
    // Ten characters hide 6 and show the last 4. With four or fewer everything is hidden, so "123"
    // becomes "***" and a short number is not revealed whole.
    const qsizetype hidden = text.size() > 4 ? text.size() - 4 : text.size();
    return std::string(static_cast<size_t>(hidden), '*') + text.mid(hidden).toUtf8().toStdString();
}

} // namespace vendaria
