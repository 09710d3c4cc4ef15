#pragma once
// The grid's value picker ("Избор на стойност..."): a small modal window at the focused cell
// with a combo box of the column's distinct texts. "->" sets the chosen value as the column's
// filter, "x" removes this column's filter and "X" every filter, both reloading the values.

#include <QDialog>
#include <QStringList>

class QToolButton;

namespace vendaria {

class TComboBoxNew;
class TDBHintGrid;

class TValuePicker : public QDialog {
    Q_OBJECT
public:
    TValuePicker(TDBHintGrid* grid, int column);

    // The distinct display texts of the column over the visible records, sorted.
    static QStringList DistinctValues(const TDBHintGrid& grid, int column);

    TComboBoxNew* Combo() const { return m_combo; }
    QToolButton* AcceptButton() const { return m_accept; }
    QToolButton* ClearColumnButton() const { return m_clearColumn; }
    QToolButton* ClearAllButton() const { return m_clearAll; }
    void Reload();

public slots:
    void accept() override; // sets the chosen value as the column's filter
    void reject() override; // Escape cancels unless the combo's list is open

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDBHintGrid* m_grid;
    int m_column;
    TComboBoxNew* m_combo;
    QToolButton* m_accept;
    QToolButton* m_clearColumn;
    QToolButton* m_clearAll;
};

} // namespace vendaria
