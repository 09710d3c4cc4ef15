/*
 * Reads one notice from OBJECTREGISTER by key, over defaults filled in beforehand, so a missing
 * notice still gives a usable result.
 */
#include "documents/store/NoticeLookup.h"

#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"

#include <ctime>

namespace vendaria {

namespace {

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2 and 5.
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace

TNoticeInfo GetNoticeFull(int key, const std::string& number, const std::string& volume,
                          TSimpleManager* manager) {
    TNoticeInfo info;
    info.number = number;
    info.volume = volume;
    info.date = today();
    if (key <= 0)
        return info;
    TSimpleQuery& q = (manager ? *manager : RequireSharedManager()).NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("OR_ID").SetAsInteger(key);
    q.Execute(
        "select OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT from OBJECTREGISTER where (OR_ID=:OR_ID)",
        true);
    if (q.Eof())
        return info;
    // Set only once a row has been read, so a key above 0 tells the caller that the notice exists.
    info.key = key;
    info.number = q.Fields(0).AsString();
    info.volume = q.Fields(1).AsString();
    // A notice stored without a start date keeps today's date from above, so the date alone does
    // not show whether the notice was found.
    if (!q.Fields(2).IsNull())
        info.date = q.Fields(2).AsDate();
    info.trader = q.Fields(3).IsNull() ? 0 : static_cast<int>(q.Fields(3).AsInteger());
    info.site = q.Fields(4).IsNull() ? 0 : static_cast<int>(q.Fields(4).AsInteger());
    return info;
}

int GetNotice(int key, std::string& number, std::string& volume, Date& date, TSimpleManager* manager) {
    const TNoticeInfo info = GetNoticeFull(key, number, volume, manager);
    number = info.number;
    volume = info.volume;
    date = info.date;
    return info.key;
}

} // namespace vendaria
