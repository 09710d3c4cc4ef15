#pragma once
// The code lists (nomenclatures): towns, streets, permit types, ... held in memory after one
// load, resolving a typed text to its key through the clear text (the same text after
// ClearStr / the database's AClearStr), adding unknown texts as new values and showing the
// text of a key. TNomen adds the link to a numbering counter, a fixed second condition and
// history for the code-list editor.

#include "data/SimpleMemData.h"
#include "foundation/Exception.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleManager;

VENDARIA_EXCEPTION(ENomenclaturesException, Exception);

class TNomenclature {
public:
    explicit TNomenclature(TSimpleManager* manager);
    virtual ~TNomenclature() = default;
    TNomenclature(const TNomenclature&) = delete;
    TNomenclature& operator=(const TNomenclature&) = delete;

    const std::string& GetName() const { return Name; }
    const std::string& GetFilter() const { return DefaultFilter; }
    void SetFilter(const std::string& filter) { DefaultFilter = filter; }
    TSimpleMemData& GetData() { return data(); }
    const TSimpleMemData& GetData() const { return data(); }
    const std::string& GetFieldList() const { return FieldList; }
    const std::string& GetTableName() const { return TableName; }
    const std::string& GetCaption() const { return Caption; }
    int GetTextSize() const {
        data();
        return TextSize;
    }
    bool GetShowInEditor() const { return ShowInEditor; }
    void SetShowInEditor(bool flag) { ShowInEditor = flag; }
    bool IsSmallKey() const {
        data();
        return SmallKey;
    }
    bool IsChanged() const { return Changed; }
    void MarkChanged() { Changed = true; }
    void ClearChanged() { Changed = false; }

    virtual void Refresh(const std::string& filter = {});
    // The list is loaded again on its next use, by load (which refreshes it); until then it
    // counts as changed. Loading every list at start-up costs what most sessions never use.
    void RefreshOnUse(std::function<void(TNomenclature&)> load);
    bool LoadPending() const { return m_loadPending; }
    void SortByClearText();
    // Changes the text of a value; a key below 0 adds the text instead. Returns the key.
    virtual int SetText(const std::string& text, int key);
    // The key of the value with the text's clear text (held or in the database), or -1.
    virtual int FindByClearText(const std::string& text);
    // The key of the value with this clear text, added when there is none; -1 when the
    // text's clear text is empty.
    virtual int AddValue(const std::string& text);
    // The key of the value with this clear text whose link column holds linkValue (a model of
    // a make), added with that link when there is none; -1 when the text's clear text is empty.
    int AddLinkedValue(const std::string& text, int linkValue, const std::string& linkColumn);
    bool LocateKey(int key);
    bool LocateText(const std::string& text);
    std::string GetText(int key) const;
    virtual void DeleteValue(int key);
    // Every row in the data's order: (text, key).
    std::vector<std::pair<std::string, int>> FillStrings() const;

    // The storage row of a key, -1 when the list does not hold it.
    int RowOfKey(int key) const;
    // A list that offers the values typed into a register (its name differs from its table):
    // its keys are positions, and it can be neither written nor looked up in the database.
    bool IsReadOnly() const;

    std::string Name, TableName, Caption;
    int TextSize = 0;
    std::string FieldList, DefaultFilter;
    bool ShowInEditor = false;
    std::string KeyField, TextField, ClearField, ExtraFields;
    bool SmallKey = false;
    bool Changed = false;

protected:
    friend class TNomenclatures;
    friend class TNomens;
    TSimpleManager& manager() const;
    // Database look-up by clear text, with an optional extra condition column = value.
    int findInDatabase(const std::string& text, const std::string& extraField, int extraValue);
    // Inserts a new value (key = max + 1) and appends it in memory; returns the key.
    int insertValue(const std::string& text, bool writeTrimmed, bool key32, const std::string& extraField,
                    int extraValue);
    void setRowText(int row, const std::string& text);
    // The values, loaded first when a load is pending.
    TSimpleMemData& data() const;

    TSimpleManager* m_manager;
    std::unique_ptr<TSimpleMemData> m_data;
    std::function<void(TNomenclature&)> m_load;
    mutable bool m_loadPending = false;
};

