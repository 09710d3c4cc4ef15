/*
 * Modal dialog that searches notices and remembers the one chosen. Search turns the input fields
 * into criteria, runs the statement built from them and loads the rows into m_results, which the
 * grid shows. ChooseFocused takes the focused row's notice, site and trader keys and accepts the
 * dialog, after which the caller reads them. Grid and m_results are tied closely: the grid is
 * detached before the data is cleared and attached again once loading has ended or failed.
 */
#include "documents/notices/TfrmSearchNotice.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/notices/NoticeFinder.h"
#include "search/CriteriaWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// Pairs a result field with its heading; the headings are UTF-8 and are converted when the grid
// columns are made.
struct FinderColumn {
    const char* field;
    const char* title;
};

// The plain F_ fields are the trader's, since the statement selects only the dealer join in full;
// the names from the other two firms joins come under the aliases MANAGER_NAME and OWNER_NAME.
const FinderColumn kColumns[] = {{"OR_NOMTXT", "№ рег."},
                                 {"OR_DTSTART", "Дата"},
                                 {"OR_RTOM", "Том"},
                                 {"MANAGER_NAME", "Отговорник за обекта"},
                                 {"OT_TEXT", "Вид на обекта"},
                                 {"OR_ACTIVITY", "Дейност"},
                                 {"F_NAME", "Търговец"},
                                 {"F_BULSTAT", "БУЛСТАТ/ЕГН на търговец"},
                                 {"F_ADDR_PLACE", "Адрес на търговец"},
                                 {"UL_TEXT", "Адрес на обекта"},
                                 {"O_ULNOM", "Ул. №"},
                                 {"OWNER_NAME", "Собственик на обекта"}};

