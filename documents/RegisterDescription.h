#pragma once
// TRegisterDescription: what one document register (permits, temporary permits, notices, ...)
// varies in the shared register window: its caption, table and key, payment type, template
// kind, view right and action range, filter boxes, sort column, batch button and the result
// columns it shows by default.

#include "documents/TfrmeSearchFields.h"

#include <QString>
#include <string>
#include <vector>

namespace vendaria {

struct TRegisterDescription {
    QString objectName;     // "frmLicence"
    QString caption;        // "РАЗРЕШИТЕЛНИ"
    std::string table;      // "LICENSES"
    std::string keyColumn;  // "L_ID"
    std::string dateColumn; // the column the results are sorted by after a search
    int payType = 0;        // payment type of the register's fees
    int templateKind = 0;   // kind of its Word templates
    int viewLevel = 9;      // view right: level and action
    int viewAction = 0;
    int firstAction = 0; // the register's action range (history viewer)
    int lastAction = 0;
    QString deletedBox = QStringLiteral("Изтрити"); // first filter box (empty: none)
    QString stoppedBox;                             // second filter box ("Прекратени"; empty: none)
    QString batchCaption = QStringLiteral("Документи");
    QString addCaption;                 // caption of the add tab
    QString addButtonHint;              // hint of "Добави"'s clear-form box
    QString newPlusHint;                // hint of the copy-on-new box
    int columnSetCode = 0;              // register code of the column sets
    std::vector<TResultColumn> columns; // the register's own full result column list
};

} // namespace vendaria
