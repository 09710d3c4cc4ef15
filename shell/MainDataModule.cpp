/*
 * Registers the workstation, keeps the user's row up to date, runs the group check and moves
 * blanks between files and the BLANKS table. Most of this goes through the shared manager;
 * GroupCheck has its own second connection, opened on first use and kept until Shutdown. That
 * connection, its procedure, the computer id and the Word hooks are state shared by the methods
 * here.
 */
#include "shell/MainDataModule.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/Workstation.h"
#include "shell/LoginInfo.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace vendaria {

namespace {

int g_computerId = 0;
std::unique_ptr<TSimpleDatabase> g_groupCheckDb;
std::unique_ptr<TSimpleProc> g_groupCheckProc;
std::shared_ptr<IWordHooks> g_wordHooks;

TSimpleManager& manager() {
    return RequireSharedManager();
}

// The first n characters (not bytes) of UTF-8 text.
std::string firstCharacters(const std::string& text, size_t n) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls just
    // before character n + 1 starts, so a multi-byte character is never split.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

} // namespace

int TdmMain::ComputerId() {
    return g_computerId;
}

void TdmMain::RegisterComputer() {
    std::string description;
    try {
        description = DescribeWorkstation();
    } catch (...) {
        g_computerId = 0;
        return;
    }
    RegisterComputer(description);
}

// Registration is optional: any failure, or an empty result, leaves the id at 0 and raises
// nothing.
void TdmMain::RegisterComputer(const std::string& description) {
    try {
        TSimpleProc& proc = manager().NewProc("ADDCOMPDESCR");
        TSimpleRelease release(proc);
        proc.ParamByName("CDESCR").SetAsString(firstCharacters(description, 249));
        // The result column is read by position: PostgreSQL names it after the function.
        proc.Open();
        g_computerId = proc.Eof() ? 0 : static_cast<int>(proc.Fields(0).AsInteger());
    } catch (...) {
        g_computerId = 0;
    }
}

void TdmMain::UpdateUserRecord() {
    const TRUserInfo& user = LoginInfo().User;
    RunInTransaction(manager().Database(), [&] {
        TSimpleTable& t = manager().NewTable("USERS");
        TSimpleRelease release(t);
        t.TableParam("USER_ID").SetAsInteger(user.UserId);
        t.Open();
        // Whether the row exists decides how USER_ID is passed for the write below; reading and
        // writing share one transaction.
        bool exists = !t.Eof();
        t.Clear();
        t.TableParam("USER_RNM").SetAsString(user.FullName);
        t.TableParam("USER_ID", exists).SetAsInteger(user.UserId);
        t.Post();
    });
}

bool TdmMain::GroupCheck(int groupId, const std::string& table, std::int64_t recordId, bool onlyCheck) {
    if (!g_groupCheckDb) {
        g_groupCheckDb = OpenSecondConnection();
        g_groupCheckProc = std::make_unique<TSimpleProc>(g_groupCheckDb.get(), "GROUPCHECK");
    }
    TSimpleProc& p = *g_groupCheckProc;
    // The procedure object is reused between calls, so values from the previous check have to go
    // first.
    p.Clear();
    p.DescribeParams("GROUPCHECK");
    std::string upper = table;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    p.ParamByName("AGROUPID").SetAsInteger(groupId);
    p.ParamByName("ATABLE").SetAsString(upper);
    p.ParamByName("ATABLEID").SetAsInteger(recordId);
    p.ParamByName("AONLYCHECK").SetAsInteger(onlyCheck ? 1 : 0);
    p.Open();
    // Only a first column equal to 1 counts as yes; an empty result is a no.
    bool result = !p.Eof() && p.Fields(0).AsInteger() == 1;
    p.Close();
    return result;
}

bool TdmMain::SaveBlank(const std::filesystem::path& file, int blankId) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Exception("Файлът " + file.string() + " не може да бъде прочетен.");
    std::ostringstream data;
    data << in.rdbuf();
    TSimpleTable& t = manager().NewTable("BLANKS");
    TSimpleRelease release(t);
    t.TableParam("b_id", true).SetAsInteger(blankId);
    t.TableParam("b_data").SetAsBlob(data.str());
    t.Post();
    // False when no row has this id.
    return t.RowsAffected() > 0;
}

bool TdmMain::LoadBlank(const std::filesystem::path& file, int blankId) {
    TSimpleTable& t = manager().NewTable("BLANKS");
    std::string data;
    bool found = false;
    {
        // The inner block releases the table before any file work starts; the data has been copied
        // out by then.
        TSimpleRelease release(t);
        t.TableParam("B_ID").SetAsInteger(blankId);
        t.Open();
        if (!t.Eof() && !t.FieldByName("B_DATA").IsNull()) {
            data = t.BlobAsString("B_DATA");
            found = true;
        }
    }
    if (!found)
        return false;
    // Opening truncates the file, so this waits until the blank is found; a missing blank leaves
    // an existing file as it was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out)
        throw Exception("Файлът " + file.string() + " не може да бъде записан.");
    return true;
}

void TdmMain::SetWordHooks(std::shared_ptr<IWordHooks> hooks) {
    g_wordHooks = std::move(hooks);
}
IWordHooks* TdmMain::WordHooks() {
    return g_wordHooks.get();
}

void TdmMain::Shutdown() {
    // The procedure was built on a pointer to the connection, so it must be destroyed first. A
    // later GroupCheck opens both again.
    g_groupCheckProc.reset();
    g_groupCheckDb.reset();
    g_computerId = 0;
}

} // namespace vendaria
