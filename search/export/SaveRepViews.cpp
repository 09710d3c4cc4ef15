/*
 * Keeps the saved column views of the export windows in an ini file, one section per view, and
 * mirrors them in memory. Load fills the list from the file; adding, saving and erasing change the
 * file first and the list afterwards, so a failed write leaves the list as it was. The main
 * section holds a counter shared by all windows and users, from which new views get their numbers.
 * InitUnit sets the file and user that ViewSettingsFile and ViewUserName hand out.
 */
#include "search/export/SaveRepViews.h"

#include "foundation/IniFile.h"
#include "foundation/TextUtils.h"

#include <algorithm>

namespace vendaria {

namespace {

// Created on first use, and empty until InitUnit assigns it; an empty path makes Available false.
std::filesystem::path& settingsFile() {
    static std::filesystem::path file;
    return file;
}
std::string& settingsUser() {
    static std::string user;
    return user;
}

bool sameText(const std::string& a, const std::string& b) {
    return UpperCase(a) == UpperCase(b);
}

// Reads entries 0 to count - 1: a count of 2 reads COL_NAME_0, COL_VIS_0, COL_NAME_1 and
// COL_VIS_1. A missing entry still yields a column, named NONAME and unticked, so positions do not
// shift; a count of zero or less gives an empty list.
std::vector<TSaveRepViewColumn> readColumns(const TIniFile& ini, const std::string& section,
                                            const std::string& countKey, const std::string& nameKey,
                                            const std::string& visibleKey) {
    std::vector<TSaveRepViewColumn> columns;
    const long long count = ini.ReadInteger(section, countKey, 0);
    for (long long i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        columns.push_back(
            {ini.ReadString(section, nameKey + n, "NONAME"), ini.ReadBool(section, visibleKey + n, false)});
    }
    return columns;
}

// The counterpart of readColumns, and must use the same keys. It removes no old entries; write
// erases the section beforehand.
void writeColumns(TIniFile& ini, const std::string& section, const std::vector<TSaveRepViewColumn>& columns,
                  const std::string& countKey, const std::string& nameKey, const std::string& visibleKey) {
    ini.WriteInteger(section, countKey, static_cast<long long>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string n = std::to_string(i);
        ini.WriteString(section, nameKey + n, columns[i].name);
        ini.WriteBool(section, visibleKey + n, columns[i].visible);
    }
}

} // namespace

std::string TSaveRepView::SectionName() const {
    return windowKey + "_" + std::to_string(number);
}

TSaveRepViewSettings::TSaveRepViewSettings(std::filesystem::path file, std::string userName)
    : m_file(std::move(file)), m_user(std::move(userName)) {}

void TSaveRepViewSettings::Load() {
    m_views.clear();
    m_counter = 0;
    if (!Available())
        return;
    try {
        const TIniFile ini(m_file);
        m_counter = static_cast<int>(ini.ReadInteger(kMainSection, "SectionCount", 0));
        for (const std::string& section : ini.Sections()) {
            // The length is tested before the prefix is cut. The main section has the same prefix
            // and must be left out, or it would appear as a view.
            if (section.size() < 7 || UpperCase(section.substr(0, 7)) != "MRVVIEW" ||
                sameText(section, kMainSection))
                continue;
            TSaveRepView view;
            // The last underscore is the one that counts, as the window key has underscores of its
            // own: "MRVView_A_B_C_NONAME_u_5_0_12" gives the key up to "_5_0" and the number 12.
            const size_t underscore = section.rfind('_');
            view.windowKey = underscore == std::string::npos ? section : section.substr(0, underscore);
            int number = -1;
            // Without a readable number the view gets -1, whatever the failed parse left in the
            // variable.
            if (underscore == std::string::npos || !TryParseInt(section.substr(underscore + 1), number))
                number = -1;
            view.number = number;
            view.master = readColumns(ini, section, "GridColCount", "COL_NAME_", "COL_VIS_");
            // The presence of the count key decides, not its value, so an empty detail list stays
            // distinct from having none.
            view.hasDetail = ini.ValueExists(section, "GridColCountD");
            if (view.hasDetail)
                view.detail = readColumns(ini, section, "GridColCountD", "COL_NAMED_", "COL_VISD_");
            view.userName = ini.ReadString(section, "User", "NOUSER");
            view.viewName = ini.ReadString(section, "ViewName", "NONAME");
            m_views.push_back(std::move(view));
        }
    } catch (const std::exception&) {
        // An unreadable settings file means no saved views; the export itself still works.
        m_views.clear();
    }
}

// The pointers lead into m_views and hold only until the next Load, AddView or EraseView.
std::vector<const TSaveRepView*> TSaveRepViewSettings::ViewsFor(const std::string& windowKey) const {
    std::vector<const TSaveRepView*> views;
    for (const TSaveRepView& view : m_views)
        if (sameText(view.windowKey, windowKey) && sameText(view.userName, m_user))
            views.push_back(&view);
    return views;
}

// Searches the views of all windows and users by number alone and returns the first match. The
// pointer has the same limited life as those from ViewsFor.
const TSaveRepView* TSaveRepViewSettings::Find(int number) const {
    auto it = std::find_if(m_views.begin(), m_views.end(),
                           [&](const TSaveRepView& v) { return v.number == number; });
    return it == m_views.end() ? nullptr : &*it;
}

void TSaveRepViewSettings::write(const TSaveRepView& view) const {
    TIniFile ini(m_file);
    const std::string section = view.SectionName();
    // Erasing first drops entries beyond the new column count, and a leftover GridColCountD that
    // Load would take for a detail list.
    ini.EraseSection(section);
    writeColumns(ini, section, view.master, "GridColCount", "COL_NAME_", "COL_VIS_");
    if (view.hasDetail)
        writeColumns(ini, section, view.detail, "GridColCountD", "COL_NAMED_", "COL_VISD_");
    ini.WriteString(section, "User", view.userName);
    ini.WriteString(section, "ViewName", view.viewName);
}

// The returned reference points into m_views and may be invalid after the next change to the list.
const TSaveRepView& TSaveRepViewSettings::AddView(const std::string& windowKey, const std::string& viewName,
                                                  const std::vector<TSaveRepViewColumn>& master) {
    TSaveRepView view;
    view.windowKey = windowKey;
    view.userName = m_user;
    view.viewName = viewName;
    view.master = master;
    {
        // Another window may have handed out numbers since this one read the file.
        const TIniFile ini(m_file);
        // The larger counter wins: with 4 in memory and 7 in the file the new view gets 8, so it
        // does not take the section of a view another window added.
        m_counter = std::max(m_counter, static_cast<int>(ini.ReadInteger(kMainSection, "SectionCount", 0)));
    }
    view.number = m_counter + 1;
    write(view);
    TIniFile(m_file).WriteInteger(kMainSection, "SectionCount", view.number);
    m_counter = view.number;
    // Added only after both writes have succeeded.
    m_views.push_back(std::move(view));
    return m_views.back();
}

// Only the master columns change; names, number and detail columns are kept. An unknown number is
// ignored.
void TSaveRepViewSettings::SaveView(int number, const std::vector<TSaveRepViewColumn>& master) {
    auto it = std::find_if(m_views.begin(), m_views.end(),
                           [&](const TSaveRepView& v) { return v.number == number; });
    if (it == m_views.end())
        return;
    // Works on a copy, so an exception from write leaves the view in memory untouched.
    TSaveRepView changed = *it;
    changed.master = master;
    write(changed);
    *it = std::move(changed);
}

void TSaveRepViewSettings::EraseView(int number) {
    auto it = std::find_if(m_views.begin(), m_views.end(),
                           [&](const TSaveRepView& v) { return v.number == number; });
    if (it == m_views.end())
        return;
    // The counter is not lowered, so the erased number is not given out again.
    TIniFile(m_file).EraseSection(it->SectionName());
    m_views.erase(it);
}

// The column counts are part of the key, so a grid whose number of columns has changed no longer
// finds its earlier views. The user name goes in as it is, without ClearStr.
std::string SaveRepWindowKey(const std::string& windowName, const std::string& parentName,
                             const std::string& gridName, const std::string& userName, int masterCount,
                             int detailCount) {
    return "MRVView_" + ClearStr(windowName) + "_" + ClearStr(parentName) + "_" + ClearStr(gridName) + "_" +
           ClearStr("NONAME") + "_" + userName + "_" + std::to_string(masterCount) + "_" +
           std::to_string(detailCount);
}

// Assigns the shared file and user; settings objects built earlier keep the values they were
// given.
void InitUnit(const std::filesystem::path& file, const std::string& userName) {
    settingsFile() = file;
    settingsUser() = userName;
}

const std::filesystem::path& ViewSettingsFile() {
    return settingsFile();
}

const std::string& ViewUserName() {
    return settingsUser();
}

} // namespace vendaria
