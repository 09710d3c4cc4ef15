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
    const QPalette app = QApplication::palette();
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, app.color(readOnly ? QPalette::ToolTipBase : QPalette::Base));
    control->setPalette(palette);
}

void clearControl(QWidget* w, bool readOnly, const TClearCriteriaOptions& options) {
    if (auto* button = qobject_cast<TNewB*>(w)) {
        button->SetSc3State(scStarting);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (ControlTag(combo) == kRangeComboTag) {
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        } else {
            if (options.clearLists)
                combo->clear();
            combo->setCurrentIndex(-1);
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
    showState();
}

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

int ControlTag(const QWidget* control) {
    QVariant tag = control->property(kTagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}

void SetControlTag(QWidget* control, int tag) {
    control->setProperty(kTagProperty, tag);
}

void FillDateRangeCombo(QComboBox* combo, bool singleColumn) {
    SetControlTag(combo, kRangeComboTag);
    combo->clear();
    combo->addItem(QStringLiteral("---Всички---"));
    combo->addItem(QStringLiteral("Между"));
    if (!singleColumn) {
        combo->addItem(QStringLiteral("Начало между"));
        combo->addItem(QStringLiteral("Край между"));
        combo->addItem(QStringLiteral("Започващи от"));
        combo->addItem(QStringLiteral("Завършващи до"));
    }
    combo->setCurrentIndex(0);
    emit combo->currentIndexChanged(0);
}

TCondition MakeDateCondition(const QComboBox* combo, std::string_view startColumn, std::string_view endColumn,
                             Date from, Date to, TParamNamer& names) {
    if (!combo || ControlTag(combo) != kRangeComboTag)
        return {};
    return MakeDateCondition(combo->currentIndex(), startColumn, endColumn, from, to, names);
}

void ClearCriteria(QWidget* container, bool readOnly, const TClearCriteriaOptions& options) {
    if (!container)
        return;
    for (QWidget* w : container->findChildren<QWidget*>())
        clearControl(w, readOnly, options);
}

} // namespace vendaria
