/*
 * Runs a dialog that writes the ticked columns of a grid to a Word, Excel or text file and keeps
 * sets of ticks as named views. The constructor loads the source's columns into the check list;
 * the view methods copy ticks between that list and the stored views, and Save hands the ticked
 * columns to ExportTable. Each combo entry carries its view's number as item data, with -1 for no
 * view. While m_progress is running, a second Save is ignored and closing becomes a request to
 * cancel. The grid's painting stays off from the constructor to the destructor.
 */
#include "search/export/TfrmSaveRep.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "search/export/ColumnCheckList.h"
#include "search/export/ExportHooks.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// Caption of combo entry 0, which stands for no stored view.
const QString kNoView = QStringLiteral("Няма");

// A null object gives an empty name, so a grid without a parent widget can still get a window key.
std::string nameOf(const QObject* object) {
    return object ? ToUtf8(object->objectName()) : std::string();
}

} // namespace

TfrmSaveRep::TfrmSaveRep(QTableView& grid, QWidget* parent)
    : TSimpleForm(parent), m_grid(&grid), m_source(MakeExportSource(grid)),
      m_views(ViewSettingsFile(), ViewUserName()), m_progress(nullptr) {
    setObjectName(QStringLiteral("frmSaveRep"));
    setWindowTitle(QStringLiteral("Избор на колони за запис"));

    // Columns.
    auto* tabs = new QTabWidget(this);
    auto* masterTab = new QWidget(tabs);
    CLB = new TColumnCheckList(masterTab);
    auto* tickAll = new QPushButton(QStringLiteral("Избор на всички"), masterTab);
    auto* untickAll = new QPushButton(QStringLiteral("Отказ на всички"), masterTab);
    auto* invert = new QPushButton(QStringLiteral("Обратно "), masterTab);
    invert->setToolTip(QStringLiteral("Избира елементите които не избрани"));
    auto* tickButtons = new QHBoxLayout;
    tickButtons->addWidget(tickAll);
    tickButtons->addWidget(untickAll);
    tickButtons->addWidget(invert);
    auto* masterLayout = new QVBoxLayout(masterTab);
    masterLayout->addWidget(CLB, 1);
    masterLayout->addLayout(tickButtons);
    tabs->addTab(masterTab, QStringLiteral("Главна таблица"));

    // Saved views.
    auto* viewsBox = new QGroupBox(QStringLiteral("Записани изгледи"), this);
    cbSavedViews = new QComboBox(viewsBox);
    NewView_SB = new QToolButton(viewsBox);
    NewView_SB->setText(QStringLiteral("+"));
    NewView_SB->setToolTip(QStringLiteral("Нов изглед"));
    SaveView_SB = new QToolButton(viewsBox);
    SaveView_SB->setText(QStringLiteral("✓"));
    SaveView_SB->setToolTip(QStringLiteral("Запазване на текущия изглед"));
    EraseView_SB = new QToolButton(viewsBox);
    EraseView_SB->setText(QStringLiteral("✕"));
    EraseView_SB->setToolTip(QStringLiteral("Изтриване на изглед"));
    auto* viewsLayout = new QHBoxLayout(viewsBox);
    viewsLayout->addWidget(cbSavedViews, 1);
    viewsLayout->addWidget(NewView_SB);
    viewsLayout->addWidget(SaveView_SB);
    viewsLayout->addWidget(EraseView_SB);

    // Output.
    auto* kindBox = new QGroupBox(this);
    MSWord_RB = new QRadioButton(QStringLiteral("MS Word"), kindBox);
    MSExcel_RB = new QRadioButton(QStringLiteral("MS Excel"), kindBox);
    rbTextFile = new QRadioButton(QStringLiteral("Текстов файл"), kindBox);
    // Checked before the signals are connected, so this does not run applyKind; the constructor
    // calls it once itself further down.
    MSExcel_RB->setChecked(true);
    auto* kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(MSWord_RB);
    kindLayout->addWidget(MSExcel_RB);
    kindLayout->addWidget(rbTextFile);

    m_delimiterBox = new QWidget(this);
    Delim_ed = new QLineEdit(QStringLiteral("|"), m_delimiterBox);
    auto* delimiterLayout = new QHBoxLayout(m_delimiterBox);
    delimiterLayout->setContentsMargins(0, 0, 0, 0);
    delimiterLayout->addWidget(new QLabel(QStringLiteral("Разделител"), m_delimiterBox));
    delimiterLayout->addWidget(Delim_ed, 1);

    m_layoutBox = new QWidget(this);
    Layout_CB = new QComboBox(m_layoutBox);
    Layout_CB->addItems({QStringLiteral("Портрет"), QStringLiteral("Пейзаж")});
    // Save reads index 1 as landscape, so the order of these two entries matters.
    Layout_CB->setCurrentIndex(1);
    Font_CB = new QComboBox(m_layoutBox);
    // Entry 0 means no explicit size. The sizes 8 to 20 follow as entries 1 to 13, so entry 3
    // reads "10".
    Font_CB->addItem(QStringLiteral("По подразбиране"));
    for (int size = 8; size <= 20; ++size)
        Font_CB->addItem(QString::number(size));
    auto* layoutLayout = new QHBoxLayout(m_layoutBox);
    layoutLayout->setContentsMargins(0, 0, 0, 0);
    layoutLayout->addWidget(new QLabel(QStringLiteral("Оформление"), m_layoutBox));
    layoutLayout->addWidget(Layout_CB);
    layoutLayout->addWidget(new QLabel(QStringLiteral("Големина на шрифта"), m_layoutBox));
    layoutLayout->addWidget(Font_CB);

    Save_SB = new QPushButton(QStringLiteral("Запис"), this);
    Quit_SB = new QPushButton(QStringLiteral("Изход"), this);
    FillProgress = new QProgressBar(this);
    FillProgress->setValue(0);
    // The member was initialised without a bar because the bar did not exist yet; it has to be
    // replaced before Save can start it.
    m_progress = TExportProgress(FillProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FillProgress, 1);
    buttons->addWidget(Save_SB);
    buttons->addWidget(Quit_SB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(viewsBox);
    layout->addWidget(kindBox);
    layout->addWidget(m_delimiterBox);
    layout->addWidget(m_layoutBox);
    layout->addLayout(buttons);

    connect(tickAll, &QPushButton::clicked, CLB, &TColumnCheckList::TickAll);
    connect(untickAll, &QPushButton::clicked, CLB, &TColumnCheckList::UntickAll);
    connect(invert, &QPushButton::clicked, CLB, &TColumnCheckList::InvertTicks);
    // One change of choice emits toggled twice, for the button going off and the one going on.
    // applyKind reads the current state each time, so the repeat does no harm.
    for (QRadioButton* button : {MSWord_RB, MSExcel_RB, rbTextFile})
        connect(button, &QRadioButton::toggled, this, [this] { applyKind(); });
    // activated fires only when the user picks an entry, so the setCurrentIndex calls in the view
    // methods do not come back into ChooseView.
    connect(cbSavedViews, &QComboBox::activated, this, &TfrmSaveRep::ChooseView);
    connect(NewView_SB, &QToolButton::clicked, this, &TfrmSaveRep::NewView);
    connect(SaveView_SB, &QToolButton::clicked, this, &TfrmSaveRep::SaveView);
    connect(EraseView_SB, &QToolButton::clicked, this, &TfrmSaveRep::EraseView);
    connect(Save_SB, &QPushButton::clicked, this, &TfrmSaveRep::Save);
    connect(Quit_SB, &QPushButton::clicked, this, &TfrmSaveRep::reject);

    const std::vector<TExportColumn> columns = m_source->Columns();
    CLB->SetColumns(columns);
    applyKind();

    const QWidget* owner = grid.window();
    // Stored views are looked up by this key. The column count is part of its input, along with
    // the object names and the user.
    m_windowKey = SaveRepWindowKey(nameOf(owner), nameOf(grid.parentWidget()), nameOf(&grid),
                                   m_views.UserName(), static_cast<int>(columns.size()));
    // Added here for the case where views are unavailable and RefillViews is not called; otherwise
    // RefillViews clears it and adds it again.
    cbSavedViews->addItem(kNoView, -1);
    if (!m_views.Available()) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{cbSavedViews, NewView_SB, SaveView_SB, EraseView_SB})
            w->setEnabled(false);
    } else {
        m_views.Load();
        RefillViews();
    }

    grid.setUpdatesEnabled(false);
    resize(460, 560);
    CentreOnScreen();
}

