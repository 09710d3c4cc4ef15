#pragma once
// TDocumentDescription: everything the document store needs to know of one register's documents:
// its table and columns, the code list of its types with their counters, the action codes
// and access levels of each operation, the history snapshot, and the texts its refusals
// carry. One value per register, the one source of these facts; the register window's
// description holds it beside what the window varies.

#include "data/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

// Action codes of the catalogue; 0: the register has no such operation.
struct TDocumentActions {
    int added = 0;
    int changed = 0;
    int printed = 0;
    int terminated = 0;
    int restored = 0;
    int deleted = 0;
    int viewed = 0;
};

// Minimum access levels (6 strongest .. 9) of each operation.
struct TDocumentLevels {
    int view = 9;
    int save = 8;
    int terminate = 8;
    int erase = 6;
    int reopen = 6; // saving, deleting or undeleting a refused document
};

// The texts of the store's refusals (UTF-8, exactly as the clerks see them).
struct TDocumentTexts {
    std::string changeDeleted;    // terminating or restoring a deleted document
    std::string changeTerminated; // deleting or undeleting a terminated document
    std::string hasPayments = "Документа не може да бъде изтрит, има направени плащания по него!!!";
    std::string typeMissing; // the type's text is empty
    std::string notFound = "Документът не е намерен!";
    std::string changeRejected; // changing a refused document below the reopening level
    std::string hasLinks;       // deleting a document other live documents refer to
};

// Documents of another register that refer to this register's documents; while a live one
// does, the document cannot be deleted.
struct TDocumentLink {
    std::string table;        // "LICENSES"
    std::string column;       // "L_NOTICE"
    std::string erasedColumn; // "L_ERASED"; empty: every row counts
};

struct TDocumentDescription {
    std::string table;         // "LICENSES"
    std::string keyColumn;     // "L_ID"
    std::string keyGenerator;  // "L_ID_GEN"
    std::string numberColumn;  // "L_NO"; empty: the register numbers nothing
    std::string dateColumn;    // the issue date, "L_DATASTART"; empty: none
    std::string endDateColumn; // the end of the term, "L_DATAEND"; empty: no term
    // The type of the document: its column, its code list and that list's counter link. An
    // empty list: the register has no typed counter.
    std::string typeColumn;        // "L_KIND"
    std::string typeList;          // "LCSTYPE_NOM"
    std::string typeCounterColumn; // "LT_NUMKIND"
    std::string typeKeyColumn;     // "LT_ID"
    std::string typeTextColumn;    // "LT_TEXT"
    std::string holderColumn;      // "L_FIRM"
    std::string siteColumn;        // "L_OBJ"
    std::string noticeColumn;      // "L_NOTICE"; empty: no link to a notice
    std::string breakDateColumn;   // "L_DTBREAK"; empty: no termination
    std::string breakReasonColumn; // "L_DTBREAKREASON"
    std::string erasedColumn;      // "L_ERASED" ("T"/"F"); empty: no deletion
    bool erasedNumeric = false;    // the deleted column holds 1/0 instead of "T"/"F"
    std::string rejectedColumn;    // "TP_REJECTED" ("T"/"F"); empty: no refusal
    // The notice column holds 0, not NULL, when no notice is linked.
    bool noticeNoneIsZero = false;
    // A terminated document stays a live one: it may still be saved, deleted and undeleted.
    bool terminatedEditable = false;
    int payType = 0;      // P_TYPE of the document's fees
    int templateKind = 0; // kind of its Word templates
    TDocumentActions actions;
    TDocumentLevels levels;
    TDocumentTexts texts;
    // The volume, checked with the number for similar documents; empty: the number alone.
    std::string volumeColumn;
    // Whether a terminated document can be reinstated.
    bool restorable = true;
    std::vector<TDocumentLink> linkedFrom;
    // The number of the order a termination rests on; empty: a termination has none.
    std::string breakOrderColumn;
    // The history snapshot of one document with the rows it refers to (type 1 added, 2
    // changed), in a history group; runs inside the save's transaction.
    std::function<void(std::int64_t key, int type, int group)> saveHistory;

    // The deleted column's value for a state, as written and as a statement's literal.
    Value ErasedValue(bool erased) const {
        if (erasedNumeric)
            return Value(erased ? 1 : 0);
        return Value(std::string(erased ? "T" : "F"));
    }
    std::string ErasedLiteral(bool erased) const {
        if (erasedNumeric)
            return erased ? "1" : "0";
        return erased ? "\"T\"" : "\"F\"";
    }
    // Whether the deleted column's stored text (NULL read as empty) means deleted.
    bool IsErasedText(const std::string& stored) const { return stored == (erasedNumeric ? "1" : "T"); }
};

} // namespace vendaria
