#pragma once
// Document numbering: the counters with their prefixes (table NUMKINDDOC_NOM) held in
// memory, the next number of a counter (procedure GET_PREFIX_NUMBER, atomic on the server),
// the changes to counters with their history, and the test whether a counter is in use.

#include "data/SimpleMemData.h"

#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager;

struct TNomkindItem {
    int ID = 0;
    std::string Prefix;
    bool UsePrefix = false;
    bool Active = false;
    std::int64_t Value = 0;
};

class TNumkindContainer {
public:
    TNumkindContainer(std::string tableName = "NUMKINDDOC_NOM",
                      std::string generatorName = "NUMKINDDOC_ID_GEN");

    bool Reload();
    bool AddCounter(const std::string& prefix, bool usePrefix);
    bool SetPrefix(int id, const std::string& prefix);
    bool SetActive(int id, bool active);
    bool SetUsePrefix(int id, bool usePrefix);
    bool SetValue(int id, std::int64_t value);
    bool DeleteCounter(int id);
    // After a change that was saved while reading the counters back failed: the
    // "saved, but ..." text; empty otherwise.
    const std::string& SavedButWarning() const { return m_savedBut; }
    // The next document number of the counter; empty for an id of 0 or less.
    std::string GetPrefixNumber(int id);
    // The same on another connection's manager (a second workstation in tests).
    std::string GetPrefixNumber(int id, TSimpleManager& manager);

    const TNomkindItem* Current() const;
    int Count() const { return static_cast<int>(m_items.size()); }
    const TNomkindItem& Items(int index) const { return m_items.at(static_cast<size_t>(index)); }
    const TNomkindItem* FindByID(int id) const;
    bool ShowAll = false;
    TSimpleMemData& Data() { return m_data; }
    // The display texts of the state and prefix columns ("Активен"/"Неактивен", "Да"/"Не").
    static std::string ActiveText(const Value& value);
    static std::string UsePrefixText(const Value& value);

private:
    template <typename Work> bool change(Work&& work);
    void updateColumn(int id, const std::string& column, const Value& value);

    std::string m_table;
    std::string m_generator;
    std::vector<TNomkindItem> m_items;
    TSimpleMemData m_data;
    std::string m_savedBut;
};

// Whether a counter is still referred to: by any code list with a counter column (not only
// the three the numbering window used to look at), or by system string 30.
bool IsCounterUsed(int id);

} // namespace vendaria
