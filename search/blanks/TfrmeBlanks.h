#pragma once
// TfrmeBlanks: the templates kept in the database. The list tab shows every template; the edit
// tab adds or describes one, loads its content from a file or writes it to one, and opens it
// in the word processor with the field dialog. Every change writes history and the action log.

#include "data/SimpleMemData.h"

#include <QWidget>
#include <filesystem>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vendaria {

class TDBHintGrid;

class TfrmeBlanks : public QWidget {
    Q_OBJECT
public:
    explicit TfrmeBlanks(QWidget* parent = nullptr);

    // Reloads the list and shows the list tab (the edit tab hidden).
    void Init();
    void Reload();

    // The buttons' work (rights checked, messages through the prompt).
    void AddTemplate();
    void EditTemplate();
    bool SaveTemplate();
    bool DeleteTemplate();
    bool LoadFromFile(const std::filesystem::path& file);
    bool SaveToFile(const std::filesystem::path& file);
    bool EditInWordProcessor();

    // The key of the template on the edit tab (0: a new one) and of the list's current row.
    int EditedKey() const { return m_key; }
    int CurrentKey() const;
    TSimpleMemData& Blanks() { return dxBlanks; }

    QTabWidget* pcBlanks;
    QWidget* tsList;
    QWidget* tsEdit;
    TDBHintGrid* dbgBlanks;
    QPushButton* bAdd;
    QPushButton* bEdit;
    QPushButton* bDelete;
    QLabel* sbBlanks;
    QLineEdit* edName;
    QLineEdit* edComment;
    QComboBox* cbType;
    QPushButton* bSave;
    QPushButton* bFromFile;
    QPushButton* bToFile;
    QPushButton* bWord;

private:
    void rowChanged();
    void refreshButtons();
    void showEditTab();
    int currentType() const;

    TSimpleMemData dxBlanks{"dxBlanks"};
    int m_key = 0;
    int m_type = -1;
    bool m_loading = false;
};

} // namespace vendaria
