/*
 * Describes the notices register to the shared register window and offers the entry points that
 * open it. NoticesDocuments holds the table, columns, linked tables and messages;
 * NoticesDescription wraps it with captions, grid columns and factories for the frame and the
 * criteria. The window functions pass that description to the shared openers and do no register
 * work themselves. FindNotice stands apart: it runs the modal finder dialog and hands back the
 * chosen keys.
 */
#include "documents/notices/Notices.h"

#include "documents/RegisterOpener.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/notices/TfrmSearchNotice.h"
#include "documents/notices/TfrmeNotice.h"
#include "documents/notices/TfrmeSrchNotice.h"
#include "shell/HistoryDb.h"

namespace vendaria {

const TDocumentDescription& NoticesDocuments() {
    // Built once, on the first call, and then shared by reference for the rest of the program;
    // being const, it cannot be adjusted for one window.
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "OBJECTREGISTER";
        k.keyColumn = "OR_ID";
        k.keyGenerator = "SET_OR_ID";
        k.numberColumn = "OR_NOMTXT";
        k.dateColumn = "OR_DTSTART";
        k.endDateColumn = "OR_DTSTOP";
        k.typeColumn = "OR_KIND";
        k.typeList = "NOTICETYPE";
        k.typeCounterColumn = "NOTICETYPE_NUMKIND";
        k.typeKeyColumn = "NOTICETYPE_ID";
        k.typeTextColumn = "NOTICETYPE_TEXT";
        k.holderColumn = "OR_FIRM";
        k.siteColumn = "OR_OBJECT";
        k.breakDateColumn = "OR_BREAKDATE";
        k.breakReasonColumn = "OR_BREAKDATEREASON";
        k.erasedColumn = "OR_ERASED";
        k.volumeColumn = "OR_RTOM";
        k.restorable = false; // a termination is final
        // Documents that took their site and trader from the notice keep pointing at it.
        k.linkedFrom = {{"LICENSES", "L_NOTICE", "L_ERASED"},
                        {"TERMPERM", "TP_NOTICE", "TP_ERASED"},
                        {"CATEGORIZE", "CAT_NOTICEID", ""},
                        {"ROOMREG", "RR_NOTICE", ""}};
        k.payType = 3;
        k.templateKind = 2;
        k.actions = {1501, 1502, 1503, 1504, 1505, 1506, 1507};
        k.levels = {9, 8, 8, 6};
        k.texts.changeDeleted = "Не може да променяте изтрито уведомление";
        k.texts.changeTerminated = "Не може да променяте прекратено уведомление!!!";
        k.texts.hasPayments = "Уведомлението не може да бъде изтрито, има направени плащания по него!!!";
        k.texts.hasLinks = "Уведомлението не може да бъде изтрито, към него има свързани документи!!!";
        k.texts.typeMissing = "Изберете вид на уведомлението";
        k.texts.notFound = "Уведомлението не е намерено!";
        // Captures nothing, so the stored function stays valid however long or often the
        // description is copied.
        k.saveHistory = [](std::int64_t key, int type, int group) {
            THistoryDb::SaveNotice(key, type, group);
        };
        return k;
    }();
    return kind;
}

// Returns a new description by value on each call, with its own copy of the document description,
// so a caller may change its copy without affecting other windows.
TRegisterDescription NoticesDescription() {
    TRegisterDescription d;
    d.kind = NoticesDocuments();
    d.objectName = QStringLiteral("frmNotice");
    d.caption = QStringLiteral("УВЕДОМЛЕНИЯ");
    d.quickRegister = qrNotices;
    d.addCaption = QStringLiteral("Добавяне");
    d.addButtonHint =
        QStringLiteral("Добавя уведомлението в базата данни и изчиства формата за въвеждане на ново");
    d.newPlusHint = QStringLiteral("Копира и информацията за уведомлението");
    d.columnSetCode = 7;
    d.sortColumn = "OR_ID";
    // The first entry of each column is a field name that has to match the data exactly; the
    // titles are only for display.
    d.columns = {{"OR_NOMTXT", QStringLiteral("№ рег."), 70},
                 {"OR_RTOM", QStringLiteral("Том"), 50},
                 {"OR_DTSTART", QStringLiteral("Дата"), 95},
                 {"NOTICETYPE_TEXT", QStringLiteral("Вид"), 170},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"DEALERDEPUTY_NAME", QStringLiteral("Отговорник за обекта"), 140},
                 {"O_NAME", QStringLiteral("Обект"), 140},
                 {"OBJECTCITY_TEXT", QStringLiteral("Нас. място"), 90},
                 {"OBJECTUL_TEXT", QStringLiteral("Улица"), 150},
                 {"O_ULNOM", QStringLiteral("№"), 40},
                 {"OR_ACTIVITY", QStringLiteral("Дейност"), 160},
                 {"OR_SPIRT", QStringLiteral("Алкохол"), 60},
                 {"OR_TOBACCO", QStringLiteral("Тютюн"), 60},
                 {"OR_INDOCNOM", QStringLiteral("Деловодство №"), 90},
                 {"OR_BREAKDATE", QStringLiteral("Прекратено на"), 105}};
    // Both factories create a new widget when called, not when the description is built. The frame
    // gets the caller's parent; the criteria frame starts without one, so its receiver must take
    // ownership.
    d.makeFrame = [](QWidget* parent) { return new TfrmeNotice(parent); };
    d.makeCriteria = [] { return new TfrmeSrchNotice; };
    return d;
}

TfrmRegister* CreateNoticesWindow(QWidget* parent) {
    return CreateRegisterWindow(NoticesDescription(), parent);
}

void OpenNotices(QWidget* parent, int key) {
    OpenRegister(NoticesDescription(), parent, key);
}

// The key passed on is 0, meaning no existing notice. The returned 0 is constant and says nothing
// about what happened in the window.
int OpenNoticesFilled(QWidget* parent, int site, int trader) {
    OpenRegisterFilled(NoticesDescription(), parent, 0, site, trader);
    return 0;
}

bool FindNotice(QWidget* parent, int& notice, int& site, int& trader) {
    TfrmSearchNotice finder(parent);
    // A cancelled dialog and a choice without a positive key both return false before the three
    // references are written, so the caller's values stay as they were.
    if (finder.exec() != QDialog::Accepted || finder.ChosenNotice() <= 0)
        return false;
    // The choice is read while the dialog still exists; it is a local object and ends with this
    // function.
    notice = finder.ChosenNotice();
    site = finder.ChosenSite();
    trader = finder.ChosenTrader();
    return true;
}

} // namespace vendaria
