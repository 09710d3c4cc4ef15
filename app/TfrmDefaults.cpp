/*
 * Lets an administrator pick a default settlement from the CITY_KL code list or type a new one.
 * The constructor refreshes the list when needed, fills the combo box and selects the stored key;
 * save() turns the choice into a key, adding typed text to the list, and stores it as a system
 * string before updating the UserSetting() record. Keys below 1 mean no settlement and are stored
 * as -1.
 */
#include "app/TfrmDefaults.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "shell/SystemString.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

TfrmDefaults::TfrmDefaults(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDefaults"));
    setWindowTitle(QStringLiteral("Подразбиращи се стойности"));
    auto* group = new QGroupBox(QStringLiteral("Номенклатури"));
    auto* grid = new QGridLayout(group);
    cbDealerCity = new TComboBoxNew(group);
    cbDealerCity->setObjectName(QStringLiteral("cbDealerCity"));
    cbDealerCity->SetAllowNewValues(true);
    grid->addWidget(new QLabel(QStringLiteral("Нас. място")), 0, 0);
    grid->addWidget(cbDealerCity, 0, 1);
    grid->setColumnStretch(1, 1);
    btnOK = new QPushButton(QStringLiteral("ОК"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отказ"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(420, 150);

    // The refresh must come before the combo box is filled, or entries changed since the list was
    // loaded would be missing.
    if (Nomens().AnyChanged())
        Nomens().Refresh("CITY_KL");
    // FillStrings gives the text first and the key second, while AddItem takes them the other way
    // round.
    for (const auto& [text, key] : Nomens().FillStrings("CITY_KL"))
        cbDealerCity->AddItem(key, ToQString(text));
    if (UserSetting().DefaultValues > 0)
        cbDealerCity->SetIdx(UserSetting().DefaultValues);
    connect(btnOK, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The window closes only when everything has succeeded. An exception is reported and leaves it
// open with the input intact, and the record keeps the old key because it is assigned after the
// database write.
void TfrmDefaults::save() {
    try {
        int key = cbDealerCity->Idx();
        if (key < 1) {
            // A settlement typed that the list does not have yet is added to it.
            const std::string text = TrimSet(ToUtf8(cbDealerCity->Text()), kBlankChars);
            // Text that ClearStr reduces to nothing counts as no choice, so blank input doesn't
            // create an entry in the list.
            key = ClearStr(text).empty() ? -1 : Nomens().Nomen("CITY_KL").AddValueLogged(text, 0);
        }
        if (key < 1)
            key = -1;
        SysString::SetInt(SysString::DefaultValues, key);
        UserSetting().DefaultValues = key;
        accept();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

// The try block also covers the constructor, which reads the code list and may fail before the
// window is shown.
void OpenDefaultsWindow(QWidget* parent) {
    if (!AdministratorOnly())
        return;
    try {
        TfrmDefaults window(parent);
        window.exec();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
