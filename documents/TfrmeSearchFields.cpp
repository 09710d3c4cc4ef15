/*
 * Offers stored column sets in a combo box and turns the chosen one into the columns of a result
 * grid. Setup comes first: it loads the sets and captions for a register and user. GridColumns
 * then works out the column list from the current selection, and ApplyToGrid puts those the data
 * set holds into the grid's model. The caption source is one static function shared by every
 * panel, so a newly installed one reaches a panel only at its next Setup.
 */
#include "documents/TfrmeSearchFields.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleMemData.h"
#include "documents/TfrmSearchTemplates.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "search/SearchTune.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

namespace vendaria {

namespace {

// A function-local static is built on first use, so a source may be installed even during the
// start-up of other static objects.
TfrmeSearchFields::TCatalogueSource& catalogueSource() {
    static TfrmeSearchFields::TCatalogueSource source;
    return source;
}

std::string trim(std::string_view text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    return std::string(text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1));
}

} // namespace

void TfrmeSearchFields::SetCatalogueSource(TCatalogueSource source) {
    catalogueSource() = std::move(source);
}

// Calling an empty std::function throws std::bad_function_call, hence the test before the call.
std::vector<std::string> TfrmeSearchFields::CatalogueLines(int documentType) {
    return catalogueSource() ? catalogueSource()(documentType) : std::vector<std::string>{};
}

// The two numberings do not run in step (4 gives 1, but 6 gives 0), so one cannot be computed from
// the other. A new register needs a case here, or Setup throws for it.
int TfrmeSearchFields::CatalogueType(int registerCode) {
    switch (registerCode) {
    case 4:
        return 1;
    case 5:
        return 3;
    case 6:
        return 0;
    case 7:
        return 2;
    case 8:
        return 5;
    case 13:
        return 6;
    default:
        throw Exception("Не разпознат регистър за бланки.");
    }
}

// A group line applies to every column line after it until the next group line. For example
// "--Обект" followed by "@L_NUM@ - Номер" gives L_NUM the caption "Номер(Обект)". A column listed
// twice keeps its last caption.
std::map<std::string, QString> TfrmeSearchFields::CaptionsFrom(const std::vector<std::string>& lines) {
    std::map<std::string, QString> captions;
    QString group;
    for (const std::string& line : lines) {
        // This test comes first, so a column line with "--" anywhere in it is taken as a group
        // line.
        if (line.find("--") != std::string::npos) {
            std::string name = line;
            for (auto pos = name.find("--"); pos != std::string::npos; pos = name.find("--"))
                name.erase(pos, 2);
            group = "(" + ToQString(trim(name)) + ")";
        } else if (line.find('@') != std::string::npos) {
            // Only the first hyphen divides the line: a caption may contain more of them, a column
            // name none. Without a hyphen the whole line is the column and the caption is just the
            // group.
            const auto dash = line.find('-');
            std::string column = line.substr(0, dash);
            std::erase(column, '@');
            const std::string caption =
                dash == std::string::npos ? std::string() : trim(line.substr(dash + 1));
            captions[trim(column)] = ToQString(caption) + group;
        }
    }
    return captions;
}

TfrmeSearchFields::TfrmeSearchFields(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmeSearchFields"));
    auto* row = new QHBoxLayout(this);
    chkTitle = new QCheckBox(QStringLiteral("Комплект"));
    chkTitle->setObjectName(QStringLiteral("chkTitle"));
    cbTitle = new QComboBox;
    cbTitle->setObjectName(QStringLiteral("cbTitle"));
    btnEditFields = new QPushButton(QStringLiteral("Редакция"));
    btnEditFields->setObjectName(QStringLiteral("btnEditFields"));
    btnEditFields->setToolTip(QStringLiteral("Настройка на комплектите от полета"));
    row->addWidget(chkTitle);
    row->addWidget(cbTitle, 1);
    row->addWidget(btnEditFields);
    connect(chkTitle, &QCheckBox::toggled, cbTitle, &QWidget::setEnabled);
    connect(btnEditFields, &QPushButton::clicked, this, [this] { editSets(); });
}

