#include "shell/UserRights.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/Splitter.h"
#include "foundation/TextUtils.h"
#include "shell/HistoryDb.h"
#include "shell/LoginInfo.h"

namespace vendaria {

const char* const kPrivilegeMessage = "Не достатъчни права за извършване на действие!!!\r\n"
                                      "Ако смятате това за грешно обърнете се към системния администратор!!!";

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

template <typename Work> void inTransaction(Work&& work) {
    RunInTransaction(manager().Database(), work);
}

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    // The early return has dealt with empty and blank text, so a last visible character surely
    // exists here.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

std::string TUserRights::GetRights(int userId) {
    TSimpleTable& t = manager().NewTable("USERRIGHTS");
    TSimpleRelease release(t);
    t.TableParam("USERRIGHTS_ID").SetAsInteger(userId);
    t.Open();
    if (t.Eof() || t.FieldByName("USERRIGHTS_BLOB").IsNull())
        return {};
    return t.BlobAsString("USERRIGHTS_BLOB");
}

void TUserRights::SetRights(int userId, const std::string& text) {
    inTransaction([&] {
        bool exists = false;
        {
            TSimpleTable& t = manager().NewTable("USERRIGHTS");
            TSimpleRelease release(t);
            t.TableParam("USERRIGHTS_ID").SetAsInteger(userId);
            t.Open();
            exists = !t.Eof();
            // exists is taken before Clear, since the same table object is then set up again for
            // the write.
            t.Clear();
            t.TableParam("USERRIGHTS_BLOB").SetBlobText(text);
            t.TableParam("USERRIGHTS_ID", exists).SetAsInteger(userId);
            t.Post();
        }
        THistoryDb::SaveRecord("USERRIGHTS", "USERRIGHTS_ID", userId, exists ? htChanged : htAdded, 0);
    });
}

void TUserRights::DeleteRights(int userId) {
    inTransaction([&] {
        TSimpleTable& t = manager().NewTable("USERRIGHTS");
        TSimpleRelease release(t);
        t.TableParam("USERRIGHTS_ID").SetAsInteger(userId);
        t.Open();
        bool exists = !t.Eof();
        t.Close();
        if (exists) {
            // History comes before the delete here but after the post in SetRights, so the row is
            // present at both SaveRecord calls.
            THistoryDb::SaveRecord("USERRIGHTS", "USERRIGHTS_ID", userId, htDeleted, 0);
            t.Delete();
        }
    });
}

void TUserRights::SaveAllRights(const std::vector<std::string>& lines) {
    // SetRights and DeleteRights call inTransaction again inside this one, so the code relies on
    // RunInTransaction accepting nested calls.
    inTransaction([&] {
        for (const auto& line : lines) {
            auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            int id = 0;
            if (!TryParseInt(trimmed(line.substr(0, eq)), id))
                continue;
            // "12=1101;1102;" stores both codes for user 12, "12=" deletes the row, and "12=;"
            // stores a text that allows nothing.
            std::string text = trimmed(line.substr(eq + 1));
            if (text.empty())
                DeleteRights(id);
            else
                SetRights(id, text);
        }
    });
}

bool RightsAllow(const std::string& rightsText, int userLevel, int minimumLevel, int actionCode) {
    // A user of level 7 passes a minimum of 7 or 8 and fails a minimum of 6.
    if (rightsText.empty())
        return minimumLevel >= userLevel;
    std::string code = std::to_string(actionCode);
    TSplitter splitter;
    std::string token;
    if (splitter.Start(rightsText, ';'))
        while (splitter.Next(token))
            if (token == code)
                return true;
    return false;
}

bool CheckRight(int minimumLevel, int actionCode) {
    std::string rights = TUserRights::GetRights(LoginInfo().User.UserId);
    if (!RightsAllow(rights, AccessLevel(), minimumLevel, actionCode))
        throw EPrivilege(kPrivilegeMessage);
    return true;
}

} // namespace vendaria
