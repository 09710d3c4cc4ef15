/*
 * Edits the caller's list of signs in a modal window, without touching the database itself. The
 * list is the only store: the grid and the editor fields are redrawn from it, and m_current is the
 * index that links them. While m_editing is set the grid is locked, so the fields belong to one
 * sign until Post writes them to the list or Cancel reloads them. Insert puts its sign into the
 * list at once, and m_inserted lets Cancel take it out again. Changes to the list are followed by
 * showRows and then SetCurrent.
 */
#include "documents/termperm/TAdsInfoForm.h"

#include "controls/QtText.h"
#include "documents/termperm/AdsSigns.h"
#include "documents/termperm/CommonVen.h"
#include "shell/UserSetting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace vendaria {

namespace {

const QString kInfoColour = QStringLiteral("background: #ffffe1");

// The C locale leaves out group separators by default; the default number options bring them back.
// 1234.5 with two decimals gives "1,234.50" whatever the system's locale.
QString grouped(double value, int decimals) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', decimals);
}

QString metres(double value) {
    // The setting is held to 0..10 decimals, so -1 counts as 0 and 12 as 10.
    return grouped(value, std::clamp(UserSetting().Precision, 0, 10)) + QStringLiteral(" м.");
}

QString leva(double value) {
    return grouped(value, 2) + QStringLiteral(" лв");
}

// Editor text carries no unit and no group separators, unlike the grid's, so that optionalOf can
// read it back. A missing value gives an empty field rather than 0.
QString optionalText(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 15) : QString();
}

// An empty or unreadable field gives no value, which the list keeps apart from 0 even though the
// grid shows both as 0.
std::optional<double> optionalOf(const QLineEdit* edit) {
    return TCommonVen::ReadNumber(ToUtf8(edit->text()));
}

QLineEdit* edit(const char* name, bool readOnly = false) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

// Keeps a reference to the list, not a copy, so the list must outlive the window.
TAdsInfoForm::TAdsInfoForm(TAdsSignList& signs, int permit, QWidget* parent)
    : TSimpleForm(parent), m_signs(signs), m_permit(permit) {
    setObjectName(QStringLiteral("AdsInfoForm"));
    setWindowTitle(QStringLiteral("Описание на фирмени табели и тотеми"));
    auto* layout = new QVBoxLayout(this);
    auto* navigator = new QHBoxLayout;
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        navigator->addWidget(b);
        return b;
    };
    bInsert = button(QStringLiteral("Вмъкване"), "bInsert");
    bDelete = button(QStringLiteral("Изтриване"), "bDelete");
    bEdit = button(QStringLiteral("Редактиране"), "bEdit");
    bPost = button(QStringLiteral("Запис"), "bPost");
    bCancel = button(QStringLiteral("Отказ"), "bCancel");
    navigator->addStretch(1);
    layout->addLayout(navigator);

    auto* editor = new QGridLayout;
    edAddress = new QPlainTextEdit;
    edAddress->setObjectName(QStringLiteral("edAddress"));
    edAddress->setMaximumHeight(60);
    edRegion = edit("edRegion");
    edRegion->setMaxLength(100);
    edWidth = edit("edWidth");
    edHeight = edit("edHeight");
    // The read-only fields show values computed from the stored sign, not from the text being
    // typed: a new width changes the area only after Post.
    edAreaSide = edit("edAreaSide", true);
    edArea = edit("edArea", true);
    edPrice = edit("edPrice");
    edPriceTotal = edit("edPriceTotal", true);
    seSides = new QSpinBox;
    seSides->setObjectName(QStringLiteral("seSides"));
    seCount = new QSpinBox;
    seCount->setObjectName(QStringLiteral("seCount"));
    // Set before any value is shown, since a spin box holds values to its range and the default
    // upper limit is 99: 150 signs would show as 99.
    for (QSpinBox* s : {seSides, seCount})
        s->setRange(1, 100000);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Адрес"), edAddress},           {QStringLiteral("Район"), edRegion},
        {QStringLiteral("Широчина"), edWidth},          {QStringLiteral("Височина"), edHeight},
        {QStringLiteral("Площ на страна"), edAreaSide}, {QStringLiteral("Брой страни"), seSides},
        {QStringLiteral("Обща площ"), edArea},          {QStringLiteral("Брой табели"), seCount},
        {QStringLiteral("Единична цена"), edPrice},     {QStringLiteral("Цена"), edPriceTotal}};
    int row = 0;
    for (const auto& [caption, widget] : rows) {
        editor->addWidget(new QLabel(caption), row, 0);
        editor->addWidget(widget, row++, 1);
    }
    layout->addLayout(editor);

    // The column count, the header labels and the cells array in showRows must stay in step.
    grid = new QTableWidget(0, 11);
    grid->setObjectName(QStringLiteral("dbgAds"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Адрес"), QStringLiteral("Район"), QStringLiteral("Широчина"),
         QStringLiteral("Височина"), QStringLiteral("Площ на една страна"), QStringLiteral("Брой страни"),
         QStringLiteral("Брой табели"), QStringLiteral("Обща площ"), QStringLiteral("Единична цена"),
         QStringLiteral("Цена"), QStringLiteral("Изтрит")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid, 1);
    lTotals = new QLabel;
    lTotals->setObjectName(QStringLiteral("lTotals"));
    layout->addWidget(lTotals);

    connect(bInsert, &QPushButton::clicked, this, &TAdsInfoForm::Insert);
    connect(bDelete, &QPushButton::clicked, this, &TAdsInfoForm::DeleteCurrent);
    connect(bEdit, &QPushButton::clicked, this, &TAdsInfoForm::Edit);
    connect(bPost, &QPushButton::clicked, this, &TAdsInfoForm::Post);
    connect(bCancel, &QPushButton::clicked, this, &TAdsInfoForm::Cancel);
    // A row change must not move m_current during editing, because Post writes to that index.
    // Outside editing, the selection made by SetCurrent comes back here once and ends there, as
    // the row is then already current.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!m_editing)
            SetCurrent(r);
    });
    resize(900, 600);
    // The grid needs its rows before one can be selected, and setEditing comes last because the
    // Edit and Delete buttons depend on m_current.
    showRows();
    SetCurrent(m_signs.Rows().empty() ? -1 : 0);
    setEditing(false);
}