// The grid can be destroyed before this window; the QPointer is then null and there is nothing to
// switch back on.
TfrmSaveRep::~TfrmSaveRep() {
    if (m_grid)
        m_grid->setUpdatesEnabled(true);
}

// Excel is the fallback when neither of the other two buttons is checked.
TfrmSaveRep::OutputKind TfrmSaveRep::Kind() const {
    if (MSWord_RB->isChecked())
        return OutputKind::Word;
    if (rbTextFile->isChecked())
        return OutputKind::Text;
    return OutputKind::Excel;
}

// Works through the radio button, so a real change also emits toggled and applyKind updates the
// visible fields.
void TfrmSaveRep::SetKind(OutputKind kind) {
    (kind == OutputKind::Word   ? MSWord_RB
     : kind == OutputKind::Text ? rbTextFile
                                : MSExcel_RB)
        ->setChecked(true);
}

QString TfrmSaveRep::Filter(OutputKind kind) {
    switch (kind) {
    case OutputKind::Word:
        return QStringLiteral("Документи(MSWord) (*.docx);;Всички (*)");
    case OutputKind::Excel:
        return QStringLiteral("Таблица(MSExcel) (*.xlsx);;Всички (*)");
    case OutputKind::Text:
        break;
    }
    return QStringLiteral("Текстов файл (*.txt);;Всички (*)");
}

