#pragma once
// Building criteria panels: a label, an edit and its match-mode button on one grid row, and
// the text condition of such a row. Shared by every criteria frame.

#include "search/Criteria.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace vendaria {

class TNewB;
class TSLDateTimePicker;

// A text criterion: the edit and the match-mode button beside it.
struct TTextCriterion {
    QLineEdit* edit = nullptr;
    TNewB* mode = nullptr;

    // The condition on the column (bound value), empty when the text is blank.
    TCondition Condition(std::string_view column, TParamNamer& names) const;
    // The same over a column holding another's clean form (MakeCleanTextCondition).
    TCondition CleanCondition(std::string_view cleanColumn, TParamNamer& names) const;
};

// Adds "caption", the edit (named objectName, at most maxLength characters) and its button to
// the row of the grid.
TTextCriterion AddTextCriterion(QGridLayout* grid, int row, const QString& caption, const QString& objectName,
                                int maxLength = 0, int column = 0);
// Adds "caption" and a widget spanning the edit and button columns.
void AddCriterionRow(QGridLayout* grid, int row, const QString& caption, QWidget* widget, int column = 0);

// A date-range criterion: the range combo ("Между", ...) and the two dates, connected.
struct TDateRangeCriterion {
    QComboBox* combo = nullptr;
    TSLDateTimePicker* from = nullptr;
    TSLDateTimePicker* to = nullptr;

    // The condition on the start and end columns (bound values), empty for "---Всички---".
    TCondition Condition(std::string_view startColumn, std::string_view endColumn, TParamNamer& names,
                         TOpenEnd openEnd = TOpenEnd::NoMatch) const;
};
// Adds "caption" and the range (the combo named objectName, the dates objectName + "From"/"To").
TDateRangeCriterion AddDateRangeCriterion(QGridLayout* grid, int row, const QString& caption,
                                          const char* objectName);

// A number-range criterion: the range combo ("Между", ...) and the two whole-number bounds,
// connected.
struct TNumberRangeCriterion {
    QComboBox* combo = nullptr;
    QSpinBox* low = nullptr;
    QSpinBox* high = nullptr;

    // " and (...)" on the column (bound values), empty for "---Всички---".
    TCondition Condition(const std::string& column, TParamNamer& names) const;
};
// Adds "caption" and the range (the combo named objectName, the bounds objectName +
// "From"/"To", 0 to a million).
TNumberRangeCriterion AddNumberRangeCriterion(QGridLayout* grid, int row, const QString& caption,
                                              const char* objectName);

} // namespace vendaria
