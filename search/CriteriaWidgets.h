#pragma once
// The widgets side of criteria panels: the match-mode button beside a text criterion, the
// reset of a whole panel, and the date-range combos whose tag marks them as range kinds.

#include "search/Criteria.h"

#include <QToolButton>

class QComboBox;
class QWidget;

namespace vendaria {

// The match-mode button: 24 pixels wide, always showing its hint, cycling
// starting -> containing -> equal on each click.
class TNewB : public QToolButton {
    Q_OBJECT
public:
    explicit TNewB(QWidget* parent = nullptr);

    TSrcCond sc3State() const { return m_state; }
    void SetSc3State(TSrcCond state);
    // The stored form of the state ("STARTING", "CONTAINING", "EQUAL") and its inverse.
    QString sc3TextState() const;
    void SetSc3TextState(const QString& text);

signals:
    void StateChanged(vendaria::TSrcCond state);

private:
    void showState();
    TSrcCond m_state = scStarting;
};

// The "tag" of a control, kept as a dynamic property; a combo tagged -1 holds range kinds.
inline constexpr int kRangeComboTag = -1;
int ControlTag(const QWidget* control);
void SetControlTag(QWidget* control, int tag);

// Fills a date-range combo with its kinds (only "all" and "between" for a single column; the
// "valid between" kind after "end between" when asked), tags it as a range combo and selects
// "all". Each item carries its range kind.
void FillDateRangeCombo(QComboBox* combo, bool singleColumn, bool withValidBetween = false);
// The date condition of a range combo; empty when the combo is not tagged as a range combo.
TCondition MakeDateCondition(const QComboBox* combo, std::string_view startColumn, std::string_view endColumn,
                             Date from, Date to, TParamNamer& names, TOpenEnd openEnd = TOpenEnd::NoMatch);

// Enables the pickers a range kind uses: both for the "between" kinds, only the from-picker
// for "starting from", only the to-picker for "ending by", neither for "all". No effect on a
// combo not tagged as a range combo. ConnectDateRange keeps them in step with the combo.
void EnableDateRangePickers(const QComboBox* combo, QWidget* from, QWidget* to);
void ConnectDateRange(QComboBox* combo, QWidget* from, QWidget* to);

// The number-range combo ("---Всички---", "Между", "Повече от", "По-малко от") and the edits
// each kind uses (both, the low one, the high one, neither).
void FillNumberRangeCombo(QComboBox* combo);
void EnableNumberRangeEdits(const QComboBox* combo, QWidget* low, QWidget* high);
void ConnectNumberRange(QComboBox* combo, QWidget* low, QWidget* high);

struct TClearCriteriaOptions {
    bool clearLists = false; // the program setting: clearing a panel also empties its lists
    int filterType = 0;      // the program's filter type for its own combo boxes
};

// Resets every control inside a group box, panel or form (recursively): range combos to
// "all"; other combos, edits (except those tagged -1) and memos emptied, read-only by the
// flag and coloured as info background (read-only) or window; date pickers to today and
// unchecked; check boxes unchecked (their handlers run) and disabled by the flag; match-mode
// buttons back to starting; buttons lose their default flag; list boxes emptied.
void ClearCriteria(QWidget* container, bool readOnly, const TClearCriteriaOptions& options = {});

} // namespace vendaria
