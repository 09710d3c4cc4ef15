#pragma once
// The characteristics of a document ("Характеристики"): a sorted check list of the CHAR_KL
// values offered for a register type. TCheckListGroup is the list itself, shared by the
// document's frame (TfrmeCheckList: loaded and saved with the document) and the criteria
// (TfrmeSrchCheckList).

#include <QGroupBox>
#include <vector>

class QListWidget;

namespace vendaria {

class TCheckListGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TCheckListGroup(QWidget* parent = nullptr);

    // The values of the register type, none ticked.
    void Refill();
    int RegisterType() const { return m_registerType; }
    // The keys of the ticked values, in the list's order.
    std::vector<int> Ticked() const;
    // Ticks exactly the values whose keys are given (unknown keys are passed over).
    void SetTicked(const std::vector<int>& keys);

    QListWidget* lbChars;

protected:
    int m_registerType = 0;
};

class TfrmeCheckList : public TCheckListGroup {
    Q_OBJECT
public:
    explicit TfrmeCheckList(QWidget* parent = nullptr);

    // Remembers the register type and refills.
    void Init(int registerType);
    // Refills and ticks the document's characteristics.
    void Load(int documentKey);
    // Writes the ticked characteristics for the document inside the caller's transaction;
    // a failure is raised so that the whole save rolls back.
    void Save(int documentKey) const;
    // "Редакция": the code-list editor on the characteristics (the list is not refilled).
    void EditCodeList();
};

} // namespace vendaria
