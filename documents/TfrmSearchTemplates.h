#pragma once
// TfrmSearchTemplates: the window "Настройка на полета" in which a user creates, fills, orders,
// saves and deletes the named column sets ("Комплект") of one register. The left list holds
// every field of the register's template field catalogue, the right one the chosen set's
// columns in order; nothing is stored before "Запис".

#include "search/SearchTune.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace vendaria {

// One line of the register's section of the field catalogue.
struct TFieldDesc {
    std::string section; // the last group line before it (a group line: the line itself)
    bool group = false;  // the line names no field
    std::string column;  // the field's column name
    std::string caption;
};

class TfrmSearchTemplates : public QDialog {
    Q_OBJECT
public:
    // The field descriptions of catalogue lines, in order.
    static std::vector<TFieldDesc> FieldDescriptions(const std::vector<std::string>& lines);

    // Opens on the register's sets of the user; raises "Не разпознат регистър за бланки." for
    // a register without a catalogue section, and when the sets cannot be read.
    TfrmSearchTemplates(int registerCode, int userId, QWidget* parent = nullptr);

    // The column text of the right-hand list ("A;B;").
    std::string ColumnText() const;

    QComboBox* cbTitle;
    QPushButton* btnNew;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnRight;
    QPushButton* btnLeft;
    QTreeWidget* lvFields;
    QTreeWidget* lvTemplate;

private:
    void loadSets();
    const TColumnSet* storedSet(int number) const;
    void showChosenSet();
    void appendToTemplate(const TFieldDesc& field);
    void addField();
    void removeField();
    void move(int step);
    void newSet();
    void saveSet();
    void deleteSet();

    int m_registerCode;
    int m_userId;
    std::vector<TFieldDesc> m_fields;
    std::vector<TColumnSet> m_sets;
};

} // namespace vendaria