// Setup resets both the selection and the box, so they are read beforehand and put back
// afterwards. A set that was renamed or deleted in the editor is not found, and the first one
// stays selected. Errors are shown here because an exception must not leave a Qt slot.
void TfrmeSearchFields::editSets() {
    const QString chosen = cbTitle->currentText();
    const bool used = chkTitle->isChecked();
    try {
        {
            TfrmSearchTemplates editor(m_registerCode, m_userId, window());
            editor.exec();
        }
        Setup(m_registerCode, m_userId);
        const int again = cbTitle->findText(chosen);
        if (again >= 0)
            cbTitle->setCurrentIndex(again);
        chkTitle->setChecked(used && cbTitle->count() > 0);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void TfrmeSearchFields::Setup(int registerCode, int userId) {
    m_registerCode = registerCode;
    m_userId = userId;
    cbTitle->clear();
    // m_lists runs parallel to the combo's items: both are emptied and filled together, because
    // GridColumns uses the item's index to find its column list.
    m_lists.clear();
    for (const TColumnSet& set : TSearchTune::List(registerCode, userId)) {
        cbTitle->addItem(ToQString(set.title));
        m_lists.push_back(set.columns);
    }
    if (cbTitle->count() > 0)
        cbTitle->setCurrentIndex(0);
    // Throws for an unknown register code after the sets are already loaded; the captions and the
    // box then keep their earlier state.
    const int type = CatalogueType(registerCode);
    m_captions = catalogueSource() ? CaptionsFrom(catalogueSource()(type)) : std::map<std::string, QString>{};
    chkTitle->setChecked(UserSetting().SearchFieldDefault && cbTitle->count() > 0);
    // The toggled signal fires only on a change, so a box that was already unchecked would leave
    // the combo enabled without this line.
    cbTitle->setEnabled(chkTitle->isChecked());
}

std::vector<TResultColumn>
TfrmeSearchFields::GridColumns(bool showHistory, const std::vector<TResultColumn>& registerColumns) const {
    std::vector<TResultColumn> columns;
    const int item = cbTitle->currentIndex();
    if (chkTitle->isChecked() && item >= 0 && !ClearStr(ToUtf8(cbTitle->currentText())).empty()) {
        const std::string& list = m_lists.at(static_cast<std::size_t>(item));
        std::size_t start = 0;
        // Splits the list at semicolons and skips blank parts. "A;;B" gives A and B: the last part
        // ends at the list's size, and the next start lies beyond it, which ends the loop.
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(';', start), list.size());
            const std::string name = trim(std::string_view(list).substr(start, end - start));
            if (!name.empty()) {
                // The lookup is case-sensitive; a field the catalogue does not know still gets its
                // column, with an empty title.
                auto caption = m_captions.find(name);
                columns.push_back({name, caption == m_captions.end() ? QString() : caption->second, 80});
            }
            start = end + 1;
        }
        if (columns.empty())
            return columns; // a set without columns shows none
    } else {
        columns = registerColumns;
    }
    if (showHistory) {
        const TResultColumn history[] = {{"HIST_DATE", QStringLiteral("Дата на събитие"), 80},
                                         {"HIST_TYPE", QStringLiteral("Вид на събитие"), 80},
                                         {"HIST_USER", QStringLiteral("Потребител"), 80}};
        for (int i = 0; i < 3; ++i) {
            // A history column already in the list stays where it is and is not added twice. With
            // A and B in the list, the result is HIST_DATE, HIST_TYPE, HIST_USER, A, B.
            auto same = [&](const TResultColumn& c) { return UpperCase(c.field) == history[i].field; };
            if (std::none_of(columns.begin(), columns.end(), same))
                columns.insert(columns.begin() + std::min<std::ptrdiff_t>(i, std::ssize(columns)),
                               history[i]);
        }
    }
    return columns;
}

void TfrmeSearchFields::ApplyToGrid(TDBHintGrid& grid, bool showHistory,
                                    const std::vector<TResultColumn>& registerColumns) const {
    TMemDataModel* model = grid.Model();
    TSimpleMemData* data = grid.DataSet();
    if (!model || !data)
        return;
    const std::vector<TResultColumn> columns = GridColumns(showHistory, registerColumns);
    model->ClearColumns();
    for (const TResultColumn& c : columns) {
        // The data set must have its fields by now, since a column it lacks is dropped from the
        // grid.
        if (data->FieldIndex(c.field) < 0)
            continue;
        const int column = model->AddColumn(c.field, c.title);
        grid.horizontalHeader()->resizeSection(column, c.width);
    }
}

} // namespace vendaria
