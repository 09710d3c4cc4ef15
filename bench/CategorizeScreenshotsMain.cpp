// vendaria-categorize-screenshots: pictures of the categorization window for the documentation.
// Creates a demonstration database (embedded Firebird, in a temporary folder removed at the
// end), adds two categorizations through the window as a clerk would, saves one as a change of
// circumstances, and saves one PNG per tab and per page of the view tab's history.
//   vendaria-categorize-screenshots <output folder>
// Run it on a real display server (Xvfb) so that the fonts render.

#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/categorize/Categorize.h"
#include "documents/categorize/CategorizeViewTabs.h"
#include "documents/categorize/TfrmeCategorize.h"
#include "documents/categorize/TfrmeSrchCategorize.h"
#include "documents/categorize/TfrmeSrchHistoryType.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vendaria;

namespace {

// Adds the two categories that shoot picks by their ids, so 101 and 102 must stay the same in both
// places. Only 101 gets a KAT_NUMKIND; 102 leaves that column out.
void fill() {
    TSimpleQuery& q = SharedManager()->NewQuery();
    TSimpleRelease release(q);
    q.Execute("insert into KAT_KL (KAT_ID, KAT_TEXT, KAT_NUMKIND) values (101, \"Три звезди\", 4)", false);
    q.Execute("insert into KAT_KL (KAT_ID, KAT_TEXT) values (102, \"Четири звезди\")", false);
}

// Fills the window's add frame field by field and saves it as a new document. Returns what AddNew
// gives: shoot takes a value of 0 or less as a failed save and uses the second call's value as the
// key of the document to open.
int add(TfrmRegister& window, const char* holder, const char* bulstat, const char* site, int category,
        const char* capacity) {
    auto& f = dynamic_cast<TfrmeCategorize&>(*window.AddFrame());
    // The holder has to be stored first, because the dealer frame is given the saved person's key
    // together with the name.
    const int key = TCommonDB::SavePerson(holder, "052 600 100", 0, 0, true, bulstat).key;
    f.frmeDealerQuick1->SetDealer(QString::fromUtf8(holder), key);
    f.frmeObject1->TypeCombo()->SetIdx(5);
    f.frmeObject1->CityCombo()->SetIdx(1);
    f.frmeObject1->StreetCombo()->SetIdx(1);
    f.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("7"));
    f.frmeObject1->NameEdit()->setText(QString::fromUtf8(site));
    // SetIdx takes an item's id, not its position in the list: the category passed here is a
    // KAT_ID from fill, such as 101.
    f.cbCatCategorize->SetIdx(category);
    f.edCatCapacity->setText(QString::fromUtf8(capacity));
    f.edCatCapacityRooms->setText(QStringLiteral("40"));
    f.edCatCapacityBeds->setText(QStringLiteral("80"));
    f.edCatProtocol->setText(QStringLiteral("П-12"));
    f.dtpCatProtocol->SetDate(QDate(2025, 2, 3));
    f.dtpCatCategorizeStart->SetDate(QDate(2025, 2, 10));
    f.edCatDeloNum->setText(QStringLiteral("94-00-15"));
    return window.AddNew();
}

// Runs the whole scenario on one window, and the order matters: the two documents and the change
// must be saved before the search and history pictures, which show them. Each failed step throws,
// so the run doesn't go on to picture a state that was not reached.
void shoot(const QDir& folder) {
    std::unique_ptr<TfrmRegister> window(CreateCategorizeWindow(nullptr));
    window->resize(1120, 1000);
    window->Init(0);
    window->show();
    QApplication::processEvents();
    if (add(*window, "Морски бриз ООД", "103512478", "Хотел Морски бриз", 101, "120") <= 0)
        throw std::runtime_error("a categorization was not saved");
    const int key = add(*window, "Вълна АД", "148765210", "Хотел Вълна", 102, "300");
    if (key <= 0)
        throw std::runtime_error("a categorization was not saved");
    // ShowDocument has not been called yet, so this relies on AddNew leaving the document just
    // saved in the view frame. The cast to a reference throws std::bad_cast if the frame is of
    // another type.
    auto& view = dynamic_cast<TfrmeCategorize&>(*window->ViewFrame());
    view.edComment->setText(QStringLiteral("Нов собственик"));
    if (!window->SaveViewed())
        throw std::runtime_error("the change was not saved");

    window->Pages()->setCurrentWidget(window->tsAdd);
    // The add frame is filled again for the picture only; AddNew is not called, so the database
    // keeps two documents.
    auto& f = dynamic_cast<TfrmeCategorize&>(*window->AddFrame());
    f.cbCatCategorize->SetIdx(101);
    f.edCatCapacity->setText(QStringLiteral("60"));
    SaveWindowPicture(*window, folder, "categorize-add.png");

    window->Pages()->setCurrentWidget(window->tsSearch);
    auto& criteria = dynamic_cast<TfrmeSrchCategorize&>(*window->Criteria());
    criteria.chkShowStopped->setChecked(true);
    SaveWindowPicture(*window, folder, "categorize-criteria.png");
    if (!window->Search())
        throw std::runtime_error("the search failed");
    SaveWindowPicture(*window, folder, "categorize-results.png");

    // Opens the second document again, since it is the one with a saved change and so has a
    // history to show.
    window->ShowDocument(key);
    // The tabs are looked up by object name, so this string must match the name set on the widget.
    auto& tabs = *window->findChild<TCategorizeViewTabs*>(QStringLiteral("CategorizeViewTabs"));
    SaveWindowPicture(*window, folder, "categorize-view.png");
    tabs.pcHistory->setCurrentWidget(tabs.tsHistoryResult);
    SaveWindowPicture(*window, folder, "categorize-history.png");
    // Makes the first history row current before the call that opens a row from the list.
    tabs.dbgHistoryResults->SetCurrentRecord(0);
    tabs.OpenHistoryListRow();
    SaveWindowPicture(*window, folder, "categorize-history-record.png");
    window->close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunScreenshots(argc, argv, "vendaria-categorize-screenshots", fill, shoot);
}
