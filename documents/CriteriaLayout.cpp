#include "documents/CriteriaLayout.h"

#include "controls/QtText.h"
#include "search/CriteriaWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vendaria {

TCondition TTextCriterion::Condition(std::string_view column, TParamNamer& names) const {
    if (!edit)
        return {};
    const TSrcCond state = mode ? mode->sc3State() : scEqual;
    return MakeTextCondition(ToUtf8(edit->text()), column, mode ? &state : nullptr, names);
}

TTextCriterion AddTextCriterion(QGridLayout* grid, int row, const QString& caption, const QString& objectName,
                                int maxLength, int column) {
    TTextCriterion c;
    c.edit = new QLineEdit;
    c.edit->setObjectName(objectName);
    if (maxLength > 0)
        c.edit->setMaxLength(maxLength);
    c.mode = new TNewB;
    c.mode->setObjectName(QString(objectName).replace(0, 2, QStringLiteral("nb")));
    auto* label = new QLabel(caption);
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
    grid->addWidget(widget, row, column + 1, 1, 2);
}

} // namespace vendaria
