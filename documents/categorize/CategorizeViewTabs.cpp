/*
 * Wraps the register window's existing edit page in an inner tab widget and puts a history list
 * and a single history record beside it. Opening the history tab takes the viewed document's key
 * from the window, loads its rows through the search criteria frame into a memory data set and
 * shows them in a grid. A double click there, or on a row of a history search, loads one record
 * into the third tab. That tab stays hidden until a record has loaded, and a refresh, a clear or
 * an ordinary result hides it again. The key last listed is kept, so a refresh repeats the same
 * list.
 */
#include "documents/categorize/CategorizeViewTabs.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/categorize/Categorize.h"
#include "documents/categorize/TfrmeCategorize.h"
#include "documents/categorize/TfrmeCategorizeHistory.h"
#include "documents/categorize/TfrmeSrchCategorize.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

QWidget* page(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The key of a field in the current row of a data set shown in a grid; 0 when there is none.
int currentKey(TDBHintGrid* grid, TSimpleMemData& data, const char* field) {
    // A negative position (no current row), a position past the last record and an unknown field
    // name end in the same 0, so callers need just one test for a usable key.
    const int position = grid->CurrentRecord();
    const int index = data.FieldIndex(field);
    if (position < 0 || position >= data.RecordCount() || index < 0)
        return 0;
    // The grid counts rows in the order shown, so its position is mapped to the data set's own row
    // before the field is read.
    const int row = data.ViewRow(position);
    return data.IsNull(row, index) ? 0 : static_cast<int>(data.Int(row, index));
}

} // namespace

// The cast leaves m_criteria null when the window's criteria frame is of another type;
// ShowHistoryList then returns at once and OpenResultRow treats the row as an ordinary result.
TCategorizeViewTabs::TCategorizeViewTabs(TfrmRegister& window)
    : QObject(&window), m_window(window), m_criteria(dynamic_cast<TfrmeSrchCategorize*>(window.Criteria())),
      dxHistoryList(ToUtf8(window.objectName()) + ".dxHistoryList") {
    setObjectName(QStringLiteral("CategorizeViewTabs"));
    // The constructor relies on tsEdit having a vertical layout and the scroll area as its direct
    // child; both are used below without a test.
    auto* layout = qobject_cast<QVBoxLayout*>(window.tsEdit->layout());
    QScrollArea* scroll = window.tsEdit->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    pcHistory = new QTabWidget;
    pcHistory->setObjectName(QStringLiteral("pcHistory"));
    tsCurrent = page("tsCurrent");
    auto* current = new QVBoxLayout(tsCurrent);
    current->setContentsMargins(0, 0, 0, 0);
    // The tab widget takes the scroll area's place in the layout. replaceWidget hands back the
    // layout item that held the scroll area, which the caller must delete; the scroll area itself
    // lives on and moves into tsCurrent next.
    delete layout->replaceWidget(scroll, pcHistory);
    current->addWidget(scroll);
    pcHistory->addTab(tsCurrent, QStringLiteral("Текущ"));

    tsHistoryResult = page("tsHistoryResult");
    auto* list = new QVBoxLayout(tsHistoryResult);
    dbgHistoryResults = new TDBHintGrid;
    dbgHistoryResults->setObjectName(QStringLiteral("dbgHistoryResults"));
    dbgHistoryResults->SetDataSet(&dxHistoryList);
    bbRefresh = new QPushButton(QStringLiteral("Опресняване"));
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    list->addWidget(dbgHistoryResults, 1);
    list->addWidget(bbRefresh, 0, Qt::AlignLeft);
    pcHistory->addTab(tsHistoryResult, QStringLiteral("История"));

    tsHistoryRecord = page("tsHistoryRecord");
    auto* record = new QVBoxLayout(tsHistoryRecord);
    frmeCategorizeHistory1 = new TfrmeCategorizeHistory;
    frmeCategorizeHistory1->setObjectName(QStringLiteral("frmeCategorizeHistory1"));
    auto* recordScroll = new QScrollArea;
    recordScroll->setWidgetResizable(true);
    recordScroll->setWidget(frmeCategorizeHistory1);
    record->addWidget(recordScroll);
    pcHistory->addTab(tsHistoryRecord, QStringLiteral("Исторически"));
    // The tab is looked up by its page, not by a fixed number, so adding or moving tabs does not
    // hide the wrong one.
    pcHistory->setTabVisible(pcHistory->indexOf(tsHistoryRecord), false);

    cbSpecialHistory = new QCheckBox;
    cbSpecialHistory->setObjectName(QStringLiteral("cbSpecialHistory"));
    cbSpecialHistory->setChecked(true);
    cbSpecialHistory->setToolTip(
        QStringLiteral("Избрано - записва промяна в обстоятелства!!!\nНе избрано - нормален запис!!!"));
    if (auto* panel = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout()))
        panel->addWidget(cbSpecialHistory);
    // The view frame gets the box because its Save reads it to choose between a change of
    // circumstances and a plain change.
    if (auto* view = dynamic_cast<TfrmeCategorize*>(window.ViewFrame()))
        view->SetHistoryBox(cbSpecialHistory);

    // The signal comes with a change of page, so the list is read afresh whenever the user moves
    // to the history tab.
    connect(pcHistory, &QTabWidget::currentChanged, this, [this](int index) {
        if (pcHistory->widget(index) == tsHistoryResult)
            ShowHistoryList();
    });
    connect(bbRefresh, &QPushButton::clicked, this, &TCategorizeViewTabs::RefreshHistoryList);
    connect(dbgHistoryResults, &QAbstractItemView::doubleClicked, this,
            &TCategorizeViewTabs::OpenHistoryListRow);
    // After the window's own handling, which shows the row's categorization.
    connect(window.ResultGrid(), &QAbstractItemView::doubleClicked, this,
            &TCategorizeViewTabs::OpenResultRow);
    for (QPushButton* clear : {window.bbClear, window.bbClear2})
        connect(clear, &QPushButton::clicked, this, &TCategorizeViewTabs::HideHistoryRecord);
}

