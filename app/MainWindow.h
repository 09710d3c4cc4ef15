#pragma once
// TfrmMain: the program's main window "МОРВИК Търговия": one column of register buttons and
// the menu "Системни". Closing it ends the program and records the end of work.

#include "controls/SimpleForm.h"

#include <QPushButton>

class QAction;
class QMenu;
class QMenuBar;

namespace vendaria {

class TfrmMain : public TSimpleForm {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    QPushButton* bNotice;
    QPushButton* bLicence;
    QPushButton* bTermPerm;
    QPushButton* bRegistration;
    QPushButton* bCategorize;
    QPushButton* btnTaxi;
    QPushButton* bOverview;
    QPushButton* bQuit;
    QMenuBar* mmTrade;
    QMenu* mmSystem;

    // A menu item by its name (nullptr when none).
    QAction* Item(const QString& name) const;
    // Applies a new base colour and writes it into the settings file.
    void ApplyNewBaseColor(int colour);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* addButton(const char* name, const QString& caption);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QString& hint = {});
    void buildMenu();
    void toggleCashDesk();
    void syncPayments();
    void showAbout();
    void chooseColour();

    bool m_shown = false;
    bool m_endLogged = false;
};

} // namespace vendaria
