/*
 * Keeps the originals of a document and their versions in step between database rows, memory and a
 * file storage. Rows are read through one query that the row reader holds for its whole life, so a
 * list of originals and a list of versions cannot be read side by side: a new load, a write or a
 * transaction boundary ends the reading in progress. The collection fills its list from those
 * rows, takes additions in memory only, and on saving writes each changed original in a
 * transaction that also covers the upload of its new files. Hiding or restoring a stored original
 * bypasses that saving and is written at once.
 */
#include "originals/Originals.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleProc.h"
#include "data/SimpleQuery.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/UserRights.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <new>

namespace vendaria {

namespace {

// One named query serves both LoadOriginals and LoadVersions; the flags m_originalsOpened and
// m_versionsOpened tell whose rows it holds.
constexpr const char* kLoadQuery = "MorvikOrgVerLoad";
constexpr const char* kNoData = "Няма валидни данни в локалния кеш. Нужно е извикване на метода Load... ";

DateTime localNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The remainder keeps only the part below one second: 1'700'000'000'123'456 microseconds since
    // the epoch give 123456.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return DateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(micros));
}

std::string trimRight(std::string text) {
    // For "ab  " the last non-blank is at 1, so erasing starts at 2. For an all-blank or empty
    // text the search gives npos, and npos + 1 wraps to 0, which empties the string.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

// ---------------------------------------------------------------- TFileData

TFileData::TFileData(TSimpleManager& manager) : m_manager(manager) {
    // The connection is opened before the query is taken. The manager is held by reference and
    // must outlive this object.
    m_manager.Database().EnsureOpen();
    m_query = &m_manager.Query(kLoadQuery);
}

TFileData::~TFileData() {
    if (m_query)
        m_query->Release();
}

void TFileData::StartTransaction() {
    // Rows loaded before the transaction may no longer be read: NextOriginal and NextVersion raise
    // until the next load.
    m_originalsOpened = m_versionsOpened = false;
    m_manager.Database().StartTransaction();
}

void TFileData::EndTransaction(bool commit) {
    m_originalsOpened = m_versionsOpened = false;
    TSimpleDatabase& db = m_manager.Database();
    if (!commit) {
        db.Rollback();
        return;
    }
    // A commit can end without success and without an exception. Raising here keeps SaveChanges
    // from marking an original as stored when its rows were not kept.
    if (db.Commit() != crCommitted)
        throw ESimpleInvalidOperation("Записът не е направен: транзакцията е отменена.");
}

bool TFileData::AtEnd() const {
    // A query that is not active counts as being at its end, so the readers stop instead of
    // touching its fields.
    return !m_query->Active() || m_query->Eof();
}

void TFileData::LoadOriginals(int documentId, int kind) {
    // The query is about to lose any version rows it holds, so NextVersion must raise rather than
    // read columns of originals as a version.
    m_versionsOpened = false;
    m_query->Close();
    m_query->Params().Clear();
    m_query->Params().ParamByName("docid").SetAsInteger(documentId);
    m_query->Params().ParamByName("resid").SetAsInteger(kind);
    m_query->Execute(
        "SELECT originals_originalid, originals_filename, originals_redactiontype, originals_hidden "
        "FROM originals WHERE originals_docid=:docid AND originals_resid=:resid "
        "ORDER BY originals_originalid",
        true);
    m_originalsOpened = true;
}

bool TFileData::NextOriginal(TOriginalRow& row) {
    if (!m_originalsOpened)
        throw EOriginalNoValidDataException(kNoData);
    // At the end the row is left untouched; its contents count only when true is returned.
    if (AtEnd())
        return false;
    row.Id = static_cast<int>(m_query->Fields(0).AsInteger());
    row.FileName = trimRight(m_query->Fields(1).AsString());
    row.RedactionType = m_query->Fields(2).IsNull() ? 0 : static_cast<int>(m_query->Fields(2).AsInteger());
    // Only the value 1 means hidden; NULL and other numbers read as visible.
    row.Hidden = !m_query->Fields(3).IsNull() && m_query->Fields(3).AsInteger() == 1;
    // The cursor moves on only after the fields are copied, so each call delivers the current row
    // and prepares the next.
    m_query->Next();
    return true;
}

int TFileData::InsertOriginal(int documentId, int kind, bool hidden, int redactionType,
                              const std::string& fileName) {
    m_originalsOpened = m_versionsOpened = false;
    TSimpleQuery& q = m_manager.NewQuery();
    TSimpleRelease release(q);
    // The id is drawn before the insert so that it can be returned to the caller, which needs it
    // for the log entry and the version rows.
    const int id = static_cast<int>(q.NextSequenceValue("org_id_gen"));
    q.Params().ParamByName("orgid").SetAsInteger(id);
    q.Params().ParamByName("docid").SetAsInteger(documentId);
    q.Params().ParamByName("resid").SetAsInteger(kind);
    q.Params().ParamByName("filename").SetAsString(fileName);
    q.Params().ParamByName("redtype").SetAsInteger(redactionType);
    q.Params().ParamByName("hidden").SetAsInteger(hidden ? 1 : 0);
    q.Execute(
        "INSERT INTO originals (originals_originalid, originals_docid, originals_resid, originals_filename, "
        "originals_redactiontype, originals_hidden) VALUES (:orgid, :docid, :resid, :filename, :redtype, "
        ":hidden)",
        false);
    return id;
}

void TFileData::UpdateOriginal(int id, int what, int redactionType, const std::string& fileName) {
    m_originalsOpened = m_versionsOpened = false;
    // Zero or any bit beyond 1 and 2 ends the call before any SQL is built: 3 writes both columns,
    // 4 writes nothing.
    if (what == 0 || (what & ~3) != 0)
        return;
    TSimpleQuery& q = m_manager.NewQuery();
    TSimpleRelease release(q);
    std::string sql = "UPDATE originals SET";
    if (what & 1) {
        sql += " originals_filename=:filename,";
        q.Params().ParamByName("filename").SetAsString(fileName);
    }
    if (what & 2) {
        sql += " originals_redactiontype=:redtype,";
        q.Params().ParamByName("redtype").SetAsInteger(redactionType);
    }
    // Each part added above ends in a comma, and the last one must go before WHERE. With what = 1,
    // "SET originals_filename=:filename," becomes "SET originals_filename=:filename " and the
    // condition follows.
    sql.back() = ' ';
    sql += "WHERE originals_originalid=:orgid";
    q.Params().ParamByName("orgid").SetAsInteger(id);
    q.Execute(sql, false);
}

void TFileData::LoadVersions(int originalId) {
    m_originalsOpened = false;
    m_query->Close();
    m_query->Params().Clear();
    m_query->Params().ParamByName("orgid").SetAsInteger(originalId);
    // The order by folder number and then version number is what makes the list in memory run from
    // oldest to newest.
    m_query->Execute(
        "SELECT versions_versionnumber, versions_dirnum, versions_versiondate, versions_editorid, "
        "versions_comment FROM versions WHERE versions_originalid= :orgid "
        "ORDER BY versions_dirnum, versions_versionnumber ASC",
        true);
    m_versionsOpened = true;
}

bool TFileData::NextVersion(TVersionRow& row) {
    if (!m_versionsOpened)
        throw EOriginalNoValidDataException(kNoData);
    if (AtEnd())
        return false;
    row.VersionNumber = static_cast<int>(m_query->Fields(0).AsInteger());
    row.DirNumber = static_cast<int>(m_query->Fields(1).AsInteger());
    row.Date = m_query->Fields(2).IsNull() ? DateTime{} : m_query->Fields(2).AsDateTime();
    row.EditorId = m_query->Fields(3).IsNull() ? 0 : static_cast<int>(m_query->Fields(3).AsInteger());
    row.Comment = m_query->Fields(4).IsNull() ? std::string() : trimRight(m_query->Fields(4).AsString());
    m_query->Next();
    return true;
}

void TFileData::InsertVersion(int originalId, const DateTime& date, int editorId, const std::string& comment,
                              int& versionNumber, int& dirNumber) {
    // The block below releases the procedure before the insert starts. Both numbers reach the
    // caller's variables before the row is written, so they may be set even when the insert
    // raises; SaveChanges therefore passes temporary ones.
    m_originalsOpened = m_versionsOpened = false;
    {
        TSimpleProc& p = m_manager.NewProc("GETVERDIRNUM");
        TSimpleRelease release(p);
        p.Open();
        if (p.Eof())
            throw ESimpleInvalidOperation("GETVERDIRNUM не върна номер на версия.");
        versionNumber = static_cast<int>(p.FieldByName("VERSIONNUMBER").AsInteger());
        dirNumber = static_cast<int>(p.FieldByName("VERSIONDIR").AsInteger());
    }
    TSimpleQuery& q = m_manager.NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("orgid").SetAsInteger(originalId);
    q.Params().ParamByName("vnum").SetAsInteger(versionNumber);
    q.Params().ParamByName("dnum").SetAsInteger(dirNumber);
    q.Params().ParamByName("vdate").SetAsDateTime(date);
    q.Params().ParamByName("editor").SetAsInteger(editorId);
    q.Params().ParamByName("comment").SetAsString(comment);
    q.Execute(
        "INSERT INTO versions (versions_originalid, versions_versionnumber, versions_dirnum, "
        "versions_versiondate, versions_editorid, versions_comment) VALUES (:orgid, :vnum, :dnum, :vdate, "
        ":editor, :comment)",
        false);
}

void TFileData::SetHidden(int id, bool hidden) {
    m_originalsOpened = m_versionsOpened = false;
    // The right is checked before the transaction begins, with the same action code that is logged
    // at the end.
    CheckRight(kOriginalsLevel, hidden ? kOriginalHideAction : kOriginalRestoreAction);
    // The flag, the history record and the log entry are made in one run of the transaction body.
    // The row is read back only to give the log its document and file name; if no row has this id,
    // the entry gets document 0 and an empty name.
    RunInTransaction(m_manager.Database(), [&] {
        std::int64_t documentId = 0;
        std::string fileName;
        {
            TSimpleQuery& q = m_manager.NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("orgid").SetAsInteger(id);
            q.Params().ParamByName("hidden").SetAsInteger(hidden ? 1 : 0);
            q.Execute("UPDATE originals SET originals_hidden=:hidden WHERE originals_originalid=:orgid",
                      false);
        }
        {
            TSimpleQuery& q = m_manager.NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("orgid").SetAsInteger(id);
            q.Execute(
                "SELECT originals_docid, originals_filename FROM originals WHERE originals_originalid=:orgid",
                true);
            if (!q.Eof()) {
                documentId = q.Fields(0).AsInteger();
                fileName = q.Fields(1).AsString();
            }
        }
        THistoryDb::SaveRecord("ORIGINALS", "ORIGINALS_ORIGINALID", id, 2, 0);
        LogAction(documentId, id, 0, std::nullopt, trimRight(fileName),
                  hidden ? kOriginalHideAction : kOriginalRestoreAction);
    });
}

// ---------------------------------------------------------------- TOriginalVersion

std::string TOriginalVersion::StoredName() const {
    // Folder 12 and version 345 give "12/345", matching the folder and name SaveChanges passes to
    // UploadFile.
    return std::to_string(DirNumber) + "/" + std::to_string(VersionNumber);
}

std::filesystem::path TOriginalVersion::GetFile(IStorage& storage, const std::filesystem::path& folder,
                                                const std::string& extension) const {
    // A stored version is fetched from the storage, whose local folder is changed by this call. A
    // new one exists only as a local file and is copied under its own name, without using the
    // extension.
    if (Stored) {
        storage.SetLocalFolder(folder);
        return storage.DownloadFile(StoredName(), extension);
    }
    std::filesystem::path target = folder;
    // Without a folder the copy goes to the directory in TEMP, or to the current one when TEMP is
    // unset or empty.
    if (target.empty()) {
        const char* temp = std::getenv("TEMP");
        target = temp && *temp ? std::filesystem::path(temp) : std::filesystem::current_path();
    }
    target /= LocalFile.filename();
    std::error_code error;
    // When the source already is the target there is nothing to copy, and copying a file onto
    // itself would fail. An error left here, for instance because the target does not exist yet,
    // does not matter: copy_file sets the code anew.
    if (std::filesystem::equivalent(LocalFile, target, error))
        return target;
    std::filesystem::copy_file(LocalFile, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw Exception("Файлът не може да бъде копиран: " + target.string());
    return target;
}

// ---------------------------------------------------------------- TOriginal

void TOriginal::LoadVersions(TFileData& data) {
    // A new original has no rows to load, and its unsaved versions must survive the call. For a
    // stored one the list is replaced, including versions not yet saved.
    if (!Stored)
        return;
    Versions.clear();
    try {
        data.LoadVersions(Id);
        TVersionRow row;
        while (data.NextVersion(row)) {
            TOriginalVersion v;
            v.VersionNumber = row.VersionNumber;
            v.DirNumber = row.DirNumber;
            v.Date = row.Date;
            v.EditorId = row.EditorId;
            v.Comment = row.Comment;
            v.Stored = true;
            Versions.push_back(std::move(v));
        }
    } catch (const std::bad_alloc& e) {
        // Running out of memory leaves an empty list rather than a partial one. Other exceptions
        // pass through unchanged.
        Versions.clear();
        throw ELoadVersionsException(std::string("Версиите не могат да бъдат заредени в паметта. ") +
                                     e.what());
    }
}

// Appends the version as the newest, with both numbers 0 and Stored false, which is how
// SaveChanges recognises it. The file is not read until then, so it must stay in place. The
// returned reference holds only until the list changes again.
TOriginalVersion& TOriginal::AddVersion(const std::filesystem::path& file, int editorId,
                                        const std::string& comment) {
    TOriginalVersion v;
    v.LocalFile = file;
    v.EditorId = editorId;
    v.Comment = comment;
    v.Date = localNow();
    Versions.push_back(std::move(v));
    return Versions.back();
}

// A stored original is written first, so the flag in memory stays as it was if that raises. For a
// new one only memory changes, and InsertOriginal writes the flag later.
void TOriginal::SetHidden(TFileData& data, bool hidden) {
    if (Stored)
        data.SetHidden(Id, hidden);
    Hidden = hidden;
}

std::string TOriginal::DisplayName() const {
    // Both separators are accepted whatever the platform: in "C:\docs\a.pdf" the last one is at 7,
    // giving "a.pdf". A name without a separator is returned whole.
    const size_t slash = FileName.find_last_of("/\\");
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

std::string TOriginal::Extension() const {
    // Searching the name part alone keeps a dot in a folder from counting: "v1.2/readme" has no
    // extension, while "a.tar.gz" gives ".gz".
    const std::string name = DisplayName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// ---------------------------------------------------------------- TOriginalsCollection

TOriginalsCollection::TOriginalsCollection(int documentId, int kind, TFileData& data, IStorage& storage)
    : m_documentId(documentId), m_kind(kind), m_data(data), m_storage(storage) {}

// Discards the list, unsaved additions included, and reads it again. Versions stay empty until
// TOriginal::LoadVersions is called; calling that inside the loop would take the query away from
// the rows still being read.
void TOriginalsCollection::Reload() {
    m_originals.clear();
    try {
        m_data.LoadOriginals(m_documentId, m_kind);
        TOriginalRow row;
        while (m_data.NextOriginal(row)) {
            auto o = std::make_unique<TOriginal>();
            o->Id = row.Id;
            o->FileName = row.FileName;
            o->RedactionType = row.RedactionType;
            o->Hidden = row.Hidden;
            o->Stored = true;
            m_originals.push_back(std::move(o));
        }
    } catch (const std::bad_alloc& e) {
        m_originals.clear();
        throw ELoadOriginalsException(std::string("Оргиналите не могат да бъдат заредени в паметта. ") +
                                      e.what());
    }
}

void TOriginalsCollection::SaveChanges() {
    for (auto& item : m_originals) {
        TOriginal& o = *item;
        const bool versionsToStore = std::any_of(o.Versions.begin(), o.Versions.end(),
                                                 [](const TOriginalVersion& v) { return !v.Stored; });
        // Unchanged originals cost no transaction. A change of name or type alone goes on without
        // the check for the right to add, which applies to new originals and new versions.
        if (o.Stored && !o.NameChanged && !o.TypeChanged && !versionsToStore)
            continue;
        if (!o.Stored || versionsToStore)
            CheckRight(kOriginalsLevel, kOriginalAddAction);
        // What the database gave is kept aside and becomes the original's only once committed,
        // so that a rolled-back original stays as it was: new, and listed.
        int id = o.Id;
        // Runs parallel to Versions by index, as pairs of version number and folder number.
        // Entries of versions already stored stay {0, 0} and are skipped below.
        std::vector<std::pair<int, int>> numbers(o.Versions.size(), {0, 0});
        m_data.StartTransaction();
        try {
            if (o.Stored) {
                // Builds the bits UpdateOriginal expects: name and type both changed give 3, only
                // new versions give 0 and no update.
                const int what = (o.NameChanged ? 1 : 0) | (o.TypeChanged ? 2 : 0);
                m_data.UpdateOriginal(o.Id, what, o.RedactionType, o.FileName);
            } else {
                id = m_data.InsertOriginal(m_documentId, m_kind, o.Hidden, o.RedactionType, o.FileName);
                LogAction(m_documentId, id, 0, std::nullopt, o.DisplayName(), kOriginalAddAction);
            }
            for (size_t i = 0; i < o.Versions.size(); ++i) {
                TOriginalVersion& v = o.Versions[i];
                if (v.Stored)
                    continue;
                m_data.InsertVersion(id, v.Date, v.EditorId, v.Comment, numbers[i].first, numbers[i].second);
                // The upload comes before the commit, so a failed upload also undoes the rows and
                // no version is committed without its file having been sent. Folder number goes
                // first, then version number as the name.
                m_storage.UploadFile(v.LocalFile, std::to_string(numbers[i].second),
                                     std::to_string(numbers[i].first));
            }
            m_data.EndTransaction(true);
        } catch (...) {
            // A failure of the rollback is swallowed so that the rethrow below reports the error
            // that caused it.
            try {
                m_data.EndTransaction(false);
            } catch (...) {
            }
            throw;
        }
        o.Id = id;
        o.Stored = true;
        o.NameChanged = o.TypeChanged = false;
        for (size_t i = 0; i < o.Versions.size(); ++i) {
            TOriginalVersion& v = o.Versions[i];
            if (v.Stored)
                continue;
            v.VersionNumber = numbers[i].first;
            v.DirNumber = numbers[i].second;
            v.Stored = true;
            // From here GetFile takes the version from the storage, so the local path is no longer
            // needed.
            v.LocalFile.clear();
        }
    }
}

// Keeps the full path as the file name and adds the file as the first version. Nothing is written
// until SaveChanges; the result is the new item's index.
int TOriginalsCollection::AddOriginal(const std::filesystem::path& file, int redactionType,
                                      const std::string& comment, int editorId) {
    auto o = std::make_unique<TOriginal>();
    o->FileName = file.string();
    o->RedactionType = redactionType;
    o->AddVersion(file, editorId, comment);
    m_originals.push_back(std::move(o));
    return Count() - 1;
}

void TOriginalsCollection::Remove(int index) {
    // Only the list in memory shrinks: no row is deleted, so a stored original returns with
    // Reload. The index must lie between 0 and Count() - 1.
    m_originals.erase(m_originals.begin() + index);
}

// Uses the same conditions as the skip in SaveChanges, and the two must stay in step. Hidden is
// left out because a stored original's flag is written immediately.
bool TOriginalsCollection::HasChanges() const {
    for (const auto& o : m_originals) {
        if (!o->Stored || o->NameChanged || o->TypeChanged)
            return true;
        for (const TOriginalVersion& v : o->Versions)
            if (!v.Stored)
                return true;
    }
    return false;
}

} // namespace vendaria
