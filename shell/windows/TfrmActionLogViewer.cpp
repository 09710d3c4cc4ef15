/*
 * Builds the action-log window and runs its search. The constructor creates and connects the
 * controls but loads nothing; rows appear only after Run. Run collects the choices through
 * Criteria, has LoadActionLog fill dxActionLog and attaches that set to the grid. Moving to
 * another row calls showCurrentRecord, which refreshes the two fields below the grid. The grid
 * works on the set owned by this window, so it is detached before the set is refilled or
 * destroyed.
 */
#include "shell/windows/TfrmActionLogViewer.h"

#include "controls/BetterNavigator.h"
#include "controls/ComboBoxDB.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleMemData.h"
#include "shell/ActionCatalogue.h"
#include "shell/windows/Windows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace vendaria {

namespace {

struct GridColumn {
    const char* field;
    const char* title;
};
// Grid columns in display order; the field names must match columns of the select in
// ActionLogStatement. AL_BLOB and CD_STR are left out because they are shown below the grid for
// the current row.
constexpr GridColumn kColumns[] = {
    {"AL_USERNAME", "Потребител"},
    {"ACTIONTEXT", "Действие"},
    {"AL_DATE", "Дата и час"},
    {"AL_COMMENT", "Коментар"},
    {"AL_MASTERID", "Основен обект"},
    {"AL_SECONDID", "Вторичен обект"},
    {"AL_GROUPID", "Групов идентификатор"},
};

// Gives an empty text for row -1, for a column the set does not have and for a null value, so
// callers need not check these first.
QString fieldText(const TSimpleMemData& data, int row, const char* field) {
    int index = data.FieldIndex(field);
    if (row < 0 || index < 0 || data.IsNull(row, index))
        return {};
    return ToQString(data.Text(row, index));
}

} // namespace

// highestCode comes before lowestCode; both are int, so swapped arguments would compile unnoticed.
TfrmActionLogViewer::TfrmActionLogViewer(QWidget* parent, int highestCode, int lowestCode,
                                         std::int64_t masterId)
    : QDialog(parent), m_highestCode(highestCode), m_lowestCode(lowestCode), m_masterId(masterId),
      dxActionLog(std::make_unique<TSimpleMemData>("dxActionLog")) {
    setWindowTitle(QStringLiteral("Преглед на извършените действия"));
    setModal(true);
    resize(900, 600);

    auto* gbFilter = new QGroupBox(QStringLiteral("Филтриране на история"), this);
    cbFilter = new TComboBoxDB(gbFilter);
    // This entry must stay first: Criteria recognises "all" by index 0.
    cbFilter->addItem(QStringLiteral("----- Всички"), 0);
    for (const ActionInfo& action : ActionCatalogue())
        cbFilter->addItem(ToQString(action.text), action.code);
    cbFilter->setCurrentIndex(0);

    cbDateFilter = new QComboBox(gbFilter);
    cbDateFilter->addItems(DateFilterItems());
    cbDateFilter->setCurrentIndex(0);
    dtpFrom = new TSLDateTimePicker(gbFilter);
    dtpTo = new TSLDateTimePicker(gbFilter);
    // The first date item proposes no range, so the pickers get today as their starting value
    // here.
    dtpFrom->SetDate(QDate::currentDate());
    dtpTo->SetDate(QDate::currentDate());
    bbRun = new QPushButton(QStringLiteral("Обнови"), gbFilter);
    Button1 = new QPushButton(QStringLiteral("Изход към Word/Excel"), gbFilter);

    auto* filterLayout = new QGridLayout(gbFilter);
    filterLayout->addWidget(cbFilter, 0, 0, 1, 6);
    filterLayout->addWidget(cbDateFilter, 1, 0);
    filterLayout->addWidget(new QLabel(QStringLiteral("от"), gbFilter), 1, 1);
    filterLayout->addWidget(dtpFrom, 1, 2);
    filterLayout->addWidget(new QLabel(QStringLiteral("до"), gbFilter), 1, 3);
    filterLayout->addWidget(dtpTo, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbRun);
    buttons->addWidget(Button1);
    filterLayout->addLayout(buttons, 1, 5);

    uiResultView = new TDBHintGrid(this);
    uiResultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    uiResultView->setSelectionBehavior(QAbstractItemView::SelectRows);
    navigator = new TBetterNavigator(this);
    navigator->SetGrid(uiResultView);
    // The mask has one bit per button number; only the four movement buttons are enabled, in
    // keeping with the grid's NoEditTriggers.
    navigator->SetEnableButtons((1u << TBetterNavigator::nbFirst) | (1u << TBetterNavigator::nbPrior) |
                                (1u << TBetterNavigator::nbNext) | (1u << TBetterNavigator::nbLast));

    mmInfo = new QPlainTextEdit(this);
    mmInfo->setReadOnly(true);
    mmInfo->setMaximumHeight(90);
    edWorkstation = new QLineEdit(this);
    edWorkstation->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbFilter);
    // Stretch 1 gives the grid the extra height when the window grows.
    layout->addWidget(uiResultView, 1);
    layout->addWidget(navigator);
    layout->addWidget(new QLabel(QStringLiteral("Допълнителна информация"), this));
    layout->addWidget(mmInfo);
    layout->addWidget(new QLabel(QStringLiteral("Инф. за работна станция"), this));
    layout->addWidget(edWorkstation);

    // Connected after the initial index is set, so construction does not trigger it. The signal
    // comes only when the index changes: picking the same item again leaves dates edited by hand
    // as they are.
    connect(cbDateFilter, &QComboBox::currentIndexChanged, this,
            [this](int index) { ApplyDateFilter(static_cast<DateFilter>(index), QDate::currentDate()); });
    connect(bbRun, &QPushButton::clicked, this, &TfrmActionLogViewer::Run);
    connect(Button1, &QPushButton::clicked, this, &TfrmActionLogViewer::exportGrid);
    connect(uiResultView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurrentRecord(); });
}