// Returned without the dot, which Save adds.
QString TfrmSaveRep::DefaultExtension(OutputKind kind) {
    switch (kind) {
    case OutputKind::Word:
        return QStringLiteral("docx");
    case OutputKind::Excel:
        return QStringLiteral("xlsx");
    case OutputKind::Text:
        break;
    }
    return QStringLiteral("txt");
}

// Hiding a box keeps its values, and Save copies the delimiter, orientation and font size into the
// options whatever the kind.
void TfrmSaveRep::applyKind() {
    const OutputKind kind = Kind();
    m_delimiterBox->setVisible(kind == OutputKind::Text);
    m_layoutBox->setVisible(kind != OutputKind::Text);
}

// Leaves the ticks alone; a caller that wants them to match entry 0 must reset them, as EraseView
// does.
void TfrmSaveRep::RefillViews() {
    cbSavedViews->clear();
    cbSavedViews->addItem(kNoView, -1);
    for (const TSaveRepView* view : m_views.ViewsFor(m_windowKey))
        cbSavedViews->addItem(ToQString(view->viewName), view->number);
    cbSavedViews->setCurrentIndex(0);
}

// Entry 0, or a number that no longer has a view, ticks every column.
void TfrmSaveRep::ChooseView(int comboIndex) {
    cbSavedViews->setCurrentIndex(comboIndex);
    const TSaveRepView* view = m_views.Find(cbSavedViews->itemData(comboIndex).toInt());
    if (comboIndex <= 0 || !view) {
        CLB->TickAll();
        return;
    }
    // A view with a different number of columns is not applied: with 5 stored and 6 listed, the
    // ticks stay as they were.
    if (static_cast<int>(view->master.size()) != CLB->count())
        return;
    const QStringList captions = CLB->Captions();
    // Columns are matched by caption, not position, so a changed row order does not matter.
    // Captions not in the list are skipped, and only ticks are restored, not the order.
    for (const TSaveRepViewColumn& column : view->master) {
        const qsizetype row = captions.indexOf(ToQString(column.name));
        if (row >= 0)
            CLB->SetTicked(static_cast<int>(row), column.visible);
    }
}

// Unticked rows are included too, so the result has as many entries as the list, which ChooseView
// checks before applying a view.
std::vector<TSaveRepViewColumn> TfrmSaveRep::currentColumns() const {
    std::vector<TSaveRepViewColumn> columns;
    for (int row = 0; row < CLB->count(); ++row)
        columns.push_back({ToUtf8(CLB->item(row)->text()), CLB->IsTicked(row)});
    return columns;
}

void TfrmSaveRep::NewView() {
    QString name;
    // Asks again while the name is blank and leaves only on a usable name or a cancel. Trimming
    // serves the test alone; the name is passed on as typed.
    for (;;) {
        if (!Prompt().InputQuery(QStringLiteral("Създаване на нов изглед"), QStringLiteral("Име на изглед"),
                                 name))
            return;
        if (!name.trimmed().isEmpty())
            break;
    }
    try {
        // The view is added to the settings before the combo, so if this throws the combo still
        // shows the earlier entries and choice.
        const TSaveRepView& view = m_views.AddView(m_windowKey, ToUtf8(name), currentColumns());
        cbSavedViews->addItem(ToQString(view.viewName), view.number);
        cbSavedViews->setCurrentIndex(cbSavedViews->count() - 1);
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Изгледът не е записан!\r\n") + ToQString(e.what()));
    }
}

// Overwrites the chosen view with the current ticks; with entry 0 chosen there is nothing to
// overwrite, so it asks for a name and makes a new view.
void TfrmSaveRep::SaveView() {
    const int number = cbSavedViews->currentData().toInt();
    if (cbSavedViews->currentIndex() <= 0 || !m_views.Find(number)) {
        NewView();
        return;
    }
    try {
        m_views.SaveView(number, currentColumns());
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Изгледът не е записан!\r\n") + ToQString(e.what()));
    }
}