void TCategorizeViewTabs::ShowHistoryList() {
    if (!m_criteria)
        return;
    // The key is stored before loading because RefreshHistoryList works from m_historyKey and not
    // from what the view shows at that moment.
    m_historyKey = m_window.ViewFrame()->GetID();
    RefreshHistoryList();
}

void TCategorizeViewTabs::RefreshHistoryList() {
    pcHistory->setTabVisible(pcHistory->indexOf(tsHistoryRecord), false);
    try {
        m_criteria->LoadHistoryList(dxHistoryList, m_historyKey, htCircumstances);
    } catch (const std::exception& e) {
        // Clearing after a failed load keeps the rows of an earlier key from standing under the
        // current categorization; the code goes on to reload the grid so that it shows this.
        dxHistoryList.ClearFields();
        Prompt().Error(ToQString(e.what()));
    }
    // The data set was filled behind the grid's back, so the model is reloaded first and the
    // chosen columns are applied to the new fields afterwards.
    dbgHistoryResults->Model()->Reload();
    m_criteria->SearchFields()->ApplyToGrid(*dbgHistoryResults, true, m_window.Description().columns);
}

void TCategorizeViewTabs::ShowHistoryRecord(int historyKey) {
    try {
        // The record is loaded before its tab is touched. On failure the user gets the message and
        // stays on the page already open.
        frmeCategorizeHistory1->Load(historyKey);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return;
    }
    pcHistory->setTabVisible(pcHistory->indexOf(tsHistoryRecord), true);
    pcHistory->setCurrentWidget(tsHistoryRecord);
}

void TCategorizeViewTabs::OpenHistoryListRow() {
    // A row without a categorization key is ignored, but the record is opened by its own HIST_ID,
    // since one categorization can have several history rows.
    if (currentKey(dbgHistoryResults, dxHistoryList, "CAT_ID") > 0)
        ShowHistoryRecord(currentKey(dbgHistoryResults, dxHistoryList, "HIST_ID"));
}

void TCategorizeViewTabs::OpenResultRow() {
    // Results carry a history key when the search was over history. Otherwise the row is a live
    // categorization, and a history record left open from before would belong to something else.
    if (m_criteria && m_criteria->IsHistoryResult()) {
        const int key = currentKey(m_window.ResultGrid(), m_window.Results(), "HIST_ID");
        if (key > 0)
            ShowHistoryRecord(key);
    } else {
        HideHistoryRecord();
    }
}

void TCategorizeViewTabs::HideHistoryRecord() {
    pcHistory->setTabVisible(pcHistory->indexOf(tsHistoryRecord), false);
    // The page is set explicitly, so the outcome does not depend on which tab Qt selects when the
    // open one is hidden.
    pcHistory->setCurrentWidget(tsCurrent);
}

} // namespace vendaria
