#pragma once
// The grid's find window ("Търсене ..."): a small borderless window at the focused cell with a
// text field, and in its full form the column to search, the match mode and exact matching.
// Enter searches; the search runs in steps on a timer, so the window stays responsive and
// Escape stops it. The window follows the found cell and closes when it loses activation.

#include "controls/DBHintGrid.h"

#include <QFrame>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace vendaria {

class TGridFindWindow : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRecordsPerStep = 4000;
    static constexpr int kSpinnerMs = 120;

    explicit TGridFindWindow(TDBHintGrid* grid);

    // Shows the window at the focused cell, with the simple form and the focused column.
    void Open();
    void SetFullForm(bool full);
    bool FullForm() const;
    // Starts a search with the trimmed text on the chosen column.
    void StartSearch();
    void StopSearch();
    bool Searching() const { return m_stepTimer.isActive(); }
    QString StatusText() const;

    QLineEdit* TextEdit() const { return m_text; }
    QComboBox* ColumnCombo() const { return m_column; }
    QRadioButton* StartingButton() const { return m_starting; }
    QRadioButton* ContainingButton() const { return m_containing; }
    QCheckBox* ExactBox() const { return m_exact; }
    int ChosenColumn() const;

signals:
    void SearchFinished(bool found);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step();
    void spin();
    void fillColumns();

    TDBHintGrid* m_grid;
    QWidget* m_full;
    QWidget* m_fullOptions;
    QLabel* m_caption;
    QLabel* m_status;
    QLineEdit* m_text;
    QToolButton* m_more;
    QComboBox* m_column;
    QRadioButton* m_starting;
    QRadioButton* m_containing;
    QCheckBox* m_exact;
    QTimer m_stepTimer;
    QTimer m_spinTimer;
    int m_spinFrame = 0;
    TDBHintGrid::FindRun m_run;
    QPoint m_dragOffset;
    std::vector<int> m_columnOf; // combo position -> grid column
};

} // namespace vendaria
