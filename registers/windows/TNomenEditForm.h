#pragma once
// TNomenEditForm ("Номенклатури"): the code-list editor. One tab per list, a grid of the
// list's values, search, adding and editing through the input box, deleting with Ctrl+Shift+D
// after a confirmation, and the link of a document type to its numbering counter. Every change
// is written with history.

#include "foundation/Exception.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace vendaria {

// A column the grid view does not have.
VENDARIA_EXCEPTION(EDatabaseView, Exception);

class TDBHintGrid;
class TLookupDelegate;
class TNomen;
class TNomens;
class TNumkindContainer;

class TNomenEditForm : public QDialog {
    Q_OBJECT
public:
    // With a list name only that list gets a tab; showKey shows the key column.
    TNomenEditForm(QWidget* parent, TNomens& nomens, TNumkindContainer& counters, const std::string& listName,
                   bool showKey);

    QTabBar* TabControl() const { return uiTabControl; }
    TDBHintGrid* Grid() const { return uiGrid; }
    QLineEdit* SearchText() const { return uiSearchText; }
    QPushButton* AppendButton() const { return uiAppendButton; }
    QPushButton* EditButton() const { return uiEditButton; }
    QPushButton* SearchButton() const { return uiSearchButton; }
    QWidget* CounterPanel() const { return uiCounterPanel; }
    QComboBox* CounterCombo() const { return uiCounterComboBox; }
    QPushButton* SaveButton() const { return uiSaveButton; }
    // The list of the selected tab (nullptr when there is none).
    TNomen* CurrentList() const;

    // The focused row's key (-1 when none or empty) and text.
    int FocusedKey() const;
    std::string FocusedText() const;

    void Append();
    void Edit();
    void Search();
    void DeleteFocused();
    void SaveCounter();

private:
    void showList(int tab);
    void focusedRowChanged();
    void refreshGrid(int keyToFocus);
    int focusedField(const std::string& column) const; // raises when the grid's data lacks it
    void runChange(const std::function<int()>& change);

    TNomens& m_nomens;
    TNumkindContainer& m_counters;
    bool m_showKey;
    std::vector<TNomen*> m_lists;

    QTabBar* uiTabControl;
    QPushButton* uiAppendButton;
    QPushButton* uiEditButton;
    QLineEdit* uiSearchText;
    QPushButton* uiSearchButton;
    TDBHintGrid* uiGrid;
    QWidget* uiCounterPanel;
    QComboBox* uiCounterComboBox;
    QPushButton* uiSaveButton;
    TLookupDelegate* m_counterLookup;
};

} // namespace vendaria
