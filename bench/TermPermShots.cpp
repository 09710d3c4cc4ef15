// Pictures of the temporary-permits window for docs/screenshots: the add tab with a permit
// being typed and its signs, the criteria, the results, the view tab and the signs window.

#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/termperm/TAdsInfoForm.h"
#include "documents/termperm/TermPerm.h"
#include "documents/termperm/TfrmeSrchTermPerm.h"
#include "documents/termperm/TfrmeTermPerm.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "search/CriteriaWidgets.h"
#include "shell/UserSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>
#include <stdexcept>

namespace vendaria {

namespace {

// Fills the add frame without saving it, so that the caller can add the signs and take the picture
// first.
void typePermit(TfrmeTermPerm& f) {
    f.frmeDealerQuick1->LoadDealer(2);
    f.frmeDealerQuick2->LoadDealer(1);
    f.cbTPType->SetIdx(1);
    f.cbTPStock->SetText(QStringLiteral("Сладолед и безалкохолни напитки"));
    f.cbTPEquipment->SetText(QStringLiteral("Хладилна витрина"));
    f.cbTPPlace->SetText(QStringLiteral("пл. Свобода, пред фонтана"));
    f.cbTPStatObj->SetText(QStringLiteral("Павилион"));
    f.dtpTPStart->SetDate(QDate(2025, 5, 1));
    f.seTPTerm->setValue(153);
    f.edTPPrice->setText(QStringLiteral("12.50"));
    f.edTPWorkTime->setText(QStringLiteral("09:00 - 22:00"));
    f.edTPDeloNum->setText(QStringLiteral("94-T-311"));
    f.dtpDeloDate->SetDate(QDate(2025, 4, 22));
    f.edTPQuery->setText(QStringLiteral("1207"));
    f.edTPAdsFrom->setText(QStringLiteral("Главен архитект"));
}

} // namespace

// Uses one window for the whole sequence. The permit saved from the add tab is the one shown on
// the view tab at the end, so the steps depend on their order.
void ShootTermPerm(const QDir& folder) {
    // Set before the window is created, so that the setting is already in place while the window
    // builds its frames.
    UserSetting().TPUseAds = true;
    // The window has no parent, so the pointer owns it and frees it on an exception too.
    std::unique_ptr<TfrmRegister> window(CreateTermPermWindow(nullptr));
    window->resize(1120, 1250);
    window->Init(0);
    window->show();
    // Handles the pending show and layout events before the frames are filled and pictured.
    QApplication::processEvents();

    // A cast to a reference throws std::bad_cast if the frame has another type, so no null check
    // is needed.
    auto& add = dynamic_cast<TfrmeTermPerm&>(*window->AddFrame());
    typePermit(add);
    {
        // The form is given the add frame's own signs. The inner block destroys the form before
        // the permit is completed and saved.
        TAdsInfoForm signs(add.Signs(), 0, window.get());
        const char* addresses[] = {"пл. Свобода 1, фасада", "пл. Свобода 1, тотем"};
        for (const char* address : addresses) {
            // Each address goes through Insert, the editors and then Post, so two signs are
            // entered.
            signs.Insert();
            signs.edAddress->setPlainText(QString::fromUtf8(address));
            signs.edRegion->setText(QStringLiteral("Център"));
            signs.seSides->setValue(2);
            signs.Post();
        }
        // Shown only after both signs are posted, so that the picture contains them.
        signs.show();
        SaveWindowPicture(signs, folder, "termperm-signs.png");
    }
    // Must follow the posts above and come before the save, so that the permit is pictured and
    // stored with what the signs supply.
    add.FillFromSigns();
    SaveWindowPicture(*window, folder, "termperm-add.png");
    // A key of zero or less means that nothing was saved, and the run stops here because the view
    // tab needs the key.
    const int key = window->AddNew();
    if (key <= 0)
        throw std::runtime_error("the temporary permit was not saved");

    window->Pages()->setCurrentWidget(window->tsSearch);
    // The inner tabs are looked up by object name, so "pcSearch" has to stay in step with the
    // window.
    window->findChild<QTabWidget*>(QStringLiteral("pcSearch"))->setCurrentWidget(window->tsSearchCriterion);
    auto& criteria = dynamic_cast<TfrmeSrchTermPerm&>(*window->Criteria());
    criteria.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("ООД"));
    criteria.frmeSrchDealer->edSrchDealer.mode->SetSc3State(scContaining);
    // findText returns -1 when no entry matches, which would clear the selection, so this text
    // must equal the entry in the combo box.
    criteria.valid.combo->setCurrentIndex(criteria.valid.combo->findText(QStringLiteral("Валидни между")));
    criteria.valid.from->SetDate(QDate(2025, 6, 1));
    criteria.valid.to->SetDate(QDate(2025, 6, 30));
    SaveWindowPicture(*window, folder, "termperm-criteria.png");

    // The criteria were typed for their picture only; they are cleared so that they do not narrow
    // the results.
    window->ClearSearch();
    if (!window->Search())
        throw std::runtime_error("the search failed");
    SaveWindowPicture(*window, folder, "termperm-results.png");

    window->ShowDocument(key);
    SaveWindowPicture(*window, folder, "termperm-view.png");
}

} // namespace vendaria
