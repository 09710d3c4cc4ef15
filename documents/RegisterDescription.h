#pragma once
// TRegisterDescription: one document register (permits, temporary permits, notices, ...) as
// the shared register window and the generic opener see it: its documents (the store's
// TDocumentDescription: table, key, columns, actions, rights, payment type, template kind), the
// window's caption, filter boxes, sort column, batch button, column sets and result columns,
// and how its frames are made.

#include "documents/TfrmeSearchFields.h"
#include "documents/store/DocumentDescription.h"
#include "payments/PaymentDocument.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vendaria {

class TfrmRegister;
class TfrmeDocument;
class TfrmeSrchRegister;

// A button of the register's own on the results tab, enabled while there are results.
struct TResultAction {
    QString caption;
    QString objectName;
    QString hint;
    std::function<void(TfrmRegister& window)> run;
};

struct TRegisterDescription {
    TDocumentDescription kind;
    QString objectName;                             // "frmLicence"
    QString caption;                                // "РАЗРЕШИТЕЛНИ"
    int quickRegister = 0;                          // its place in the quick menu (TQuickRegister); 0: none
    QString deletedBox = QStringLiteral("Изтрити"); // first filter box (empty: none)
    QString stoppedBox;                             // second filter box ("Прекратени"; empty: none)
    QString batchCaption = QStringLiteral("Документи");
    QString addCaption;                 // caption of the add tab
    QString addButtonHint;              // hint of "Добави"'s clear-form box
    QString newPlusHint;                // hint of the copy-on-new box
    int columnSetCode = 0;              // register code of the column sets
    std::string sortColumn;             // the column results are sorted by (empty: the issue date)
    std::vector<TResultColumn> columns; // the register's own full result column list
    // Result columns the register's actions and tabs read besides those the grid shows (a
    // search fetches only the shown ones, the key and these).
    std::vector<std::string> resultFields;
    // The document frame (made twice: add and view) and the criteria frame.
    std::function<TfrmeDocument*(QWidget* parent)> makeFrame;
    std::function<TfrmeSrchRegister*()> makeCriteria;
    std::vector<TResultAction> resultActions;
    // What the register adds to its window once the window is built (empty: nothing).
    std::function<void(TfrmRegister& window)> extendWindow;
    // Changes what the payments tab gets for the viewed document (a computed amount, another
    // period); unset: the window's defaults.
    std::function<void(const TfrmeDocument& frame, TPaymentDocument& document)> paymentDefaults;
    // The kind the originals tab files the register's documents under (ORIGINALS_RESID); -1:
    // the template kind, which uses the same numbers.
    int originalsKind = -1;

    const std::string& table() const { return kind.table; }
    const std::string& keyColumn() const { return kind.keyColumn; }
    // The column the results are sorted by after a search.
    const std::string& dateColumn() const { return kind.dateColumn; }
    const std::string& resultSortColumn() const { return sortColumn.empty() ? kind.dateColumn : sortColumn; }
    int payType() const { return kind.payType; }
    int templateKind() const { return kind.templateKind; }
    int originalsResId() const { return originalsKind >= 0 ? originalsKind : kind.templateKind; }
    // The register's action range (history viewer).
    int firstAction() const { return kind.actions.added; }
    int lastAction() const { return kind.actions.viewed; }
};

} // namespace vendaria