class TNomen : public TNomenclature {
public:
    using TNomenclature::TNomenclature;

    void SetSecondField(const std::string& name);
    void SetSecondValue(int value);
    int GetSecondValue() const { return SecondValue; }
    void RefreshFiltered(const std::string& filter = {});
    bool HasCounter() const;
    int FindByClearTextFiltered(const std::string& text);
    int AddValueLogged(const std::string& text, int group);
    int SetTextLogged(const std::string& text, int key, int group);
    void DeleteValueLogged(int key, int group);
    // Links a value to a numbering counter (counter <= 0 clears the link).
    void SetCounter(int counter, int key, int group);

    std::string CounterField;
    int SecondValue = -1;
    std::string SecondField;

private:
    void checkSecondValue() const;
};

class TNomenclatures {
public:
    explicit TNomenclatures(TSimpleManager* manager) : m_manager(manager) {}
    virtual ~TNomenclatures() = default;

    TNomenclature& Items(int index) const;
    TNomenclature& ByName(const std::string& name) const;
    int Count() const { return static_cast<int>(m_lists.size()); }
    bool AnyChanged() const;
    TNomenclature& Add(const std::string& name, const std::string& tableName, const std::string& fieldId,
                       const std::string& fieldText, const std::string& fieldClearText,
                       const std::string& extraFields, const std::string& caption,
                       const std::string& defaultFilter, bool showInEditor);
    virtual void Refresh(const std::string& name, const std::string& filter = {});
    // Every list is loaded again on its next use (see TNomenclature::RefreshOnUse).
    virtual void RefreshAll();
    int IndexOf(const std::string& name) const;
    int FindByClearText(const std::string& name, const std::string& text) {
        return ByName(name).FindByClearText(text);
    }
    std::string GetText(const std::string& name, int key) const { return ByName(name).GetText(key); }
    int AddValue(const std::string& name, const std::string& text) { return ByName(name).AddValue(text); }
    int AddLinkedValue(const std::string& name, const std::string& text, int linkValue,
                       const std::string& linkColumn) {
        return ByName(name).AddLinkedValue(text, linkValue, linkColumn);
    }
    int SetText(const std::string& name, const std::string& text, int key) {
        return ByName(name).SetText(text, key);
    }
    void ClearAllChanged();
    void Clear() { m_lists.clear(); }
    std::vector<std::pair<std::string, int>> FillStrings(const std::string& name) const {
        return ByName(name).FillStrings();
    }

protected:
    // Fills a new list's fields (the checks and derived fields of registration).
    static void describe(TNomenclature& list, const std::string& name, const std::string& tableName,
                         const std::string& fieldId, const std::string& fieldText,
                         const std::string& fieldClearText, const std::string& extraFields,
                         const std::string& caption, const std::string& defaultFilter, bool showInEditor);
    std::string unknownName(const std::string& name) const;

    TSimpleManager* m_manager;
    std::vector<std::unique_ptr<TNomenclature>> m_lists;
};

// The program's code lists, registered in the editor's order.
class TNomens : public TNomenclatures {
public:
    explicit TNomens(TSimpleManager* manager);

    TNomen& Add(const std::string& name, const std::string& tableName, const std::string& fieldId,
                const std::string& fieldText, const std::string& fieldClearText,
                const std::string& extraFields, const std::string& caption, const std::string& defaultFilter,
                const std::string& counterField, bool showInEditor);
    TNomen& Nomen(const std::string& name) const;
    void Refresh(const std::string& name, const std::string& filter = {}) override;
    void RefreshAll() override;

    // The key by clear text and the value of a link column of the found row (-1 when no
    // row, the list does not hold it, or the column is empty).
    std::pair<int, int> FindWithLink(const std::string& name, const std::string& text,
                                     const std::string& linkColumn);
    // The same, adding the text (no history) when no key of 1 or more is found.
    std::pair<int, int> FindOrAddWithLink(const std::string& name, const std::string& text,
                                          const std::string& linkColumn);
};

// Trims the characters 8, 10, 13, 32 and 160 (no-break space) from both ends.
std::string TrimNomenText(const std::string& text);

} // namespace vendaria
