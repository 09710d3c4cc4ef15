#pragma once
// The column export's saved views: named sets of columns with their ticks, kept per window
// (the window key) and user in the program's settings file (MrvVendaria.ini, code page 1251).
// InitUnit names that file and the user once at start-up; without it views are unavailable.

#include <filesystem>
#include <string>
#include <vector>

namespace vendaria {

struct TSaveRepViewColumn {
    std::string name; // the column's caption
    bool visible = false;
};

struct TSaveRepView {
    std::string viewName;
    std::string userName;
    std::string windowKey;
    int number = -1;
    std::vector<TSaveRepViewColumn> master;
    bool hasDetail = false;
    std::vector<TSaveRepViewColumn> detail;

    // The view's section in the settings file: window key + "_" + number.
    std::string SectionName() const;
};

class TSaveRepViewSettings {
public:
    static constexpr const char* kMainSection = "MRVViewMain";

    TSaveRepViewSettings(std::filesystem::path file, std::string userName);

    const std::filesystem::path& FileName() const { return m_file; }
    const std::string& UserName() const { return m_user; }
    // Views need both a settings file and a user name.
    bool Available() const { return !m_file.empty() && !m_user.empty(); }

    // Reads every view of the file; a file that cannot be read gives no views.
    void Load();
    const std::vector<TSaveRepView>& Views() const { return m_views; }
    int Counter() const { return m_counter; }
    // The views of a window for the current user (both compared without regard to case).
    std::vector<const TSaveRepView*> ViewsFor(const std::string& windowKey) const;
    const TSaveRepView* Find(int number) const;

    // The writes throw EIniFile when the file cannot be written (or a name has no code page
    // 1251 form); the views in memory then stay as they were.
    // A new view with the next number (the counter grows by one and is written too).
    const TSaveRepView& AddView(const std::string& windowKey, const std::string& viewName,
                                const std::vector<TSaveRepViewColumn>& master);
    // Replaces a view's columns and rewrites its section.
    void SaveView(int number, const std::vector<TSaveRepViewColumn>& master);
    void EraseView(int number);

private:
    void write(const TSaveRepView& view) const;

    std::filesystem::path m_file;
    std::string m_user;
    std::vector<TSaveRepView> m_views;
    int m_counter = 0;
};

// "MRVView_<window>_<parent>_<grid>_NONAME_<user>_<master count>_<detail count>", the names in
// their comparison form.
std::string SaveRepWindowKey(const std::string& windowName, const std::string& parentName,
                             const std::string& gridName, const std::string& userName, int masterCount,
                             int detailCount = 0);

// Called once at start-up with the settings file and the login name.
void InitUnit(const std::filesystem::path& settingsFile, const std::string& userName);
const std::filesystem::path& ViewSettingsFile();
const std::string& ViewUserName();

} // namespace vendaria
