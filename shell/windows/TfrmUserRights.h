#pragma once
// TfrmUserRights: the window "Определяне права на потребителя". The administrator picks a
// user and ticks the actions that user may do; every user's choice is kept in a working list
// and saved together with "ОК".

#include "shell/windows/UserRightsList.h"

#include <QDialog>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vendaria {

class TComboBoxNew;

class TfrmUserRights : public QDialog {
    Q_OBJECT
public:
    // Reads the users and their rights; raises when the database cannot be read.
    explicit TfrmUserRights(QWidget* parent = nullptr);

    TComboBoxNew* UserCombo() const { return cbUser; }
    QListWidget* ActionList() const { return clbFields; }
    QPushButton* OkButton() const { return btnOK; }
    QPushButton* CancelButton() const { return btnCancel; }
    QPushButton* AllButton() const { return btnAll; }
    QPushButton* DefaultButton() const { return btnNone; }
    const TRightsWorkingList& WorkingList() const { return m_working; }
    // The row of an action in the list, -1 when it has none.
    int RowOfAction(int code) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadUsers();
    int chosenUser() const; // -1 when none
    void warnNoUser();
    void showUser();
    void itemToggled(QListWidgetItem* item);
    void storeUserText();
    void setAllActions(bool checked);
    void checkAll();
    void defaultRights();
    void save();

    TComboBoxNew* cbUser;
    QListWidget* clbFields;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAll;
    QPushButton* btnNone;
    std::vector<RightsLine> m_lines;
    TRightsWorkingList m_working;
    int m_shownUser = -1;
    bool m_updating = false;
};

} // namespace vendaria
