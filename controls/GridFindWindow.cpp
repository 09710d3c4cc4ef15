/*
 * Lets the user search one column of the grid from a pop-up, without blocking the event loop.
 * StartSearch takes a run from the grid's BeginFind and starts two timers: one drives step, which
 * hands the run to ContinueFind until the result is no longer Running, the other turns the spinner
 * in the status label. The step timer doubles as the search state, since Searching only asks
 * whether it is active. Every way out, whether a result, Escape, hiding or a new search, goes
 * through StopSearch.
 */
#include "controls/GridFindWindow.h"

#include "controls/MemDataModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {
// Spinner frames in display order; spin wraps its index at 4, so the two must change together.
const QString kSpinner[] = {QStringLiteral(" |"), QStringLiteral(" /"), QStringLiteral(" --"),
                            QStringLiteral(" \\")};
}

TGridFindWindow::TGridFindWindow(TDBHintGrid* grid) : QFrame(grid, Qt::Popup), m_grid(grid) {
    setObjectName(QStringLiteral("findWindow"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_caption = new QLabel(QStringLiteral("Търсене ..."), this);
    layout->addWidget(m_caption);

    m_full = new QWidget(this);
    auto* top = new QVBoxLayout(m_full);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(new QLabel(QStringLiteral("Търсене в колона"), m_full));
    m_column = new QComboBox(m_full);
    top->addWidget(m_column);
    top->addWidget(new QLabel(QStringLiteral("Текст за търсене"), m_full));
    layout->addWidget(m_full);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    m_text = new QLineEdit(this);
    m_text->setMinimumWidth(160);
    row->addWidget(m_text);
    m_more = new QToolButton(this);
    m_more->setText(QStringLiteral("..."));
    m_more->setToolTip(QStringLiteral("Допълнителни настройки"));
    row->addWidget(m_more);
    layout->addLayout(row);

    m_fullOptions = new QWidget(this);
    auto* options = new QHBoxLayout(m_fullOptions);
    options->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons share one parent, which makes them exclude each other.
    m_starting = new QRadioButton(QStringLiteral("Започващ &2"), m_fullOptions);
    m_containing = new QRadioButton(QStringLiteral("Съдържащ &1"), m_fullOptions);
    m_containing->setChecked(true);
    m_exact = new QCheckBox(QStringLiteral("Точно съвп."), m_fullOptions);
    options->addWidget(m_starting);
    options->addWidget(m_containing);
    options->addWidget(m_exact);
    layout->addWidget(m_fullOptions);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    layout->addWidget(m_status);

    connect(m_more, &QToolButton::clicked, this, [this] { SetFullForm(!FullForm()); });
    // An exact match leaves no choice between starting and containing, so both buttons are
    // disabled; StartSearch ignores them in that case too.
    connect(m_exact, &QCheckBox::toggled, this, [this](bool on) {
        m_starting->setEnabled(!on);
        m_containing->setEnabled(!on);
    });
    // The activated signal comes only from a user's choice, so refilling the combo in fillColumns
    // does not move the grid's focus.
    connect(m_column, &QComboBox::activated, this, [this](int) {
        m_grid->SetCurrentRecord(m_grid->CurrentRecord(), ChosenColumn()); // choosing a column focuses it
    });
    // An interval of 0 fires whenever the event loop has handled its waiting events, so input and
    // painting get their turn between steps.
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &TGridFindWindow::step);
    m_spinTimer.setInterval(kSpinnerMs);
    connect(&m_spinTimer, &QTimer::timeout, this, &TGridFindWindow::spin);
    SetFullForm(false);
}

// Hidden columns are left out, so a combo position is not a grid column. With columns 0, 1 and 2
// and column 1 hidden, m_columnOf is {0, 2}, and position 1 means column 2. Both lists must be
// filled together.
void TGridFindWindow::fillColumns() {
    m_column->clear();
    m_columnOf.clear();
    TMemDataModel* model = m_grid->Model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        m_column->addItem(model->ColumnAt(c).title);
        m_columnOf.push_back(c);
        if (c == m_grid->FocusedColumn())
            m_column->setCurrentIndex(m_column->count() - 1);
    }
}

