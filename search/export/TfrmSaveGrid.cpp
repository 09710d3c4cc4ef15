/*
 * Lets the user tick a grid's columns and then save them to a file or print them. The ticks reach
 * the export through the view: unticked columns are hidden in it, and the source is then asked
 * again for its visible columns. Both Save and QuickPrint therefore apply the ticks before they
 * ask for columns. While a save runs the window may not close, and the cancel button and reject
 * only request a stop through the shared progress object. The destructor shows the hidden columns
 * again.
 */
#include "search/export/TfrmSaveGrid.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "search/export/ColumnCheckList.h"
#include "search/export/ExportHooks.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vendaria {

// The orientation only presets the radio buttons; any value other than kLandscape selects
// portrait.
TfrmSaveGrid::TfrmSaveGrid(QTableView& view, const QString& footerText, const QString& headerText,
                           int orientation, QWidget* parent)
    : TSimpleForm(parent), m_view(&view), m_source(MakeExportSource(view)), m_progress(nullptr) {
    setObjectName(QStringLiteral("frmSaveGrid"));
    setWindowTitle(QStringLiteral("Избор на колони за запис"));

    auto* columnsBox = new QGroupBox(QStringLiteral("Списък с колони"), this);
    CLB = new TColumnCheckList(columnsBox);
    auto* tickAll = new QPushButton(QStringLiteral("Избор на всички"), columnsBox);
    auto* untickAll = new QPushButton(QStringLiteral("Отказ на всички"), columnsBox);
    auto* invert = new QPushButton(QStringLiteral("Обратно "), columnsBox);
    auto* tickButtons = new QHBoxLayout;
    tickButtons->addWidget(tickAll);
    tickButtons->addWidget(untickAll);
    tickButtons->addWidget(invert);
    auto* columnsLayout = new QVBoxLayout(columnsBox);
    columnsLayout->addWidget(CLB, 1);
    columnsLayout->addLayout(tickButtons);

    auto* formatBox = new QGroupBox(QStringLiteral("Настройки за форматиране"), this);
    auto* orientationBox = new QGroupBox(QStringLiteral("Ориентация на текста"), formatBox);
    m_portrait = new QRadioButton(QStringLiteral("Портрет"), orientationBox);
    m_landscape = new QRadioButton(QStringLiteral("Пейзаж"), orientationBox);
    (orientation == kLandscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationLayout = new QHBoxLayout(orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    cbFitToPage = new QCheckBox(QStringLiteral("Нагласи по страницата"), formatBox);
    cbFitToPage->setChecked(true);
    hdr = new QPlainTextEdit(headerText, formatBox);
    ftr = new QPlainTextEdit(footerText, formatBox);
    auto* formatLayout = new QVBoxLayout(formatBox);
    formatLayout->addWidget(orientationBox);
    formatLayout->addWidget(cbFitToPage);
    formatLayout->addWidget(new QLabel(QStringLiteral("Текст отгоре"), formatBox));
    formatLayout->addWidget(hdr);
    formatLayout->addWidget(new QLabel(QStringLiteral("Текст отдолу"), formatBox));
    formatLayout->addWidget(ftr);

    Save_SB = new QPushButton(QStringLiteral("Запис"), this);
    Save_SB->setToolTip(QStringLiteral("Записва в избран формат"));
    btnPrint = new QPushButton(QStringLiteral("Бърз печат"), this);
    btnPrint->setToolTip(QStringLiteral("Печата"));
    m_cancel = new QPushButton(QStringLiteral("Прекъсни"), this);
    // Enabled only while Save is running.
    m_cancel->setEnabled(false);
    m_gauge = new QProgressBar(this);
    m_gauge->setValue(0);
    // The progress object starts without a gauge and gets the real one here, once the bar exists.
    m_progress = TExportProgress(m_gauge);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_gauge, 1);
    buttons->addWidget(Save_SB);
    buttons->addWidget(btnPrint);
    buttons->addWidget(m_cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(columnsBox, 1);
    top->addWidget(formatBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(tickAll, &QPushButton::clicked, CLB, &TColumnCheckList::TickAll);
    connect(untickAll, &QPushButton::clicked, CLB, &TColumnCheckList::UntickAll);
    connect(invert, &QPushButton::clicked, CLB, &TColumnCheckList::InvertTicks);
    connect(Save_SB, &QPushButton::clicked, this, &TfrmSaveGrid::Save);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmSaveGrid::QuickPrint);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_progress.RequestCancel(); });

    // Every column starts ticked here, whatever initial tick the source gives for its colour. The
    // list is taken once, so it keeps the columns that were visible when the window opened.
    std::vector<TExportColumn> columns = m_source->Columns();
    for (TExportColumn& column : columns)
        column.ticked = true;
    CLB->SetColumns(columns);
    resize(640, 480);
    CentreOnScreen();
}

// Shows the listed columns again, undoing ApplyColumnVisibility. Columns already hidden when the
// window opened are not in the list and stay hidden.
TfrmSaveGrid::~TfrmSaveGrid() {
    if (!m_view)
        return;
    for (const TExportColumn& column : CLB->Columns())
        m_view->setColumnHidden(column.index, false);
}

int TfrmSaveGrid::Orientation() const {
    return m_landscape->isChecked() ? kLandscape : kPortrait;
}

// The order is tied to the case numbers in FormatFor; a filter added or moved here must be changed
// there too.
QString TfrmSaveGrid::Filters() {
    return QStringLiteral("Таблица (Excel) (*.xlsx);;XML файл (*.xml);;HTML Страница (*.html);;"
                          "Текстов файл (*.txt);;Всички (*)");
}