void TfrmSaveRep::EraseView() {
    const int number = cbSavedViews->currentData().toInt();
    if (cbSavedViews->currentIndex() <= 0 || !m_views.Find(number))
        return;
    if (!Prompt().Confirm(QStringLiteral("Сигурнили сте, че изкате да изтриете избрания поглед?")))
        return;
    try {
        // If this throws, the combo and the ticks stay as they were; they are reset only after a
        // successful erase.
        m_views.EraseView(number);
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Изгледът не е изтрит!\r\n") + ToQString(e.what()));
        return;
    }
    RefillViews();
    CLB->TickAll();
}

// Switches the window between idle and exporting. Each call with true needs a later call with
// false, or Save stays disabled and closing stays barred.
void TfrmSaveRep::setExporting(bool exporting) {
    Save_SB->setEnabled(!exporting);
    Quit_SB->setText(exporting ? QStringLiteral("Прекъсни") : QStringLiteral("Изход"));
    SetMayClose(!exporting);
}

// During an export this only asks for a cancel and leaves the window open; Save is still on the
// call stack and does the tidying up when ExportTable ends.
void TfrmSaveRep::reject() {
    if (m_progress.Running()) {
        m_progress.RequestCancel();
        return;
    }
    TSimpleForm::reject();
}

// Everything that can be refused or cancelled is settled first; only then is the progress started
// and the window locked.
void TfrmSaveRep::Save() {
    if (m_progress.Running())
        return;
    const OutputKind kind = Kind();
    const std::vector<TExportColumn> columns = CLB->TickedColumns();
    if (columns.empty()) {
        Prompt().Warning(QStringLiteral("Няма избрани колони за извеждане !"));
        return;
    }
    if (kind == OutputKind::Text && Delim_ed->text().isEmpty()) {
        Prompt().FieldWarning(Delim_ed, QStringLiteral("Въведете разделител!"));
        return;
    }
    // The filter index is not read after the dialog: the format follows the radio buttons, even if
    // the user picks the all-files filter.
    int filterIndex = 1;
    QString path = AskSaveFileName(this, QStringLiteral("Запис"), Filter(kind), filterIndex);
    if (path.isEmpty())
        return;
    // "report" becomes "report.xlsx" for Excel, while "report.v2" already has a suffix and is kept
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + DefaultExtension(kind);

    TExportOptions options;
    options.delimiter = ToUtf8(Delim_ed->text());
    options.landscape = Layout_CB->currentIndex() == 1;
    // Entry 0 gives 0, which the Excel writer takes as leaving the font size unset; the other
    // entries give the number they show.
    options.fontSize = Font_CB->currentIndex() > 0 ? Font_CB->currentText().toInt() : 0;
    // Started after the last early return, so that the returns below all come after a Stop.
    options.progress = m_progress.Start();
    const TExportFormat format = kind == OutputKind::Word    ? TExportFormat::Docx
                                 : kind == OutputKind::Excel ? TExportFormat::Xlsx
                                                             : TExportFormat::Text;
    setExporting(true);
    // Tells a finished export from a cancelled one, since both reach the code after the try block.
    // The cancel handler stands before the general one because handlers are tried in order.
    bool saved = false;
    try {
        ExportTable(*m_source, columns, format, std::filesystem::path(path.toStdString()), options);
        saved = true;
    } catch (const EExportCancelled&) {
    } catch (const std::exception& e) {
        // The window is unlocked before the message is shown, so the user can change the choices
        // and try again.
        m_progress.Stop();
        setExporting(false);
        Prompt().Error(QStringLiteral("Грешка при запис на файл!\r\n") + ToQString(e.what()));
        return;
    }
    m_progress.Stop();
    setExporting(false);
    // After a cancel the window stays open without a message, with the ticks and options kept.
    if (!saved)
        return;
    if (kind == OutputKind::Text)
        Prompt().Information(QStringLiteral("Файлът е записан успешно."));
    else
        OpenExportedDocument(path);
    // Closing has to come after setExporting(false), which lifts the bar on closing.
    accept();
}

// exec blocks until the window closes; the window is then destroyed on return, which turns the
// grid's painting on again. Without a parent, the grid's own top-level window is used.
void ExportDBGrid(QTableView& grid, QWidget* parent) {
    TfrmSaveRep window(grid, parent ? parent : grid.window());
    window.exec();
}

} // namespace vendaria