// Falls back to the focused column when the combo has no current entry, for example when it is
// empty.
int TGridFindWindow::ChosenColumn() const {
    const int i = m_column->currentIndex();
    return i >= 0 && i < static_cast<int>(m_columnOf.size()) ? m_columnOf[static_cast<size_t>(i)]
                                                             : m_grid->FocusedColumn();
}

void TGridFindWindow::Open() {
    StopSearch();
    fillColumns();
    SetFullForm(false);
    m_status->clear();
    adjustSize();
    move(m_grid->FocusedCellBottomLeft());
    show();
    m_text->setFocus();
    // The text of the last search is kept but selected, so typing replaces it and Enter repeats
    // it.
    m_text->selectAll();
}

void TGridFindWindow::SetFullForm(bool full) {
    m_full->setVisible(full);
    m_fullOptions->setVisible(full);
    // Refilling also sets the combo back to the focused column each time the full form opens.
    if (full)
        fillColumns();
    adjustSize();
}

bool TGridFindWindow::FullForm() const {
    // Asks isHidden rather than isVisible, because a child of a window not yet shown is never
    // visible, even when the full form is set.
    return !m_full->isHidden();
}

QString TGridFindWindow::StatusText() const {
    return m_status->text();
}

void TGridFindWindow::StartSearch() {
    StopSearch();
    const QString text = m_text->text().trimmed();
    if (text.isEmpty())
        return;
    const bool exact = m_exact->isChecked();
    m_run = m_grid->BeginFind(ChosenColumn(), text, exact, !exact && m_starting->isChecked());
    m_spinFrame = 0;
    // Shows the first frame at once instead of after the first 120 ms.
    spin();
    m_stepTimer.start();
    m_spinTimer.start();
}

// Stops the timers only: SearchFinished is not emitted and the status text stays as it was.
void TGridFindWindow::StopSearch() {
    m_stepTimer.stop();
    m_spinTimer.stop();
}

void TGridFindWindow::spin() {
    m_status->setText(QStringLiteral("Търсене") + kSpinner[m_spinFrame]);
    m_spinFrame = (m_spinFrame + 1) % 4;
}

void TGridFindWindow::step() {
    const auto result = m_grid->ContinueFind(m_run, kRecordsPerStep);
    if (result == TDBHintGrid::FindResult::Running)
        return;
    // Stopped before the signal below, so a slot sees Searching() as false and may start another
    // search.
    StopSearch();
    if (result == TDBHintGrid::FindResult::Found) {
        m_status->clear();
        move(m_grid->FocusedCellBottomLeft()); // the window follows the found cell
    } else {
        m_status->setText(QStringLiteral("неуспех") + QStringLiteral(" ..."));
    }
    emit SearchFinished(result == TDBHintGrid::FindResult::Found);
}

void TGridFindWindow::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            SetFullForm(!FullForm());
        else
            StartSearch();
        return;
    // The first Escape during a search only stops it; the next one closes the window.
    case Qt::Key_Escape:
        if (Searching())
            StopSearch();
        else
            hide();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void TGridFindWindow::mousePressEvent(QMouseEvent* event) {
    // A pop-up also receives clicks outside itself, hence the test against its own rectangle.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Keeps the grip point: a window at (100, 200) pressed at (130, 210) stores (30, 10), and
        // moving the mouse to (180, 260) puts the window at (150, 250).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event); // a click outside closes the pop-up
}

void TGridFindWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - m_dragOffset); // dragged by its body
        event->accept();
    }
}

void TGridFindWindow::hideEvent(QHideEvent* event) {
    StopSearch(); // leaving the window stops the search
    QFrame::hideEvent(event);
}

} // namespace vendaria
