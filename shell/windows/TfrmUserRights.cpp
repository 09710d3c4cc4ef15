/*
 * Edits the action rights of users in a working copy and writes them out only on "ОК". The
 * constructor builds one list row per entry of m_lines, so a row number and an m_lines index are
 * interchangeable everywhere here. Choosing a user turns the text kept in m_working into ticks,
 * and a tick rebuilds that user's text from the rows. m_updating marks ticks set by code, so that
 * itemToggled reacts only to the administrator's own.
 */
#include "shell/windows/TfrmUserRights.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "foundation/TextUtils.h"
#include "shell/UserRights.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace vendaria {

namespace {
constexpr int kListColumns = 3;
}

TfrmUserRights::TfrmUserRights(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Определяне права на потребителя"));
    setModal(true);
    resize(900, 560);

    cbUser = new TComboBoxNew(this);
    cbUser->SetFilterType(1);
    cbUser->SetAllowNewValues(false);

    // A multi-column check list: items run down a column and wrap into the next one.
    clbFields = new QListWidget(this);
    clbFields->setFlow(QListView::TopToBottom);
    clbFields->setWrapping(true);
    clbFields->setResizeMode(QListView::Adjust);
    clbFields->setUniformItemSizes(true);
    // The list is a scroll area, so the resize events that eventFilter needs arrive at its
    // viewport, not at the list itself.
    clbFields->viewport()->installEventFilter(this);

    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnCancel = new QPushButton(QStringLiteral("Отказ"), this);
    btnAll = new QPushButton(QStringLiteral("Пълни"), this);
    btnNone = new QPushButton(QStringLiteral("Подразбиращи се"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Потребител"), this));
    top->addWidget(cbUser, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAll);
    bottom->addWidget(btnNone);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(clbFields, 1);
    layout->addLayout(bottom);

    m_lines = RightsListLines(ActionCatalogue());
    for (const RightsLine& line : m_lines) {
        auto* item = new QListWidgetItem(ToQString(line.text), clbFields);
        if (line.separator) {
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    // Runs before the signals are connected, so filling the combo box cannot reach showUser. The
    // first user is selected after connecting, so that a Changed raised by it does.
    loadUsers();

    connect(cbUser, &TComboBoxNew::Changed, this, &TfrmUserRights::showUser);
    connect(clbFields, &QListWidget::itemChanged, this, &TfrmUserRights::itemToggled);
    connect(btnAll, &QPushButton::clicked, this, &TfrmUserRights::checkAll);
    connect(btnNone, &QPushButton::clicked, this, &TfrmUserRights::defaultRights);
    connect(btnOK, &QPushButton::clicked, this, &TfrmUserRights::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (cbUser->Count() > 0)
        cbUser->SetItemIndex(0);
}

void TfrmUserRights::loadUsers() {
    TSimpleManager* manager = SharedManager();
    if (!manager)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    // The rows are copied out first, so that the query's scope has ended before GetRights is
    // called for each user.
    std::vector<std::pair<int, std::string>> users;
    TSimpleQuery& q = manager->NewQuery();
    {
        TSimpleRelease release(q);
        q.Execute("select USER_ID, USER_RNM from USERS order by USER_RNM", true);
        for (; !q.Eof(); q.Next())
            users.emplace_back(static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString());
    }
    for (const auto& [id, name] : users) {
        cbUser->AddItem(id, ToQString(name));
        m_working.Add(id, TUserRights::GetRights(id));
    }
}

int TfrmUserRights::RowOfAction(int code) const {
    // Separators carry code 0 and are skipped; otherwise a search for 0 would return the separator
    // in row 0.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].separator && m_lines[i].code == code)
            return static_cast<int>(i);
    return -1;
}

// Text left empty by ClearStr counts as no choice, whatever Idx() holds. The result is the key
// into m_working, so it has to be the id given to AddItem, not a position in the combo box.
int TfrmUserRights::chosenUser() const {
    if (ClearStr(ToUtf8(cbUser->Text())).empty())
        return -1;
    return cbUser->Idx();
}

void TfrmUserRights::warnNoUser() {
    Prompt().FieldWarning(cbUser, QStringLiteral("Изберете потребител!!!"));
}

void TfrmUserRights::showUser() {
    const int user = chosenUser();
    // The initial -1 matches the freshly built rows, which start unticked.
    if (user == m_shownUser)
        return;
    m_shownUser = user;
    const std::set<int> codes = user >= 0 ? CodesOf(m_working.Text(user)) : std::set<int>{};
    // setCheckState emits itemChanged at once. Without the flag, the first changed row would make
    // storeUserText overwrite the user's text with a half-painted list.
    m_updating = true;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].separator)
            clbFields->item(static_cast<int>(i))
                ->setCheckState(codes.count(m_lines[i].code) ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

void TfrmUserRights::itemToggled(QListWidgetItem* item) {
    if (m_updating)
        return;
    // With no user there is nowhere to store the tick, so it is turned back. The flag is needed
    // because turning it back emits itemChanged again, which would re-enter this branch without
    // end.
    if (chosenUser() < 0) {
        m_updating = true;
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_updating = false;
        warnNoUser();
        return;
    }
    storeUserText();
}

// Needs a chosen user, which its callers check first: with -1, SetText would append an entry for
// user -1 and save would pass it on. Ticks on 1001 and 1103 give "1001;1103;".
void TfrmUserRights::storeUserText() {
    std::vector<int> ticked;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].separator && clbFields->item(static_cast<int>(i))->checkState() == Qt::Checked)
            ticked.push_back(m_lines[i].code);
    m_working.SetText(chosenUser(), RightsTextOf(ticked));
}

// Changes only the ticks. The callers store the text themselves, because checkAll and
// defaultRights need different ones.
void TfrmUserRights::setAllActions(bool checked) {
    m_updating = true;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].separator)
            clbFields->item(static_cast<int>(i))->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

void TfrmUserRights::checkAll() {
    if (chosenUser() < 0) {
        warnNoUser();
        return;
    }
    setAllActions(true);
    storeUserText();
}

void TfrmUserRights::defaultRights() {
    const int user = chosenUser();
    if (user < 0) {
        warnNoUser();
        return;
    }
    // An empty list has two meanings. Unticking the last row by hand stores kNoActions, while this
    // button stores kDefaultRights, so storeUserText must not be called here.
    setAllActions(false);
    m_working.SetText(user, kDefaultRights);
}

void TfrmUserRights::save() {
    try {
        // Hands over the lines of every user, changed or not. On failure the window stays open
        // with m_working untouched, so "ОК" can be pressed again.
        TUserRights::SaveAllRights(m_working.Lines());
    } catch (const std::exception& e) {
        Prompt().Error(QStringLiteral("Грешка при запис в базата данни!\r\n") + ToQString(e.what()));
        return;
    }
    accept();
}

bool TfrmUserRights::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clbFields->viewport() && event->type() == QEvent::Resize) {
        // Rounding down keeps three cells within the viewport: 899 pixels give 299 each. A width
        // below 3 gives 0, which is raised to 1.
        const int width = clbFields->viewport()->width() / kListColumns;
        const int height = clbFields->fontMetrics().height() + 6;
        clbFields->setGridSize(QSize(std::max(width, 1), height));
    }
    // The resize is passed on, not consumed, so the list still lays itself out.
    return QDialog::eventFilter(watched, event);
}

} // namespace vendaria
