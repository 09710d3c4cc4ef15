#pragma once
// TfrmSaveRep: the window "Избор на колони за запис" for a data grid. The user ticks and
// orders the grid's columns and writes them to a Word document, an Excel workbook or a
// delimited text file; column choices can be kept as named views in the settings file.

#include "controls/SimpleForm.h"
#include "search/export/ExportProgress.h"
#include "search/export/ExportSource.h"
#include "search/export/ExportWriters.h"
#include "search/export/SaveRepViews.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace vendaria {

class TColumnCheckList;

class TfrmSaveRep : public TSimpleForm {
    Q_OBJECT
public:
    enum class OutputKind { Word, Excel, Text };

    explicit TfrmSaveRep(QTableView& grid, QWidget* parent = nullptr);
    ~TfrmSaveRep() override;

    OutputKind Kind() const;
    void SetKind(OutputKind kind);
    // The save dialog's filter and the extension added to a name typed without one.
    static QString Filter(OutputKind kind);
    static QString DefaultExtension(OutputKind kind);

    const std::string& WindowKey() const { return m_windowKey; }
    TSaveRepViewSettings& ViewSettings() { return m_views; }
    // Refills the view combo with "Няма" and this window's views of the user, "Няма" chosen.
    void RefillViews();
    void ChooseView(int comboIndex);
    void NewView();
    void SaveView();
    void EraseView();

    // "Запис": asks for the file and writes it; the window closes only after a successful save.
    void Save();

    TColumnCheckList* ColumnList() const { return CLB; }
    QComboBox* SavedViews() const { return cbSavedViews; }
    QToolButton* NewViewButton() const { return NewView_SB; }
    QToolButton* SaveViewButton() const { return SaveView_SB; }
    QToolButton* EraseViewButton() const { return EraseView_SB; }
    QLineEdit* Delimiter() const { return Delim_ed; }
    QComboBox* Layout() const { return Layout_CB; }
    QComboBox* FontSize() const { return Font_CB; }
    QPushButton* SaveButton() const { return Save_SB; }
    QPushButton* QuitButton() const { return Quit_SB; }
    QProgressBar* Progress() const { return FillProgress; }

protected:
    void reject() override;

private:
    void applyKind();
    std::vector<TSaveRepViewColumn> currentColumns() const;
    void setExporting(bool exporting);

    QPointer<QTableView> m_grid;
    std::unique_ptr<TExportSource> m_source;
    TSaveRepViewSettings m_views;
    std::string m_windowKey;
    TExportProgress m_progress;

    TColumnCheckList* CLB;
    QComboBox* cbSavedViews;
    QToolButton* NewView_SB;
    QToolButton* SaveView_SB;
    QToolButton* EraseView_SB;
    QRadioButton* MSWord_RB;
    QRadioButton* MSExcel_RB;
    QRadioButton* rbTextFile;
    QLineEdit* Delim_ed;
    QComboBox* Layout_CB;
    QComboBox* Font_CB;
    QWidget* m_delimiterBox;
    QWidget* m_layoutBox;
    QPushButton* Save_SB;
    QPushButton* Quit_SB;
    QProgressBar* FillProgress;
};

// Opens the column export for a grid, modally. The grid is not repainted while it is open.
void ExportDBGrid(QTableView& grid, QWidget* parent = nullptr);

} // namespace vendaria
