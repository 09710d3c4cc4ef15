#pragma once
// TfrmSaveGrid: the window "Избор на колони за запис" for a grid view. The user ticks the
// view's columns, may add a text above and below, and saves the view to an Excel workbook, an
// XML file, an HTML page or a text file, or prints it with a preview. Closing the window
// shows every listed column again.

#include "controls/SimpleForm.h"
#include "search/export/ExportProgress.h"
#include "search/export/ExportSource.h"
#include "search/export/ExportWriters.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vendaria {

class TColumnCheckList;

class TfrmSaveGrid : public TSimpleForm {
    Q_OBJECT
public:
    static constexpr int kPortrait = 0;
    static constexpr int kLandscape = 1;

    TfrmSaveGrid(QTableView& view, const QString& footerText, const QString& headerText, int orientation,
                 QWidget* parent = nullptr);
    ~TfrmSaveGrid() override;

    int Orientation() const;
    static QString Filters();
    // The format of a chosen filter (1-based); for "Всички" the file's extension decides.
    static TExportFormat FormatFor(int filterIndex, const QString& path);

    // Shows exactly the ticked columns of the list in the view.
    void ApplyColumnVisibility();
    // "Запис": asks for the file, writes it and opens it; failures are shown.
    void Save();
    // "Бърз печат": the print preview of the view with the texts above and below.
    void QuickPrint();
    // Renders the printout on a printer (what the preview shows).
    void PrintTo(QPrinter& printer);

    TColumnCheckList* ColumnList() const { return CLB; }
    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QCheckBox* FitToPage() const { return cbFitToPage; }
    QPlainTextEdit* Header() const { return hdr; }
    QPlainTextEdit* Footer() const { return ftr; }
    QPushButton* SaveButton() const { return Save_SB; }
    QPushButton* PrintButton() const { return btnPrint; }
    QProgressBar* Progress() const { return m_gauge; }

protected:
    void reject() override;

private:
    TExportOptions options() const;

    QPointer<QTableView> m_view;
    std::unique_ptr<TExportSource> m_source;
    TExportProgress m_progress;

    TColumnCheckList* CLB;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QCheckBox* cbFitToPage;
    QPlainTextEdit* hdr;
    QPlainTextEdit* ftr;
    QPushButton* Save_SB;
    QPushButton* btnPrint;
    QPushButton* m_cancel;
    QProgressBar* m_gauge;
};

// Opens the export window for a grid view, modally, with the texts above and below the table
// and the orientation (0 portrait, 1 landscape), which comes back as chosen.
void ExportGridView(QTableView& view, const QString& footerText, const QString& headerText, int& orientation,
                    QWidget* parent = nullptr);

} // namespace vendaria
