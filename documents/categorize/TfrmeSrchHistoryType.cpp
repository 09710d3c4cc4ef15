/*
 * Offers a tickable group whose list of history types becomes an SQL condition on HISTORY_TYPE.
 * Setup has to run first, because it stores the column prefix and fills the list with the keys
 * that Condition reads back. Ticked items take precedence over the selected one, and an unticked
 * group leaves the search unfiltered.
 */
#include "documents/categorize/TfrmeSrchHistoryType.h"

#include "controls/ComboBoxNew.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vendaria {

TfrmeSrchHistoryType::TfrmeSrchHistoryType(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("frmeSrchHistoryType"));
    setTitle(QStringLiteral("Показва история"));
    setCheckable(true);
    setChecked(false);
    auto* layout = new QHBoxLayout(this);
    lblHistoryType = new QLabel(QStringLiteral("Тип"));
    cbSrchHistoryType = new TComboBoxNew;
    cbSrchHistoryType->setObjectName(QStringLiteral("cbSrchHistoryType"));
    cbSrchHistoryType->SetWithCheckBoxes(true);
    layout->addWidget(lblHistoryType);
    layout->addWidget(cbSrchHistoryType, 1);
}

void TfrmeSrchHistoryType::Setup(const std::string& prefix, bool added, bool changed, bool deleted) {
    m_prefix = prefix;
    cbSrchHistoryType->ClearItems();
    cbSrchHistoryType->AddItem(0, QStringLiteral("Всички"));
    if (added)
        cbSrchHistoryType->AddItem(1, QStringLiteral("Добавяне"));
    if (changed)
        cbSrchHistoryType->AddItem(2, QStringLiteral("Редакция"));
    if (deleted)
        cbSrchHistoryType->AddItem(3, QStringLiteral("Изтриване"));
    cbSrchHistoryType->AddItem(4, QStringLiteral("Промяна в обстоятелства"));
    // Runs last because it selects position 0, which exists only after the items are added.
    Reset();
}

void TfrmeSrchHistoryType::Reset() {
    setChecked(false);
    cbSrchHistoryType->ClearChecked();
    cbSrchHistoryType->SetItemIndex(cbSrchHistoryType->Count() > 0 ? 0 : -1);
}

std::string TfrmeSrchHistoryType::Condition() const {
    if (!isChecked())
        return {};
    // Each ticked item by its key (never by its place in the list, which depends on the setup).
    std::string keys;
    for (int position : cbSrchHistoryType->CheckedPositions()) {
        const int key = cbSrchHistoryType->KeyAt(position);
        // Key 0 cancels the filter whatever else is ticked: 0 and 2 give no condition, while 2 and
        // 4 give "2,4".
        if (key == 0)
            return {};
        keys += (keys.empty() ? "" : ",") + std::to_string(key);
    }
    // With no ticks the selected item decides: key 3 gives "in (3)", and 0 or a negative key adds
    // nothing.
    if (keys.empty()) {
        const int key = cbSrchHistoryType->Idx();
        if (key <= 0)
            return {};
        keys = std::to_string(key);
    }
    return " and (" + m_prefix + "HISTORY_TYPE in (" + keys + ")) ";
}

} // namespace vendaria
