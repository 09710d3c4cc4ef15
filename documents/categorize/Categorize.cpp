/*
 * Describes the categorization register as data and small callbacks, from which the shared
 * register window is built. The document description names the table's columns and is made once;
 * the window description copies it and adds captions, grid columns and factories, and opening a
 * window passes a fresh one to CreateRegisterWindow.
 */
#include "documents/categorize/Categorize.h"

#include "documents/RegisterOpener.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/categorize/CategorizeViewTabs.h"
#include "documents/categorize/TfrmeCategorize.h"
#include "documents/categorize/TfrmeSrchCategorize.h"
#include "shell/HistoryDb.h"

namespace vendaria {

const TDocumentDescription& CategorizeDocuments() {
    // Built by the lambda on the first call and shared by reference afterwards, so every caller
    // sees the same constant object.
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "CATEGORIZE";
        k.keyColumn = "CAT_ID";
        k.keyGenerator = "CAT_ID_GEN";
        // The counter of the category numbers the temporary certificate.
        k.numberColumn = "CAT_CERTTERM";
        k.dateColumn = "CAT_CERTDATESTART";
        k.typeColumn = "CAT_CATEGORY";
        // With the type column and the type key, DocumentSearchShape makes " left join KAT_KL on
        // CAT_CATEGORY=KAT_ID" of this.
        k.typeList = "KAT_KL";
        k.typeCounterColumn = "KAT_NUMKIND";
        k.typeKeyColumn = "KAT_ID";
        k.typeTextColumn = "KAT_TEXT";
        k.holderColumn = "CAT_FIRMID";
        k.siteColumn = "CAT_OBJID";
        // A column named here makes DocumentSearchShape join the notice and add its number and
        // date columns to the select list.
        k.noticeColumn = "CAT_NOTICEID";
        k.breakDateColumn = "CAT_BREAKDATE";
        k.breakReasonColumn = "CAT_BREAKREASON";
        k.breakOrderColumn = "CAT_BREAKORDER";
        // A ceased categorization is still saved; ceasing and restoring have their own buttons.
        k.terminatedEditable = true;
        // The same 4 is the kind under which TfrmeSrchObject joins the site on cat.CAT_OBJID, so
        // the two must stay in step.
        k.payType = 4;
        k.templateKind = 3;
        k.actions = {1801, 1802, 1803, 1804, 1805, 1806, 1807};
        k.levels = {9, 8, 8, 6};
        k.texts.typeMissing = "Въведете категория!!!";
        k.texts.notFound = "Категоризацията не е намерена!";
        // Captures nothing, so it stays valid however long a copy of the description is kept.
        k.saveHistory = [](std::int64_t key, int type, int group) {
            THistoryDb::SaveCategorize(key, type, group);
        };
        return k;
    }();
    return kind;
}

TRegisterDescription CategorizeDescription() {
    TRegisterDescription d;
    // A copy: changing d.kind for one window leaves the shared description untouched.
    d.kind = CategorizeDocuments();
    d.objectName = QStringLiteral("frmCategorize");
    d.caption = QStringLiteral("КАТЕГОРИЗАЦИЯ");
    d.quickRegister = qrCategorize;
    d.deletedBox.clear(); // no deletion; the ceased ones are filtered by the criteria
    d.batchCaption = QStringLiteral("Категоризация");
    d.addCaption = QStringLiteral("Добавяне");
    d.addButtonHint = QStringLiteral("Изчиства формата след добавяне на категоризацията");
    d.newPlusHint = QStringLiteral("Копира и информацията за категоризацията");
    d.columnSetCode = 5;
    d.sortColumn = "CAT_CERTSORT";
    // The names must match result columns, and not all come from CATEGORIZE: KAT_TEXT belongs to
    // the type list, O_NAME, OBJECTCITY_TEXT and OBJECTUL_TEXT to the site panel, and the DEALER_
    // ones follow the firm panel's default prefix. Upper case fits because Firebird folds unquoted
    // aliases to it.
    d.columns = {{"CAT_CERTTERM", QStringLiteral("Временно удост. №"), 90},
                 {"CAT_CERTTERMDATESTART", QStringLiteral("от"), 90},
                 {"CAT_CERT", QStringLiteral("Удостоверение №"), 90},
                 {"CAT_CERTDATESTART", QStringLiteral("от"), 90},
                 {"CAT_CERTDATESTOP", QStringLiteral("валидно до"), 90},
                 {"KAT_TEXT", QStringLiteral("Категория"), 110},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"O_NAME", QStringLiteral("Обект"), 140},
                 {"OBJECTCITY_TEXT", QStringLiteral("Нас. място"), 90},
                 {"OBJECTUL_TEXT", QStringLiteral("Улица"), 150},
                 {"O_ULNOM", QStringLiteral("№"), 40},
                 {"CAT_CAPACITY", QStringLiteral("Капацитет"), 70},
                 {"CAT_DELONUM", QStringLiteral("Деловодство №"), 90},
                 {"CAT_BREAKDATE", QStringLiteral("Прекратено на"), 105},
                 {"CAT_COMMENT", QStringLiteral("Коментар"), 160}};
    // A factory rather than a ready frame, so that each window gets its own.
    d.makeFrame = [](QWidget* parent) { return new TfrmeCategorize(parent); };
    d.makeCriteria = [] { return new TfrmeSrchCategorize; };
    d.extendWindow = [](TfrmRegister& window) { new TCategorizeViewTabs(window); };
    // The history record a history result row opens.
    d.resultFields = {"HIST_ID"};
    // A categorization's fees stay open whatever its state.
    d.paymentDefaults = [](const TfrmeDocument&, TPaymentDocument& document) { document.ReadOnly = false; };
    return d;
}

// Each call builds a new description, so several windows can be open without sharing one.
TfrmRegister* CreateCategorizeWindow(QWidget* parent) {
    return CreateRegisterWindow(CategorizeDescription(), parent);
}

} // namespace vendaria
