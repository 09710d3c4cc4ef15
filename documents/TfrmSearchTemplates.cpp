/*
 * Lets a user build named column sets for one register and stores them through TSearchTune. The
 * catalogue lines are parsed once into m_fields, and the rows of both lists carry an index into
 * that vector, so it must keep its order while the dialog lives. m_sets holds the stored sets, and
 * each combo entry carries its set's number, which ties the chosen title to its stored columns.
 * Choosing a set refills the right list; adding, removing and moving fields change only that list
 * until saveSet writes it.
 */
#include "documents/TfrmSearchTemplates.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/TfrmeSearchFields.h"
#include "foundation/TextUtils.h"
#include "registers/RegisterDescriptors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// Blank text must return early: with b at npos, substr would throw. Otherwise the length runs from
// the first to the last kept character: "  ab " gives b = 2, last = 3, length 2.
std::string trimmed(std::string_view text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    return std::string(text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1));
}

// Which field description a row of either list stands for.
constexpr int kFieldRole = Qt::UserRole;

// Returned without a parent; the dialog's layout takes ownership once the list is placed in it.
QTreeWidget* fieldList(const char* name) {
    auto* list = new QTreeWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Секция")});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

QPushButton* button(const QString& text, const char* name, const QString& hint = {}) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

// A line without '@' is a section heading that applies to the field lines after it, until the next
// heading. So "-- Main --" followed by "@NUMBER - Number" gives a group "Main", then a field with
// column "NUMBER", caption "Number" and section "Main". Headings get an entry too, so an index in
// the result equals the line's index.
std::vector<TFieldDesc> TfrmSearchTemplates::FieldDescriptions(const std::vector<std::string>& lines) {
    std::vector<TFieldDesc> fields;
    std::string section;
    for (const std::string& line : lines) {
        TFieldDesc field;
        field.group = line.find('@') == std::string::npos;
        if (field.group) {
            std::string name = line;
            // Removes dashes in pairs wherever they stand, so a single hyphen inside a section
            // name survives.
            for (auto pos = name.find("--"); pos != std::string::npos; pos = name.find("--"))
                name.erase(pos, 2);
            section = trimmed(name);
            field.section = section;
            field.caption = section;
        } else {
            // Only the first hyphen separates column from caption; later ones stay in the caption.
            // Without a hyphen, dash is npos, so substr takes the whole line as the column and the
            // caption is empty.
            const auto dash = line.find('-');
            std::string column = line.substr(0, dash);
            std::erase(column, '@');
            field.column = trimmed(column);
            field.caption = dash == std::string::npos ? std::string() : trimmed(line.substr(dash + 1));
            field.section = section;
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

TfrmSearchTemplates::TfrmSearchTemplates(int registerCode, int userId, QWidget* parent)
    : QDialog(parent), m_registerCode(registerCode), m_userId(userId) {
    setObjectName(QStringLiteral("frmSearchTemplates"));
    const int type = TfrmeSearchFields::CatalogueType(registerCode);
    const auto& descriptors = RegDescs();
    // Register codes count from 1, so code 3 reads descriptors[2]. A code outside the list leaves
    // the caption empty instead of reading past the end.
    const QString registerCaption =
        registerCode >= 1 && registerCode <= static_cast<int>(descriptors.size())
            ? QString::fromUtf8(descriptors[static_cast<size_t>(registerCode - 1)].Caption)
            : QString();
    setWindowTitle(QStringLiteral("Настройка на полета - ") + registerCaption);
    m_fields = FieldDescriptions(TfrmeSearchFields::CatalogueLines(type));

    cbTitle = new QComboBox;
    cbTitle->setObjectName(QStringLiteral("cbTitle"));
    cbTitle->setEditable(false);
    cbTitle->setMinimumContentsLength(30);
    btnNew = button(QStringLiteral("Нов"), "btnNew", QStringLiteral("Нов комплект"));
    btnDelete = button(QStringLiteral("Изтриване"), "btnDelete", QStringLiteral("Изтрива избрания комплект"));
    btnSave = button(QStringLiteral("Запис"), "btnSave", QStringLiteral("Записва избрания комплект"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Комплект")));
    top->addWidget(cbTitle, 1);
    top->addWidget(btnNew);
    top->addWidget(btnDelete);
    top->addWidget(btnSave);

    lvFields = fieldList("lvFields");
    lvTemplate = fieldList("lvTemplate");
    btnUp = button(QStringLiteral("▲"), "btnUp", QStringLiteral("Премества полето нагоре"));
    btnDown = button(QStringLiteral("▼"), "btnDown", QStringLiteral("Премества полето надолу"));
    btnRight = button(QStringLiteral("►"), "btnRight", QStringLiteral("Добавя полето в комплекта"));
    btnLeft = button(QStringLiteral("◄"), "btnLeft", QStringLiteral("Премахва полето от комплекта"));
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    for (QPushButton* b : {btnUp, btnDown, btnRight, btnLeft})
        arrows->addWidget(b);
    arrows->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(lvFields, 1);
    lists->addLayout(arrows);
    lists->addWidget(lvTemplate, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    resize(820, 520);

    // Headings are skipped as rows but still counted in i, so a row's position in lvFields differs
    // from its index in m_fields. Always go through kFieldRole to find the field.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].group)
            continue;
        auto* item =
            new QTreeWidgetItem(lvFields, {ToQString(m_fields[i].caption), ToQString(m_fields[i].section)});
        item->setData(0, kFieldRole, static_cast<int>(i));
    }
    loadSets();
    if (cbTitle->count() > 0)
        cbTitle->setCurrentIndex(0);
    connect(cbTitle, &QComboBox::currentIndexChanged, this, [this] { showChosenSet(); });
    // The first set was selected before the signal was connected, so the template list has to be
    // filled by hand once.
    showChosenSet();

    connect(lvFields, &QTreeWidget::itemDoubleClicked, this, [this] { addField(); });
    connect(lvTemplate, &QTreeWidget::itemDoubleClicked, this, [this] { removeField(); });
    connect(btnRight, &QPushButton::clicked, this, [this] { addField(); });
    connect(btnLeft, &QPushButton::clicked, this, [this] { removeField(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(btnNew, &QPushButton::clicked, this, [this] { newSet(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { saveSet(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteSet(); });
}

// Signals are blocked because clearing and refilling the combo would otherwise run showChosenSet
// on a half-built list. The caller therefore selects an entry and refreshes the template itself.
// Pointers obtained earlier from storedSet are invalid after this.
void TfrmSearchTemplates::loadSets() {
    m_sets = TSearchTune::List(m_registerCode, m_userId);
    const QSignalBlocker quiet(cbTitle);
    cbTitle->clear();
    for (const TColumnSet& set : m_sets)
        cbTitle->addItem(ToQString(set.title), set.number);
}

// Null means the number belongs to no loaded set, which is how a set that was named but not yet
// saved is recognised. The pointer leads into m_sets, so use it before that vector changes.
const TColumnSet* TfrmSearchTemplates::storedSet(int number) const {
    for (const TColumnSet& set : m_sets)
        if (set.number == number)
            return &set;
    return nullptr;
}

// Reads the rows from top to bottom, so the order arranged with the arrows is the order that gets
// saved.
std::string TfrmSearchTemplates::ColumnText() const {
    std::vector<std::string> names;
    for (int i = 0; i < lvTemplate->topLevelItemCount(); ++i)
        names.push_back(
            m_fields[static_cast<size_t>(lvTemplate->topLevelItem(i)->data(0, kFieldRole).toInt())].column);
    return TSearchTune::ColumnText(names);
}

// The field must be an element of m_fields itself, not a copy: its index comes from pointer
// subtraction, so the third element yields 2.
void TfrmSearchTemplates::appendToTemplate(const TFieldDesc& field) {
    auto* item = new QTreeWidgetItem(lvTemplate, {ToQString(field.caption), ToQString(field.section)});
    item->setData(0, kFieldRole, static_cast<int>(&field - m_fields.data()));
}

// The list is cleared before the checks, so no selection or an unsaved set (key -1) shows an empty
// template.
void TfrmSearchTemplates::showChosenSet() {
    lvTemplate->clear();
    const int key = cbTitle->currentIndex() >= 0 ? cbTitle->currentData().toInt() : -1;
    const TColumnSet* set = storedSet(key);
    if (cbTitle->currentText().trimmed().isEmpty() || key < 0 || set == nullptr)
        return;
    // Names no longer in the catalogue are dropped; saving the set drops them for good.
    for (const std::string& name : TSearchTune::ColumnNames(set->columns)) {
        // Names are matched without regard to case, and the first matching field wins. The outer
        // loop runs over the set's names, so rows follow the saved order, not the catalogue's.
        const std::string upper = UpperCase(name);
        for (const TFieldDesc& field : m_fields)
            if (!field.group && UpperCase(field.column) == upper) {
                appendToTemplate(field);
                break;
            }
    }
}

void TfrmSearchTemplates::addField() {
    QTreeWidgetItem* item = lvFields->currentItem();
    // A tree can have a current row that is not selected, so both are checked before acting on it.
    if (item == nullptr || !item->isSelected()) {
        Prompt().Warning(QStringLiteral("Изберете поле от ляво за да го добавите в шаблона!!!"));
        return;
    }
    appendToTemplate(m_fields[static_cast<size_t>(item->data(0, kFieldRole).toInt())]);
}

void TfrmSearchTemplates::removeField() {
    QTreeWidgetItem* item = lvTemplate->currentItem();
    if (item == nullptr || !item->isSelected()) {
        Prompt().Warning(QStringLiteral("Изберете поле за премахване от шаблона, в дясно!!!"));
        return;
    }
    // Deleting the item also takes it out of the tree; the catalogue entry in m_fields is
    // untouched.
    delete item;
}

// Moves the selected row by step, -1 for up and 1 for down; a move past either end does nothing.
void TfrmSearchTemplates::move(int step) {
    QTreeWidgetItem* item = lvTemplate->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    const int row = lvTemplate->indexOfTopLevelItem(item);
    const int target = row + step;
    if (target < 0 || target >= lvTemplate->topLevelItemCount())
        return;
    // Taking the item hands its ownership to this method until it is inserted again. The target
    // stays valid after the removal: with three rows, moving row 1 down inserts at 2, which is
    // then the end of the two remaining rows.
    lvTemplate->takeTopLevelItem(row);
    lvTemplate->insertTopLevelItem(target, item);
    // Taking the row out moved the current row elsewhere; restoring it lets repeated presses keep
    // moving the same field.
    lvTemplate->setCurrentItem(item);
    item->setSelected(true);
}

// Only adds an entry to the combo and empties the template; nothing is stored until saveSet.
// Titles that differ only in case count as duplicates.
void TfrmSearchTemplates::newSet() {
    QString text;
    if (!Prompt().InputBox(QStringLiteral("Задаване на нов комплект"), QStringLiteral("Име:"), text, 100))
        return;
    text = text.trimmed();
    if (ClearStr(ToUtf8(text)).empty()) {
        Prompt().Warning(QStringLiteral("Моля въведете валиден текст за име на комплект!!!"));
        return;
    }
    for (int i = 0; i < cbTitle->count(); ++i)
        if (cbTitle->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            Prompt().Warning(QStringLiteral("Вече има подобен комплект в списъка!!!"));
            return;
        }
    const QSignalBlocker quiet(cbTitle);
    // The -1 marks the set as not stored: saveSet then passes -1 on, and deleteSet skips the
    // stored delete. With signals blocked, the template is cleared directly below.
    cbTitle->addItem(text, -1);
    cbTitle->setCurrentIndex(cbTitle->count() - 1);
    lvTemplate->clear();
}

void TfrmSearchTemplates::saveSet() {
    if (cbTitle->currentIndex() < 0 || cbTitle->currentText().trimmed().isEmpty())
        return;
    const int key = cbTitle->currentData().toInt();
    try {
        // A stored set passes its own number, a new one passes -1. The returned number is what
        // finds the entry again, since loadSets rebuilds the combo and positions may change.
        const int number =
            TSearchTune::Save(m_registerCode, m_userId, ColumnText(), ToUtf8(cbTitle->currentText()),
                              storedSet(key) != nullptr ? key : -1);
        loadSets();
        const QSignalBlocker quiet(cbTitle);
        cbTitle->setCurrentIndex(cbTitle->findData(number));
    } catch (const std::exception& e) {
        // The lists stay as they were.
        Prompt().Error(ToQString(e.what()));
        return;
    }
    // Refills the template from what was stored, because the selection above was made with signals
    // blocked.
    showChosenSet();
}

void TfrmSearchTemplates::deleteSet() {
    const int index = cbTitle->currentIndex();
    if (index < 0)
        return;
    if (!Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да премахнете избрания комплект?")))
        return;
    const int key = cbTitle->currentData().toInt();
    try {
        // An unsaved set has nothing stored, so it only leaves the combo. A failed delete returns
        // before either m_sets or the combo is touched, keeping them in step.
        if (key >= 0 && storedSet(key) != nullptr)
            TSearchTune::Delete(m_registerCode, m_userId, key);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return;
    }
    std::erase_if(m_sets, [key](const TColumnSet& set) { return set.number == key; });
    {
        // Removing the current entry shifts the selection, which would trigger a refresh midway.
        // Blocked, the first remaining set is chosen, or -1 when none is left, and the template is
        // refreshed once afterwards.
        const QSignalBlocker quiet(cbTitle);
        cbTitle->removeItem(index);
        cbTitle->setCurrentIndex(cbTitle->count() > 0 ? 0 : -1);
    }
    showChosenSet();
}

} // namespace vendaria