void TAdsInfoForm::ShowAdsSigns(QWidget* owner, TAdsSignList& signs, int permit) {
    TAdsInfoForm form(signs, permit, owner);
    form.CentreOnScreen();
    form.exec();
    // Closing the window in the middle of an edit keeps the typed values: they are posted to the
    // list, not dropped. Only Cancel discards them.
    if (form.Editing())
        form.Post();
}

// Redraws the whole grid and the totals from the list. Row r of the grid is sign r of the list,
// signs marked as deleted included, so a grid row can serve directly as m_current.
void TAdsInfoForm::showRows() {
    const auto& rows = m_signs.Rows();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TAdsSign& s = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {ToQString(s.address),
                                 ToQString(s.region),
                                 metres(s.width.value_or(0)),
                                 metres(s.height.value_or(0)),
                                 metres(s.AreaSide()),
                                 QString::number(s.sides),
                                 QString::number(s.count),
                                 metres(s.Area()),
                                 leva(s.price.value_or(0)),
                                 leva(s.PriceTotal()),
                                 s.deleted ? QStringLiteral("Да") : QStringLiteral("Не")};
        // The table owns its items and frees the one it replaces, so repeated redraws do not pile
        // them up.
        for (int c = 0; c < 11; ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    lTotals->setText(
        QStringLiteral("%1 броя, %2, %3")
            .arg(grouped(m_signs.TotalCount(), 0), metres(m_signs.TotalArea()), leva(m_signs.TotalPrice())));
}

// Any row outside the list becomes -1, which means no current sign and shows the fields of a blank
// one. The grid is touched only when its row differs, which stops the signal from calling back
// endlessly.
void TAdsInfoForm::SetCurrent(int row) {
    m_current = row >= 0 && row < static_cast<int>(m_signs.Rows().size()) ? row : -1;
    if (m_current >= 0 && grid->currentRow() != m_current)
        grid->selectRow(m_current);
    showCurrent();
}

void TAdsInfoForm::showCurrent() {
    const bool have = m_current >= 0;
    // Stands in when no sign is current. It is a local of the whole method because s may refer to
    // it down to the last line.
    const TAdsSign empty;
    const TAdsSign& s = have ? m_signs.Rows()[static_cast<std::size_t>(m_current)] : empty;
    edAddress->setPlainText(ToQString(s.address));
    edRegion->setText(ToQString(s.region));
    edWidth->setText(optionalText(s.width));
    edHeight->setText(optionalText(s.height));
    edPrice->setText(optionalText(s.price));
    seSides->setValue(s.sides);
    seCount->setValue(s.count);
    edAreaSide->setText(metres(s.AreaSide()));
    edArea->setText(metres(s.Area()));
    edPriceTotal->setText(leva(s.PriceTotal()));
}

// Switches between browsing and editing: the input fields, Post and Cancel are open in one state,
// the grid and the other buttons in the other. Edit and Delete also need a current sign, so call
// this after m_current is settled when a row may have gone.
void TAdsInfoForm::setEditing(bool editing) {
    m_editing = editing;
    for (QWidget* w :
         std::initializer_list<QWidget*>{edAddress, edRegion, edWidth, edHeight, edPrice, seSides, seCount}) {
        w->setEnabled(editing);
        w->setStyleSheet(editing ? QString() : kInfoColour);
    }
    bPost->setEnabled(editing);
    bCancel->setEnabled(editing);
    bInsert->setEnabled(!editing);
    bEdit->setEnabled(!editing && m_current >= 0);
    bDelete->setEnabled(!editing && m_current >= 0);
    grid->setEnabled(!editing);
}

void TAdsInfoForm::Insert() {
    if (m_editing)
        return;
    const TUserSetting& s = UserSetting();
    // The new sign starts with the sizes and price from the user's settings and is in the list
    // before anything is typed.
    m_signs.Append(m_permit, s.AdsWidth, s.AdsHeight, s.AdsPrice);
    m_inserted = true;
    showRows();
    // The new sign is the last one: with three signs before, it is row 3. Its values are loaded
    // into the fields before they are opened.
    SetCurrent(static_cast<int>(m_signs.Rows().size()) - 1);
    setEditing(true);
}

void TAdsInfoForm::Edit() {
    if (m_editing || m_current < 0)
        return;
    // Tells Cancel that this sign was there before, so that it stays in the list.
    m_inserted = false;
    setEditing(true);
}

void TAdsInfoForm::Post() {
    if (!m_editing || m_current < 0)
        return;
    TAdsSign& s = m_signs.Rows()[static_cast<std::size_t>(m_current)];
    // The multi-line field has no length limit of its own, so the address is cut to 800 characters
    // here; the region is limited to 100 by its field.
    s.address = ToUtf8(edAddress->toPlainText().left(800));
    s.region = ToUtf8(edRegion->text());
    s.width = optionalOf(edWidth);
    s.height = optionalOf(edHeight);
    s.price = optionalOf(edPrice);
    s.sides = seSides->value();
    s.count = seCount->value();
    m_inserted = false;
    setEditing(false);
    showRows();
    // Loads the sign again, which brings the computed area and price up to date with the posted
    // values.
    SetCurrent(m_current);
}

void TAdsInfoForm::Cancel() {
    if (!m_editing)
        return;
    // Only a sign added by Insert is taken out. For an existing one nothing has reached the list
    // yet, so reloading the fields is enough to undo the typing.
    if (m_inserted)
        m_signs.Remove(static_cast<std::size_t>(m_current));
    m_inserted = false;
    setEditing(false);
    showRows();
    // If the fourth sign was being added, m_current is 3 and three signs remain, so min(3, 2)
    // selects row 2. With an empty list the result is -1.
    SetCurrent(std::min(m_current, static_cast<int>(m_signs.Rows().size()) - 1));
}

void TAdsInfoForm::DeleteCurrent() {
    if (m_editing || m_current < 0)
        return;
    m_signs.Remove(static_cast<std::size_t>(m_current));
    showRows();
    // A sign that is only marked keeps its row and stays current. When the row goes, the next sign
    // takes its index, or the new last one if it stood at the end.
    SetCurrent(std::min(m_current, static_cast<int>(m_signs.Rows().size()) - 1));
    setEditing(false);
}

} // namespace vendaria
