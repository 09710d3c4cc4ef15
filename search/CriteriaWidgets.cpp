/*
 * Connects criteria panels to the condition builders: it fills the range combos, enables the edits
 * that the chosen kind uses, reads the chosen date kind back into a condition and resets whole
 * panels. The tag set when a range combo is filled is the shared mark: the date functions ignore a
 * combo without it, and the reset uses it to tell range combos from ordinary ones. Filling and
 * connecting may come in either order, because filling emits the index signal and connecting
 * applies the current kind at once.
 */
#include "search/CriteriaWidgets.h"

#include "controls/ComboBoxNew.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace vendaria {

namespace {

const char* const kTagProperty = "tag";

// Read-only criteria show the hint background, editable ones the window background.
void paintReadOnly(QWidget* control, bool readOnly) {
    // The colour comes from the application palette, not the control's own, so a control painted
    // read-only earlier can return to the normal background.
    const QPalette app = QApplication::palette();
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, app.color(readOnly ? QPalette::ToolTipBase : QPalette::Base));
    control->setPalette(palette);
}

// Runs the first branch whose type fits; a widget of another type is left alone.
void clearControl(QWidget* w, bool readOnly, const TClearCriteriaOptions& options) {
    if (auto* button = qobject_cast<TNewB*>(w)) {
        button->SetSc3State(scStarting);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The entries of a range combo are its fixed kinds, so they stay even when clearLists is
        // set. Index 0 is "all"; an empty combo gets -1.
        if (ControlTag(combo) == kRangeComboTag) {
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        } else {
            if (options.clearLists)
                combo->clear();
            combo->setCurrentIndex(-1);
            // An editable combo can hold typed text that belongs to no item, so the text is
            // emptied besides the selection.
            if (combo->isEditable())
                combo->setEditText(QString());
            paintReadOnly(combo, readOnly);
        }
    } else if (auto* own = qobject_cast<TComboBoxNew*>(w)) {
        if (options.clearLists)
            own->ClearItems();
        own->SetItemIndex(-1);
        own->SetText(QString());
        own->SetFilterType(options.filterType);
        own->SetReadOnly(readOnly);
        paintReadOnly(own, readOnly);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The recursive search also finds the line edits inside combos, spin boxes and date
        // pickers. Clearing those would blank the display behind the owner's back, for example of
        // a date picker just set to today.
        if (ControlTag(edit) == kRangeComboTag || qobject_cast<QComboBox*>(edit->parentWidget()) ||
            qobject_cast<TComboBoxNew*>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            return; // an edit marked to keep its text, or the inner edit of another control
        edit->clear();
        edit->setReadOnly(readOnly);
        paintReadOnly(edit, readOnly);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->clear();
        memo->setReadOnly(readOnly);
        paintReadOnly(memo, readOnly);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->clear();
        rich->setReadOnly(readOnly);
        paintReadOnly(rich, readOnly);
    } else if (auto* picker = qobject_cast<QDateEdit*>(w)) {
        picker->setDate(QDate::currentDate());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(false);
        // setChecked does not emit clicked, so it is emitted by hand to run the handlers, even if
        // the box was already unchecked. Enabling comes afterwards, so readOnly has the last word
        // over what a handler sets.
        emit check->clicked(false);
        check->setEnabled(!readOnly);
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
        push->setDefault(false);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->clear();
    }
}

} // namespace

TNewB::TNewB(QWidget* parent) : QToolButton(parent) {
    setFixedWidth(24);
    setToolTipDuration(-1);
    connect(this, &QToolButton::clicked, this, [this] { SetSc3State(NextSrcCond(m_state)); });
    // Called directly because SetSc3State returns early for the initial state, which would leave a
    // new button without caption and hint.
    showState();
}

// An unchanged state emits nothing. On a change the signal comes last, so handlers already see the
// new state and caption.
void TNewB::SetSc3State(TSrcCond state) {
    if (state == m_state)
        return;
    m_state = state;
    showState();
    emit StateChanged(state);
}

QString TNewB::sc3TextState() const {
    return QString::fromStdString(SrcCondText(m_state));
}

// Empty or unknown text selects starting, as SrcCondFromText does.
void TNewB::SetSc3TextState(const QString& text) {
    SetSc3State(SrcCondFromText(text.toStdString()));
}

void TNewB::showState() {
    switch (m_state) {
    case scStarting:
        setToolTip(QStringLiteral("Започващ"));
        setText(QStringLiteral("А.."));
        break;
    case scContaining:
        setToolTip(QStringLiteral("Съдържащ"));
        setText(QStringLiteral(".А."));
        break;
    case scEqual:
        setToolTip(QStringLiteral("Точно съвпадение"));
        setText(QStringLiteral("="));
        break;
    }
}

