#pragma once
// TdmMain: the program's data module. Registers the workstation and the user, runs the group
// check on its own connection, keeps templates (blanks) in the database, and holds the
// document-generation state. The word-processor side is an interface whose implementation
// comes with the documents.

#include <filesystem>
#include <memory>
#include <string>

namespace vendaria {

class TSimpleDatabase;
class TSimpleProc;

// What the data module asks of the word processor (documents from templates).
class IWordHooks {
public:
    virtual ~IWordHooks() = default;
    virtual bool NewWordDocument(const std::filesystem::path& templateFile) = 0;
    virtual bool OpenWordDocument(const std::filesystem::path& file) = 0;
    virtual void ReplacePlaceholder(const std::string& name, const std::string& value) = 0;
    virtual void ShowWord() = 0;
    virtual void CloseWordDocument() = 0;
};

class TdmMain {
public:
    // The workstation id (key of compdescr), 0 when unknown.
    static int ComputerId();
    // Stores the workstation description (at most 249 characters) and keeps its id; any
    // failure leaves the id 0 without a message.
    static void RegisterComputer();
    static void RegisterComputer(const std::string& description);
    // Inserts or updates the logged-in user's row in USERS (full name).
    static void UpdateUserRecord();
    // Whether the row was already saved in the history group (the procedure GROUPCHECK on a
    // second connection, independent of the shared connection's transaction).
    static bool GroupCheck(int groupId, const std::string& table, std::int64_t recordId, bool onlyCheck);
    // Template files kept in BLANKS.
    static bool SaveBlank(const std::filesystem::path& file, int blankId);
    static bool LoadBlank(const std::filesystem::path& file, int blankId);

    static void SetWordHooks(std::shared_ptr<IWordHooks> hooks);
    static IWordHooks* WordHooks();

    // Drops the group check's connection (at program end, or when the shared one changes).
    static void Shutdown();
};

} // namespace vendaria
