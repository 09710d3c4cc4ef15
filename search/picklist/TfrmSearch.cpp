/*
 * Runs a statement into an in-memory dataset, shows it in a grid and turns the focused row into an
 * integer key. The two free functions build the window on the stack, call Load first and skip exec
 * when no rows came back. OK, a double click and Enter all meet in chooseFocused, while the dialog
 * result tells Choice which button ended the window. Choice reads the dataset, so it is called
 * while the window still exists.
 */
#include "search/picklist/TfrmSearch.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "data/SimpleManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

TfrmSearch::TfrmSearch(QWidget* parent) : TSimpleForm(parent) {
    setWindowTitle(QStringLiteral("Търсене"));
    dbgSearch = new TDBHintGrid(this);
    dbgSearch->setObjectName(QStringLiteral("dbgSearch"));
    dbgSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSearch->verticalHeader()->hide();
    // The filter lets the window take Enter and Escape before the grid handles them itself.
    dbgSearch->installEventFilter(this);
    bbOK = new QPushButton(QStringLiteral("ОК"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbCancel = new QPushButton(QStringLiteral("Отказ"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    btnNew = new QPushButton(QStringLiteral("Нов"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->hide();
    // Dialog buttons are auto-default in Qt and would take Enter when focused. With that off,
    // Enter reaches keyPressEvent.
    for (QPushButton* b : {bbOK, bbCancel, btnNew})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dbgSearch, 1);
    layout->addLayout(buttons);

    connect(bbOK, &QPushButton::clicked, this, &TfrmSearch::chooseFocused);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmSearch::reject);
    connect(btnNew, &QPushButton::clicked, this, [this] { done(kNewResult); });
    connect(dbgSearch, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            chooseFocused();
    });
    resize(520, 300);
}

TfrmSearch::~TfrmSearch() {
    // dxSearch is a member and is destroyed before the base class deletes the child widgets.
    // Detaching it here keeps the grid from holding a pointer to a dead dataset.
    dbgSearch->SetDataSet(nullptr);
}

int TfrmSearch::Load(const std::string& statement, const TPickParams& params, const QStringList& captions,
                     int charWidth) {
    // The grid is detached before the fields are cleared, so it never shows a dataset that is
    // being rebuilt; it is attached again once the rows are in.
    dbgSearch->SetDataSet(nullptr);
    dxSearch.ClearFields();
    {
        // The query is needed only inside this block. It is released at the closing brace, also
        // when binding or executing throws.
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        for (const auto& [name, value] : params)
            q.ParamByName(name).SetValue(value);
        q.Execute(statement, true);
        dxSearch.LoadFrom(q);
    }
    dbgSearch->SetDataSet(&dxSearch);
    TMemDataModel* model = dbgSearch->Model();
    const int columns = model->columnCount();
    if (columns > 0)
        dbgSearch->setColumnHidden(0, true);
    // Columns take the captions in order; with captions given, a column left without one is
    // internal and stays hidden (never a raw column name as a title).
    for (int c = 1; c < columns; ++c) {
        // Column 0 is the key, so column c takes caption c - 1. With two captions and four
        // columns, columns 1 and 2 get captions 0 and 1 and column 3 is hidden. With no captions
        // at all, columns 1 to 3 stay visible under the model's own titles.
        if (c - 1 < captions.size())
            model->SetColumnTitle(c, captions.at(c - 1));
        else if (!captions.isEmpty())
            dbgSearch->setColumnHidden(c, true);
    }
    dbgSearch->setMinimumWidth(dbgSearch->fontMetrics().averageCharWidth() * charWidth);
    dbgSearch->FitColumns();
    const int rows = dxSearch.RecordCount();
    bbOK->setEnabled(rows > 0);
    // The first row is focused at once, so Enter has a row to choose. The current cell goes to
    // column 1 because column 0 is hidden; column 0 is used only when it is the sole column.
    if (rows > 0)
        dbgSearch->SetCurrentRecord(0, columns > 1 ? 1 : 0);
    return rows;
}

void TfrmSearch::SetButtonCaptions(const QString& okCaption, const QString& cancelCaption) {
    if (!okCaption.isEmpty())
        bbOK->setText(okCaption);
    if (!cancelCaption.isEmpty())
        bbCancel->setText(cancelCaption);
}

void TfrmSearch::SetNewVisible(bool visible) {
    btnNew->setVisible(visible);
}

int TfrmSearch::FocusedKey() const {
    const int position = dbgSearch->CurrentRecord();
    // No current row, a position past the end and a dataset without fields all give 0, the value
    // callers read as "nothing chosen".
    if (position < 0 || position >= dxSearch.RecordCount() || dxSearch.FieldCount() == 0)
        return 0;
    // The grid gives a position in the view; ViewRow turns it into the row index that the value
    // accessors take.
    const int row = dxSearch.ViewRow(position);
    if (dxSearch.IsNull(row, 0))
        return 0;
    return static_cast<int>(dxSearch.GetValue(row, 0).asInt());
}

int TfrmSearch::Choice() const {
    // kNewResult is 2, distinct from Qt's Accepted (1) and Rejected (0). After a rejection the
    // answer is 0 even though a row is still focused.
    if (result() == kNewResult)
        return -1;
    return result() == QDialog::Accepted ? FocusedKey() : 0;
}

void TfrmSearch::chooseFocused() {
    // Enter and double click arrive without going through the button, so its enabled state is
    // checked here; Load disables it for an empty list.
    if (bbOK->isEnabled())
        accept();
}

void TfrmSearch::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseFocused();
        return;
    default:
        TSimpleForm::keyPressEvent(event);
    }
}

bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgSearch && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            // Returning true stops the event, so the grid does not act on the same key after the
            // window has closed.
            return true;
        }
    }
    return TSimpleForm::eventFilter(watched, event);
}

int PickFromList(QWidget* parent, const QString& caption, const std::string& statement,
                 const TPickParams& params, const QStringList& captions, const QString& okCaption,
                 const QString& cancelCaption) {
    TfrmSearch window(parent);
    if (window.Load(statement, params, captions) == 0)
        return 0;
    if (!caption.isEmpty())
        window.setWindowTitle(caption);
    window.SetButtonCaptions(okCaption, cancelCaption);
    window.CentreOnScreen();
    window.exec();
    const int choice = window.Choice();
    // This variant has no "new" outcome for its caller, so any negative choice is folded into 0.
    return choice > 0 ? choice : 0;
}

int PickFromListAt(QWidget* parent, const QString& caption, const std::string& statement,
                   const TPickParams& params, const QStringList& captions, const QString& okCaption,
                   const QString& cancelCaption, bool showNew, bool sizeable, int left, int top, int width,
                   int height) {
    TfrmSearch window(parent);
    // The flags are changed before the window is shown, since Qt hides a visible widget when its
    // window flags change.
    if (!sizeable)
        window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (window.Load(statement, params, captions, 29) == 0)
        return 0;
    if (!caption.isEmpty())
        window.setWindowTitle(caption);
    window.SetButtonCaptions(okCaption, cancelCaption);
    window.SetNewVisible(showNew);
    window.setGeometry(left, top, width, height);
    window.exec();
    return window.Choice();
}

} // namespace vendaria