// A control that was never tagged gives 0, which differs from kRangeComboTag, so it counts as an
// ordinary control.
int ControlTag(const QWidget* control) {
    QVariant tag = control->property(kTagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}

void SetControlTag(QWidget* control, int tag) {
    control->setProperty(kTagProperty, tag);
}

// Items carry their kind as data because positions do not match kinds in every layout: with "valid
// between" included, index 4 holds kind 6 and index 5 holds kind 4.
void FillDateRangeCombo(QComboBox* combo, bool singleColumn, bool withValidBetween) {
    SetControlTag(combo, kRangeComboTag);
    combo->clear();
    combo->addItem(QStringLiteral("---Всички---"), int(drAll));
    combo->addItem(QStringLiteral("Между"), int(drBetween));
    if (!singleColumn) {
        combo->addItem(QStringLiteral("Начало между"), int(drStartBetween));
        combo->addItem(QStringLiteral("Край между"), int(drEndBetween));
        if (withValidBetween)
            combo->addItem(QStringLiteral("Валидни между"), int(drValidBetween));
        combo->addItem(QStringLiteral("Започващи от"), int(drStartingFrom));
        combo->addItem(QStringLiteral("Завършващи до"), int(drEndingBy));
    }
    combo->setCurrentIndex(0);
    // Index 0 may already be current after the items are added, in which case setCurrentIndex
    // stays silent. The explicit signal makes connected handlers run regardless.
    emit combo->currentIndexChanged(0);
}

TCondition MakeDateCondition(const QComboBox* combo, std::string_view startColumn, std::string_view endColumn,
                             Date from, Date to, TParamNamer& names, TOpenEnd openEnd) {
    if (!combo || ControlTag(combo) != kRangeComboTag)
        return {};
    const QVariant kind = combo->currentData();
    // Items without data fall back to their position, so such a combo must list its entries in the
    // order of TDateRangeKind. With nothing selected the kind is -1 and the condition is empty.
    return MakeDateCondition(kind.isValid() ? kind.toInt() : combo->currentIndex(), startColumn, endColumn,
                             from, to, names, openEnd);
}

// Derives the kind just as MakeDateCondition does; the two must stay in step, or a disabled picker
// could still affect the search. Either picker may be null.
void EnableDateRangePickers(const QComboBox* combo, QWidget* from, QWidget* to) {
    if (!combo || ControlTag(combo) != kRangeComboTag)
        return;
    const QVariant data = combo->currentData();
    const int kind = data.isValid() ? data.toInt() : combo->currentIndex();
    const bool both =
        kind == drBetween || kind == drStartBetween || kind == drEndBetween || kind == drValidBetween;
    if (from)
        from->setEnabled(both || kind == drStartingFrom);
    if (to)
        to->setEnabled(both || kind == drEndingBy);
}

// The combo is the context object, so the connection ends with it. The pickers are held as plain
// pointers and must outlive the connection unless null. A second call would add a second handler.
void ConnectDateRange(QComboBox* combo, QWidget* from, QWidget* to) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, from, to](int) { EnableDateRangePickers(combo, from, to); });
    EnableDateRangePickers(combo, from, to);
}

void FillNumberRangeCombo(QComboBox* combo) {
    SetControlTag(combo, kRangeComboTag);
    combo->clear();
    // These items carry no data and their position is the kind, so their order must follow
    // TNumberRangeKind.
    combo->addItems({QStringLiteral("---Всички---"), QStringLiteral("Между"), QStringLiteral("Повече от"),
                     QStringLiteral("По-малко от")});
    combo->setCurrentIndex(0);
    emit combo->currentIndexChanged(0);
}

// The tag is not checked here. A null combo counts as "all" and disables both edits, whereas the
// date version leaves its pickers untouched.
void EnableNumberRangeEdits(const QComboBox* combo, QWidget* low, QWidget* high) {
    const int kind = combo ? combo->currentIndex() : nrAll;
    if (low)
        low->setEnabled(kind == nrBetween || kind == nrMoreThan);
    if (high)
        high->setEnabled(kind == nrBetween || kind == nrLessThan);
}

void ConnectNumberRange(QComboBox* combo, QWidget* low, QWidget* high) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, low, high](int) { EnableNumberRangeEdits(combo, low, high); });
    EnableNumberRangeEdits(combo, low, high);
}

void ClearCriteria(QWidget* container, bool readOnly, const TClearCriteriaOptions& options) {
    if (!container)
        return;
    // The list of widgets is taken before the loop, and resetting them can run handlers. Such a
    // handler must not delete widgets of this container, or the loop would reach a dangling
    // pointer.
    for (QWidget* w : container->findChildren<QWidget*>())
        clearControl(w, readOnly, options);
}

} // namespace vendaria
