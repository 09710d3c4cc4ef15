#pragma once
// The originals of a document and their versions: TFileData reads and writes the ORIGINALS and
// versions rows on the data manager, TOriginalsCollection holds one document's originals in
// memory (each TOriginal with its TOriginalVersion list, oldest first) and saves what was added
// or changed, one original per transaction, uploading each new version's file to the storage.

#include "data/Value.h"
#include "foundation/Exception.h"
#include "originals/Storage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager;
class TSimpleQuery;

// The right to add, hide and restore originals, and their action-log codes.
constexpr int kOriginalsLevel = 7;
constexpr int kOriginalAddAction = 2201;
constexpr int kOriginalHideAction = 2202;
constexpr int kOriginalRestoreAction = 2203;

VENDARIA_EXCEPTION(EOriginalNoValidDataException, Exception);
VENDARIA_EXCEPTION(ELoadOriginalsException, Exception);
VENDARIA_EXCEPTION(ELoadVersionsException, Exception);

struct TOriginalRow {
    int Id = 0;
    std::string FileName;
    int RedactionType = 0;
    bool Hidden = false;
};

struct TVersionRow {
    int VersionNumber = 0;
    int DirNumber = 0;
    std::string Comment;
    int EditorId = 0;
    DateTime Date;
};

// The rows of originals and versions on one data manager.
class TFileData {
public:
    // Opens the manager's connection when needed.
    explicit TFileData(TSimpleManager& manager);
    ~TFileData();
    TFileData(const TFileData&) = delete;
    TFileData& operator=(const TFileData&) = delete;

    void StartTransaction();
    void EndTransaction(bool commit);
    bool AtEnd() const;

    void LoadOriginals(int documentId, int kind);
    bool NextOriginal(TOriginalRow& row);
    int InsertOriginal(int documentId, int kind, bool hidden, int redactionType, const std::string& fileName);
    // what: 1 file name, 2 redaction type (bits); anything else changes nothing.
    void UpdateOriginal(int id, int what, int redactionType, const std::string& fileName);

    void LoadVersions(int originalId);
    bool NextVersion(TVersionRow& row);
    // The version's numbers from GETVERDIRNUM, its row inserted.
    void InsertVersion(int originalId, const DateTime& date, int editorId, const std::string& comment,
                       int& versionNumber, int& dirNumber);

    // Writes the hidden flag at once, with the row's history and an action-log entry.
    void SetHidden(int id, bool hidden);

private:
    TSimpleManager& m_manager;
    TSimpleQuery* m_query = nullptr;
    bool m_originalsOpened = false;
    bool m_versionsOpened = false;
};

class TOriginalVersion {
public:
    int VersionNumber = 0;
    int DirNumber = 0;
    DateTime Date;
    int EditorId = 0;
    std::string Comment;
    std::filesystem::path LocalFile; // for a version not yet stored
    bool Stored = false;

    // The stored name in the storage: folder number + "/" + version number.
    std::string StoredName() const;
    // The version's file in folder (empty: the storage's default) with the extension.
    std::filesystem::path GetFile(IStorage& storage, const std::filesystem::path& folder,
                                  const std::string& extension) const;
};

class TOriginal {
public:
    int Id = 0;
    std::string FileName;
    int RedactionType = 0;
    bool Hidden = false;
    bool Stored = false;
    bool NameChanged = false;
    bool TypeChanged = false;
    std::vector<TOriginalVersion> Versions; // oldest first; the last is the newest

    void LoadVersions(TFileData& data);
    TOriginalVersion& AddVersion(const std::filesystem::path& file, int editorId, const std::string& comment);
    void SetHidden(TFileData& data, bool hidden);
    // The name part of the file name (either separator), and its extension with the dot.
    std::string DisplayName() const;
    std::string Extension() const;
};

class TOriginalsCollection {
public:
    TOriginalsCollection(int documentId, int kind, TFileData& data, IStorage& storage);

    void Reload();
    // Saves every original in list order, each in its own transaction; the first failure is
    // raised and the originals after it stay unsaved.
    void SaveChanges();
    int AddOriginal(const std::filesystem::path& file, int redactionType, const std::string& comment,
                    int editorId);
    void Remove(int index);
    int Count() const { return static_cast<int>(m_originals.size()); }
    TOriginal& Item(int index) { return *m_originals.at(static_cast<size_t>(index)); }
    // Whether something waits for "Запис".
    bool HasChanges() const;

    TFileData& Data() { return m_data; }
    IStorage& Storage() { return m_storage; }
    int DocumentId() const { return m_documentId; }
    int Kind() const { return m_kind; }

private:
    int m_documentId;
    int m_kind;
    TFileData& m_data;
    IStorage& m_storage;
    std::vector<std::unique_ptr<TOriginal>> m_originals;
};

} // namespace vendaria
