/*
 * Shows a document's characteristics as a list of check boxes and moves the ticks between the list
 * and storage. Refill builds the rows from the code list of m_registerType, and SetTicked and
 * Ticked translate between check marks and value keys. Init has to come before Load and Save,
 * because both pass the remembered register type on to the store.
 */
#include "documents/notices/TfrmeCheckList.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/notices/CheckListStore.h"
#include "registers/CodeLists.h"
#include "registers/windows/RegisterWindows.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

TCheckListGroup::TCheckListGroup(QWidget* parent) : QGroupBox(QStringLiteral("Характеристики"), parent) {
    auto* layout = new QVBoxLayout(this);
    lbChars = new QListWidget;
    lbChars->setObjectName(QStringLiteral("lbChars"));
    layout->addWidget(lbChars);
}

void TCheckListGroup::Refill() {
    lbChars->clear();
    // Each row carries its value's key under Qt::UserRole, which is how Ticked and SetTicked
    // identify it whatever the row order. The explicit check state is also what makes Qt draw a
    // check box.
    for (const auto& [key, text] : CheckListValues(m_registerType)) {
        auto* item = new QListWidgetItem(ToQString(text), lbChars);
        item->setData(Qt::UserRole, key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

std::vector<int> TCheckListGroup::Ticked() const {
    std::vector<int> keys;
    for (int i = 0; i < lbChars->count(); ++i)
        if (lbChars->item(i)->checkState() == Qt::Checked)
            keys.push_back(lbChars->item(i)->data(Qt::UserRole).toInt());
    return keys;
}

void TCheckListGroup::SetTicked(const std::vector<int>& keys) {
    for (int i = 0; i < lbChars->count(); ++i) {
        QListWidgetItem* item = lbChars->item(i);
        // Rows whose key is absent are actively unticked, so with rows 4, 7, 9 and keys {7, 12}
        // just row 7 ends up ticked.
        const bool on = std::find(keys.begin(), keys.end(), item->data(Qt::UserRole).toInt()) != keys.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

TfrmeCheckList::TfrmeCheckList(QWidget* parent) : TCheckListGroup(parent) {
    setObjectName(QStringLiteral("frmeCheckList1"));
    lbChars->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Редакция"), this, &TfrmeCheckList::EditCodeList);
    connect(lbChars, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(lbChars->mapToGlobal(at)); });
}

void TfrmeCheckList::Init(int registerType) {
    m_registerType = registerType;
    Refill();
}

void TfrmeCheckList::Load(int documentKey) {
    Refill();
    SetTicked(LoadCheckList(m_registerType, documentKey));
}

void TfrmeCheckList::Save(int documentKey) const {
    SaveCheckList(m_registerType, documentKey, Ticked());
}

void TfrmeCheckList::EditCodeList() {
    // The menu action runs from Qt's event loop, which exceptions must not cross, so a failure is
    // shown here.
    try {
        OpenNomenEditor(window(), Nomens(), Numkinds(), "char_kl");
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