TfrmActionLogViewer::~TfrmActionLogViewer() {
    // dxActionLog is a member and is destroyed before the QDialog base deletes the child widgets,
    // so the grid must let go of it here.
    uiResultView->SetDataSet(nullptr);
}

void TfrmActionLogViewer::ApplyDateFilter(DateFilter filter, const QDate& today) {
    // With no range ("all" and "from date") the pickers keep their dates.
    if (auto range = DateFilterRange(filter, today)) {
        dtpFrom->SetDate(range->first);
        dtpTo->SetDate(range->second);
    }
}

ActionLogCriteria TfrmActionLogViewer::Criteria() const {
    ActionLogCriteria c;
    c.masterId = m_masterId;
    // Index 0 is "all" and -1 means no selection; both give 0, which adds no action condition. The
    // code range is passed on as well, so a chosen action outside it finds nothing.
    c.actionCode = cbFilter->currentIndex() > 0 ? cbFilter->currentData().toInt() : 0;
    c.lowestCode = m_lowestCode;
    c.highestCode = m_highestCode;
    // The dates are read from the pickers, not recomputed from the filter, so a range adjusted by
    // hand after choosing an item is what gets searched. Under "all" both dates stay unset,
    // whatever the pickers show.
    if (static_cast<DateFilter>(cbDateFilter->currentIndex()) != DateFilter::All) {
        c.from = FromQDate(dtpFrom->Date());
        c.to = FromQDate(dtpTo->Date());
    }
    return c;
}

void TfrmActionLogViewer::Run() {
    // Detached first because LoadActionLog clears and refills the very set the grid is showing.
    uiResultView->SetDataSet(nullptr);
    try {
        LoadActionLog(Criteria(), *dxActionLog);
    } catch (const std::exception& e) {
        // The load may have failed halfway, so its remains are dropped. The grid has no set at
        // this point, so showCurrentRecord blanks both fields before the message appears.
        dxActionLog->ClearFields();
        showCurrentRecord();
        Prompt().Error(QStringLiteral("Грешка при четене от базата данни!\r\n") + ToQString(e.what()));
        return;
    }
    uiResultView->SetDataSet(dxActionLog.get());
    TMemDataModel* model = uiResultView->Model();
    // Columns are rebuilt on each run; without the clearing, a second run would add the seven
    // columns again.
    model->ClearColumns();
    for (const GridColumn& column : kColumns)
        model->AddColumn(column.field, QString::fromUtf8(column.title));
    // An empty result has no record to select.
    if (dxActionLog->RecordCount() > 0)
        uiResultView->SetCurrentRecord(0, 0);
    // Called directly as well, since an empty result may bring no change of current row and the
    // fields would keep the previous record's text.
    showCurrentRecord();
}

void TfrmActionLogViewer::showCurrentRecord() {
    const TSimpleMemData* data = uiResultView->DataSet();
    int position = uiResultView->CurrentRecord();
    // The grid counts positions in sorted order, while fieldText needs the set's own row, hence
    // ViewRow. With no set, no current record or a position past the end, row is -1 and both
    // fields become empty.
    int row = data && position >= 0 && position < data->RecordCount() ? data->ViewRow(position) : -1;
    mmInfo->setPlainText(data ? fieldText(*data, row, "AL_BLOB") : QString());
    edWorkstation->setText(data ? fieldText(*data, row, "CD_STR") : QString());
}

void TfrmActionLogViewer::exportGrid() {
    // The exporter is an optional hook; when none is set, the button does nothing.
    if (GridExporter())
        GridExporter()(*uiResultView, this);
}

} // namespace vendaria