// Filter indexes count from 1. The first four decide the format whatever the suffix, so index 1
// with "list.xml" still gives a workbook. For the last filter the suffix decides, regardless of
// case: "A.HTM" gives HTML, and an unknown or missing suffix gives text.
TExportFormat TfrmSaveGrid::FormatFor(int filterIndex, const QString& path) {
    switch (filterIndex) {
    case 1:
        return TExportFormat::Xlsx;
    case 2:
        return TExportFormat::Xml;
    case 3:
        return TExportFormat::Html;
    case 4:
        return TExportFormat::Text;
    default:
        break;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return TExportFormat::Xlsx;
    if (suffix == QLatin1String("xml"))
        return TExportFormat::Xml;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return TExportFormat::Html;
    return TExportFormat::Text;
}

// Sets both states, so a column ticked again after an earlier save or print reappears in the view.
void TfrmSaveGrid::ApplyColumnVisibility() {
    if (!m_view)
        return;
    for (const TExportColumn& column : CLB->Columns())
        m_view->setColumnHidden(column.index, !column.ticked);
    m_view->viewport()->update();
}

// Shared by saving and printing. Text files from this window are separated by tabs instead of the
// default "|"; the progress callback is left empty for Save to fill in.
TExportOptions TfrmSaveGrid::options() const {
    TExportOptions options;
    options.delimiter = "\t";
    options.headerText = ToUtf8(hdr->toPlainText());
    options.footerText = ToUtf8(ftr->toPlainText());
    return options;
}

// Closing during an export becomes a cancel request and the window stays open, since Save is still
// using its widgets and source.
void TfrmSaveGrid::reject() {
    if (m_progress.Running()) {
        m_progress.RequestCancel();
        return;
    }
    TSimpleForm::reject();
}

void TfrmSaveGrid::Save() {
    // Keeps a second export from starting while the first one is still running.
    if (m_progress.Running())
        return;
    // Done before the file dialog, so the ticks show in the view even if the user then gives no
    // file name.
    ApplyColumnVisibility();
    int filterIndex = 1;
    QString path = AskSaveFileName(this, QStringLiteral("Запис"), Filters(), filterIndex);
    if (path.isEmpty())
        return;
    const TExportFormat format = FormatFor(filterIndex, path);
    // Only a name without any suffix is completed: "list" with the Excel filter becomes
    // "list.xlsx".
    if (QFileInfo(path).suffix().isEmpty()) {
        // Indexed by the value of TExportFormat, so the order must match the enum. The docx entry
        // holds its place although FormatFor does not return that format.
        static const char* const kExtensions[] = {"xlsx", "docx", "txt", "xml", "html"};
        path += QLatin1Char('.') + QLatin1String(kExtensions[static_cast<int>(format)]);
    }
    TExportOptions exportOptions = options();
    exportOptions.progress = m_progress.Start();
    Save_SB->setEnabled(false);
    btnPrint->setEnabled(false);
    m_cancel->setEnabled(true);
    // Stays in force until the export has ended, by success, cancel or error.
    SetMayClose(false);
    bool saved = false;
    QString failure;
    try {
        // The columns are asked for again here, after the hiding, which is what leaves the
        // unticked ones out of the file.
        ExportTable(*m_source, m_source->Columns(), format, std::filesystem::path(path.toStdString()),
                    exportOptions);
        saved = true;
    } catch (const EExportCancelled&) {
    } catch (const std::exception& e) {
        failure = ToQString(e.what());
    }
    // Both handlers above end here, so the buttons and the right to close come back after a
    // failure or a cancel too.
    m_progress.Stop();
    Save_SB->setEnabled(true);
    btnPrint->setEnabled(true);
    m_cancel->setEnabled(false);
    SetMayClose(true);
    // A null string means no error was caught. After a cancel it is null and saved is false, so
    // neither a message nor the document appears.
    if (!failure.isNull())
        Prompt().Error(QStringLiteral("Грешка по време на записа.\r") + failure);
    else if (saved)
        OpenExportedDocument(path);
}

// Builds the page anew from the source on each call. The fit tick decides whether the table is
// stretched to the page width.
void TfrmSaveGrid::PrintTo(QPrinter& printer) {
    QTextDocument document;
    document.setHtml(
        ToQString(ExportHtml(*m_source, m_source->Columns(), options(), cbFitToPage->isChecked())));
    // The printable area in pixels at the printer's own resolution, so pages break according to
    // the chosen paper and orientation.
    document.setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    document.print(&printer);
}

void TfrmSaveGrid::QuickPrint() {
    ApplyColumnVisibility();
    QPrinter printer(QPrinter::HighResolution);
    // Set before the preview opens, as the page size in PrintTo is taken from this layout.
    printer.setPageOrientation(Orientation() == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    try {
        // The preview calls back into PrintTo with the printer to draw on, which need not be the
        // one declared here.
        ShowPrintPreview(this, printer, [this](QPrinter* target) { PrintTo(*target); });
    } catch (const std::exception& e) {
        Prompt().Error(QStringLiteral("Грешка при печат.\r") + ToQString(e.what()));
    }
}

// The orientation goes in as the preset and comes back as the last choice, even when nothing was
// saved or printed. When the window object goes out of scope on return, the view's columns are
// shown again.
void ExportGridView(QTableView& view, const QString& footerText, const QString& headerText, int& orientation,
                    QWidget* parent) {
    TfrmSaveGrid window(view, footerText, headerText, orientation, parent ? parent : view.window());
    window.exec();
    orientation = window.Orientation();
}

} // namespace vendaria