// Created without a parent: the layout it is added to hands it to the group box, which then owns
// it.
QLineEdit* edit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TNewB* modeButton(const char* name) {
    auto* b = new TNewB;
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TfrmSearchNotice::TfrmSearchNotice(QWidget* parent)
    : TSimpleForm(parent), m_results("frmSearchNotice.dxSearch") {
    setObjectName(QStringLiteral("frmSearchNotice"));
    setWindowTitle(QStringLiteral("Търсене на уведомления"));
    setModal(true);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Номер от регистъра"));
    auto* grid = new QGridLayout(group);
    edSrchReg = edit("edSrchReg");
    nbSrchReg = modeButton("nbSrchReg");
    edSrchTom = edit("edSrchTom");
    nbSrchTom = modeButton("nbSrchTom");
    edSrchBulstat = edit("edSrchBulstat");
    nbSrchBulstat = modeButton("nbSrchBulstat");
    chkSrchRegDate = new QCheckBox(QStringLiteral("Дата"));
    chkSrchRegDate->setObjectName(QStringLiteral("chkSrchRegDate"));
    chkSrchRegDate->setToolTip(QStringLiteral("Дата от регистъра в този период"));
    dtpSrchRegStart = new TSLDateTimePicker;
    dtpSrchRegStart->setObjectName(QStringLiteral("dtpSrchRegStart"));
    dtpSrchRegStop = new TSLDateTimePicker;
    dtpSrchRegStop->setObjectName(QStringLiteral("dtpSrchRegStop"));
    grid->addWidget(new QLabel(QStringLiteral("№ от рег.")), 0, 0);
    grid->addWidget(edSrchReg, 0, 1);
    grid->addWidget(nbSrchReg, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Том")), 0, 3);
    grid->addWidget(edSrchTom, 0, 4);
    grid->addWidget(nbSrchTom, 0, 5);
    grid->addWidget(chkSrchRegDate, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("между")), 1, 1);
    grid->addWidget(dtpSrchRegStart, 1, 2, 1, 2);
    grid->addWidget(dtpSrchRegStop, 1, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ЕГН/ЕИК")), 2, 0);
    grid->addWidget(edSrchBulstat, 2, 1);
    grid->addWidget(nbSrchBulstat, 2, 2);
    bbSearch = new QPushButton(QStringLiteral("Търси"));
    bbSearch->setObjectName(QStringLiteral("bbSearch"));
    // As the default button it lets Enter in an input field start the search rather than close the
    // dialog.
    bbSearch->setDefault(true);
    grid->addWidget(bbSearch, 2, 4, 1, 2);
    layout->addWidget(group);

    dbgSearch = new TDBHintGrid;
    dbgSearch->setObjectName(QStringLiteral("dbgSearch"));
    dbgSearch->SetDataSet(&m_results);
    layout->addWidget(dbgSearch, 1);

    auto* bottom = new QHBoxLayout;
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    bbOK = new QPushButton(QStringLiteral("OK"));
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbCancel = new QPushButton(QStringLiteral("Отказ"));
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(bbOK);
    bottom->addWidget(bbCancel);
    layout->addLayout(bottom);

    auto enableDates = [this](bool on) {
        dtpSrchRegStart->setEnabled(on);
        dtpSrchRegStop->setEnabled(on);
    };
    // The toggled signal fires only on a change, so the initial state, an unticked box with
    // disabled dates, has to be set by hand.
    enableDates(false);
    connect(chkSrchRegDate, &QCheckBox::toggled, this, enableDates);
    connect(bbSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(bbOK, &QPushButton::clicked, this, &TfrmSearchNotice::ChooseFocused);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes the same way as OK, so both apply the same checks before the dialog
    // closes.
    connect(dbgSearch, &QAbstractItemView::doubleClicked, this, &TfrmSearchNotice::ChooseFocused);
    CentreOnScreen();
}

TfrmSearchNotice::~TfrmSearchNotice() {
    // The grid's model reads the results; let it go before they do.
    dbgSearch->SetDataSet(nullptr);
}

// Texts are passed on as typed; cleaning them is left to the statement builder. The dates are
// copied even when the box is unticked, and byDate decides whether they count.
TNoticeFinderCriteria TfrmSearchNotice::Criteria() const {
    TNoticeFinderCriteria c;
    c.number = ToUtf8(edSrchReg->text());
    c.numberMode = nbSrchReg->sc3State();
    c.volume = ToUtf8(edSrchTom->text());
    c.volumeMode = nbSrchTom->sc3State();
    c.byDate = chkSrchRegDate->isChecked();
    c.from = FromQDate(dtpSrchRegStart->Date());
    c.to = FromQDate(dtpSrchRegStop->Date());
    c.bulstat = ToUtf8(edSrchBulstat->text());
    c.bulstatMode = nbSrchBulstat->sc3State();
    return c;
}

bool TfrmSearchNotice::Search() {
    try {
        TSimpleManager& manager = RequireSharedManager();
        // Building the statement may itself query the server for matching parties, so it belongs
        // inside the try. If it fails here, the previous results are still untouched.
        const TCondition statement = NoticeFinderStatement(Criteria(), manager);
        // The grid's model reads m_results, so it must let go before the fields are cleared and
        // the rows replaced.
        dbgSearch->SetDataSet(nullptr);
        m_results.ClearFields();
        TSimpleQuery& q = manager.NewQuery();
        TSimpleRelease release(q);
        statement.BindTo(q.Params());
        q.Execute(statement.text, true);
        m_results.LoadFrom(q);
        m_results.First();
    } catch (const std::exception& e) {
        // Attaches the grid again whichever step failed. The query's guard has already ended with
        // the try block, so no query is held while the message is open.
        dbgSearch->SetDataSet(&m_results);
        Prompt().Error(ToQString(e.what()));
        return false;
    }
    dbgSearch->SetDataSet(&m_results);
    TMemDataModel* model = dbgSearch->Model();
    // Columns are rebuilt after each successful search; without the clearing, a second search
    // would add the same headings again.
    model->ClearColumns();
    // Fields absent from the result are skipped, so a column the server does not deliver leaves
    // out its heading instead of failing the search.
    for (const FinderColumn& c : kColumns)
        if (m_results.FieldIndex(c.field) >= 0)
            model->AddColumn(c.field, QString::fromUtf8(c.title));
    model->Reload();
    const int rows = m_results.RecordCount();
    lblStatus->setText(rows == 0 ? QStringLiteral("Няма намерени записи.")
                                 : QStringLiteral("Намерени са %1 записи.").arg(rows));
    // Focusing the first row lets OK choose it at once, without a click in the grid.
    if (rows > 0)
        dbgSearch->SetCurrentRecord(0);
    return true;
}

// A missing field and a null value both give 0, which the caller treats as no key.
int TfrmSearchNotice::intAt(int row, const char* field) const {
    const int f = m_results.FieldIndex(field);
    return f < 0 || m_results.IsNull(row, f) ? 0 : static_cast<int>(m_results.Int(row, f));
}

void TfrmSearchNotice::ChooseFocused() {
    const int position = dbgSearch->CurrentRecord();
    // Covers an empty grid and a dialog where no search has run yet: OK then does nothing and the
    // dialog stays open.
    if (position < 0 || position >= m_results.RecordCount())
        return;
    // The grid's position is a place in the displayed order, which need not be the row's place in
    // the data, so it is translated before any field is read.
    const int row = m_results.ViewRow(position);
    const int notice = intAt(row, "OR_ID");
    // Only the notice key is required. Site and trader may be 0 and the choice is still accepted.
    if (notice <= 0)
        return;
    // The keys are stored before accept(), since that ends exec() and the caller reads them next.
    m_notice = notice;
    m_site = intAt(row, "OR_OBJECT");
    m_trader = intAt(row, "OR_FIRM");
    accept();
}

} // namespace vendaria
