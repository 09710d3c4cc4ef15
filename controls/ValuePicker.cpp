/*
 * Offers the texts of one grid column in a combo box and turns the chosen or typed one into that
 * column's filter. The values come from the grid's model, so they are read again after a filter is
 * removed. Accepting passes the combo's text to the grid and closes the window; rejecting leaves
 * the filters as they are at that moment.
 */
#include "controls/ValuePicker.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "data/SimpleMemData.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <set>

namespace vendaria {

// The set drops duplicates and sorts by character code, not by the rules of a language: "b", "a",
// "b" gives "a", "b".
QStringList TValuePicker::DistinctValues(const TDBHintGrid& grid, int column) {
    // Read by position, so the current record stays where it is.
    std::set<QString> values;
    TMemDataModel* model = grid.Model();
    for (int pos = 0; pos < model->rowCount(); ++pos)
        values.insert(model->DisplayText(pos, column));
    return QStringList(values.begin(), values.end());
}

TValuePicker::TValuePicker(TDBHintGrid* grid, int column) : QDialog(grid), m_grid(grid), m_column(column) {
    setWindowTitle(QStringLiteral("Избор на стойност..."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    m_combo = new TComboBoxNew(this);
    m_combo->setMinimumWidth(200);
    m_combo->SetFilterType(2);
    m_combo->SetAllowNewValues(true);
    layout->addWidget(m_combo);
    auto button = [this, layout](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        // Clicking a button leaves the keyboard focus in the combo box.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    m_accept = button(QStringLiteral("->"), QStringLiteral("Избор на стойност"));
    m_clearColumn = button(QStringLiteral("x"), QStringLiteral("Премахва филтър на текуща колона"));
    m_clearAll = button(QStringLiteral("X"), QStringLiteral("Премахва всички филтри"));
    connect(m_accept, &QToolButton::clicked, this, &TValuePicker::accept);
    connect(m_clearColumn, &QToolButton::clicked, this, [this] {
        m_grid->ClearColumnFilter(m_column);
        Reload();
    });
    connect(m_clearAll, &QToolButton::clicked, this, [this] {
        m_grid->ClearAllFilters();
        Reload();
    });
    // The list is filled first, then the text of an existing filter is put in, so the user can
    // continue from it. Without a filter the pointer is null.
    Reload();
    if (const auto* f = m_grid->FilterOf(m_column))
        m_combo->SetText(f->typed);
    adjustSize();
    move(m_grid->FocusedCellBottomLeft());
    m_combo->setFocus();
}

void TValuePicker::Reload() {
    // The text is saved and restored around the refill, so removing a filter does not lose what
    // the user typed.
    const QString text = m_combo->Text();
    m_combo->ClearItems();
    int key = 0;
    for (const QString& value : DistinctValues(*m_grid, m_column))
        m_combo->AddItem(key++, value);
    m_combo->SetText(text);
}

void TValuePicker::accept() {
    // An open list is closed before the combo's text is read for the filter.
    if (m_combo->IsDroppedDown())
        m_combo->CloseUp(true);
    m_grid->SetColumnFilter(m_column, m_combo->Text(), false);
    QDialog::accept();
}

void TValuePicker::keyPressEvent(QKeyEvent* event) {
    // QDialog answers Enter by clicking a default push button, but this window creates only tool
    // buttons, so Enter is handled here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing by the window frame also arrives here, so the window stays while the list is open.
void TValuePicker::reject() {
    if (m_combo->IsDroppedDown())
        return; // Escape belongs to the open list
    QDialog::reject();
}

} // namespace vendaria
