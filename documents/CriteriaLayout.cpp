#include "documents/CriteriaLayout.h"

#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "search/CriteriaWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace vendaria {

// A criterion whose row was never built has no edit and gives an empty condition. Without a mode
// widget the comparison falls back to scEqual and a null state is passed on.
TCondition TTextCriterion::Condition(std::string_view column, TParamNamer& names) const {
    if (!edit)
        return {};
    const TSrcCond state = mode ? mode->sc3State() : scEqual;
    return MakeTextCondition(ToUtf8(edit->text()), column, mode ? &state : nullptr, names);
}

TCondition TTextCriterion::CleanCondition(std::string_view cleanColumn, TParamNamer& names) const {
    if (!edit)
        return {};
    const TSrcCond state = mode ? mode->sc3State() : scEqual;
    return MakeCleanTextCondition(ToUtf8(edit->text()), cleanColumn, mode ? &state : nullptr, names);
}

TTextCriterion AddTextCriterion(QGridLayout* grid, int row, const QString& caption, const QString& objectName,
                                int maxLength, int column) {
    TTextCriterion c;
    c.edit = new QLineEdit;
    c.edit->setObjectName(objectName);
    // Zero or less leaves Qt's own default limit in place.
    if (maxLength > 0)
        c.edit->setMaxLength(maxLength);
    c.mode = new TNewB;
    // The first two characters of the name are exchanged, so "edName" gives "nbName". The
    // replacement works on a copy because replace() changes its string.
    c.mode->setObjectName(QString(objectName).replace(0, 2, QStringLiteral("nb")));
    auto* label = new QLabel(caption);
    // Lets a shortcut letter marked in the caption move the focus to the edit.
    label->setBuddy(c.edit);
    grid->addWidget(label, row, column);
    grid->addWidget(c.edit, row, column + 1);
    grid->addWidget(c.mode, row, column + 2);
    return c;
}

void AddCriterionRow(QGridLayout* grid, int row, const QString& caption, QWidget* widget, int column) {
    auto* label = new QLabel(caption);
    label->setBuddy(widget);
    grid->addWidget(label, row, column);
    // Spans two columns, so the widget ends level with the edit and mode columns of the text rows.
    grid->addWidget(widget, row, column + 1, 1, 2);
}

TCondition TDateRangeCriterion::Condition(std::string_view startColumn, std::string_view endColumn,
                                          TParamNamer& names, TOpenEnd openEnd) const {
    return MakeDateCondition(combo, startColumn, endColumn, FromQDate(from->Date()), FromQDate(to->Date()),
                             names, openEnd);
}

TDateRangeCriterion AddDateRangeCriterion(QGridLayout* grid, int row, const QString& caption,
                                          const char* objectName) {
    TDateRangeCriterion c;
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    c.combo = new QComboBox;
    c.combo->setObjectName(QString::fromLatin1(objectName));
    c.from = new TSLDateTimePicker;
    c.to = new TSLDateTimePicker;
    c.from->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("From"));
    c.to->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("To"));
    // The stretch of 1 gives spare width to the combo, while the two pickers keep their own.
    line->addWidget(c.combo, 1);
    line->addWidget(c.from);
    line->addWidget(c.to);
    AddCriterionRow(grid, row, caption, box);
    ConnectDateRange(c.combo, c.from, c.to);
    return c;
}

TCondition TNumberRangeCriterion::Condition(const std::string& column, TParamNamer& names) const {
    TCondition c =
        MakeNumberCondition(combo->currentIndex(), low->value(), high->value(), column, column, names);
    // A non-empty condition gets " and " in front, so it can be appended to a where clause; an
    // empty one stays empty and adds no stray "and".
    if (!c.text.empty())
        c.text = " and " + c.text;
    return c;
}

TNumberRangeCriterion AddNumberRangeCriterion(QGridLayout* grid, int row, const QString& caption,
                                              const char* objectName) {
    TNumberRangeCriterion c;
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    c.combo = new QComboBox;
    c.combo->setObjectName(QString::fromLatin1(objectName));
    c.low = new QSpinBox;
    c.high = new QSpinBox;
    c.low->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("From"));
    c.high->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("To"));
    for (QSpinBox* bound : {c.low, c.high})
        bound->setRange(0, 1000000);
    line->addWidget(c.combo, 1);
    line->addWidget(c.low);
    line->addWidget(c.high);
    AddCriterionRow(grid, row, caption, box);
    ConnectNumberRange(c.combo, c.low, c.high);
    return c;
}

} // namespace vendaria
