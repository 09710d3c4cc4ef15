/*
 * Drives the two export windows over a grid filled from the shared fixture, with the file dialog,
 * the opening of documents and the printing replaced by hooks and the message boxes by scripted
 * answers. A case sets chosenPath, and chosenFilter where it matters, before calling Save, then
 * checks what was asked, reported and opened and reads the written file back. Saved views are kept
 * in an ini file inside the case's temporary folder, so they can be followed from one window to
 * the next.
 */
#include "ExportFixture.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/ScriptedPrompt.h"
#include "search/export/ColumnCheckList.h"
#include "search/export/ExportHooks.h"
#include "search/export/TfrmSaveGrid.h"
#include "search/export/TfrmSaveRep.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vendaria::test {
namespace {

// A grid in a named window, the prompt and the file hooks of one case.
class ExportWindows : public ::testing::Test {
protected:
    // The hooks capture this and read chosenPath and chosenFilter at the moment of each Save, so a
    // case can change them between saves.
    ExportWindows()
        : hooks(
              [this](QWidget*, const QString&, const QString& filters, int& filterIndex) {
                  // Recording the filters lets a case prove that the dialog was shown, or that it
                  // was not.
                  asked.push_back(filters);
                  filterIndex = chosenFilter;
                  return chosenPath;
              },
              [this](const QString& path) { opened.push_back(path); },
              [](QWidget*, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
                  // Paints straight to the given printer, with no dialog to wait for.
                  paint(&printer);
              }),
          promptScope(prompt) {
        owner.setObjectName(QStringLiteral("frmPermits"));
        // The grid belongs to owner, which is declared after fx, so it is gone before the data it
        // shows.
        grid = new TDBHintGrid(&owner);
        grid->setObjectName(QStringLiteral("dbgResult"));
        grid->SetDataSet(&fx.data);
        for (int c = 0; c < 5; ++c)
            grid->Model()->SetColumnTitle(c, QString::fromStdString(fx.captions[static_cast<size_t>(c)]));
    }
    // Clears the ini path and user set by a case; otherwise they would carry over into cases that
    // expect views to be unavailable.
    ~ExportWindows() override { InitUnit({}, {}); }

    QString pathOf(const char* name) const { return QString::fromStdString((folder.path / name).string()); }

    ExportFixture fx;
    TempFolder folder;
    QWidget owner;
    TDBHintGrid* grid;
    QStringList asked;
    QStringList opened;
    QString chosenPath;
    int chosenFilter = 1;
    TExportHooksScope hooks;
    TScriptedPrompt prompt;
    // Must stay below prompt, which it refers to: it is built after it and destroyed before it.
    TPromptScope promptScope;
};

TEST_F(ExportWindows, SaveRepListsShownColumnsTickedByColour) {
    // A hidden column is left out of the list altogether, while a coloured one is listed but
    // starts without a tick.
    grid->setColumnHidden(4, true);
    grid->Model()->SetColumnColour(2, QColor(Qt::yellow));
    TfrmSaveRep window(*grid);
    EXPECT_EQ(window.ColumnList()->Captions(), (QStringList{"Име", "Сума", "Брой", "Дата"}));
    EXPECT_TRUE(window.ColumnList()->IsTicked(0));
    EXPECT_FALSE(window.ColumnList()->IsTicked(2));
    EXPECT_EQ(window.Kind(), TfrmSaveRep::OutputKind::Excel);
    // Without InitUnit the views are unavailable.
    EXPECT_FALSE(window.SavedViews()->isEnabled());
    EXPECT_FALSE(window.NewViewButton()->isEnabled());

    // The first move gives Брой, Име, Сума, Дата; the second, with target -1, puts Дата in front.
    // The unticked Брой therefore ends at index 1.
    window.ColumnList()->MoveColumn(2, 0);
    window.ColumnList()->MoveColumn(3, -1);
    EXPECT_EQ(window.ColumnList()->Captions(), (QStringList{"Дата", "Брой", "Име", "Сума"}));
    EXPECT_FALSE(window.ColumnList()->IsTicked(1)); // the moved column keeps its tick
}

TEST_F(ExportWindows, SaveRepTextExportReportsAndCloses) {
    TfrmSaveRep window(*grid);
    window.SetKind(TfrmSaveRep::OutputKind::Text);
    window.Delimiter()->setText(QStringLiteral(";"));
    chosenPath = pathOf("list"); // no extension: the kind's default is added
    window.Save();
    EXPECT_EQ(asked, QStringList{TfrmSaveRep::Filter(TfrmSaveRep::OutputKind::Text)});
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Файлът е записан успешно."));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const Rows rows = ReadDelimited(folder.path / "list.txt", ";");
    // Five records and the caption row make six rows, so rows[3] is the third record, the one with
    // a line break inside its text.
    ASSERT_EQ(rows.size(), fx.expected.size() + 1);
    EXPECT_EQ(rows[3], fx.expected[2]);
}

TEST_F(ExportWindows, SaveRepRefusesAndReportsWithoutClosing) {
    TfrmSaveRep window(*grid);
    window.ColumnList()->UntickAll();
    window.Save();
    // With no column ticked the window refuses before it asks for a file name.
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Няма избрани колони за извеждане !"));

    // A save that fails is reported, and the window stays open.
    window.ColumnList()->TickAll();
    // The folder "missing" does not exist, so the file cannot be created there.
    chosenPath = pathOf("missing/list.xlsx");
    window.Save();
    ASSERT_EQ(prompt.Calls().size(), 2u);
    EXPECT_EQ(prompt.Last().type, mtError);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Грешка при запис на файл!\r\n")));
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(opened.isEmpty());

    // Excel and Word documents are opened once written.
    for (auto kind : {TfrmSaveRep::OutputKind::Excel, TfrmSaveRep::OutputKind::Word}) {
        window.SetKind(kind);
        chosenPath = pathOf("list");
        window.Save();
        ASSERT_FALSE(opened.isEmpty());
        // The name was given without an extension, so the opened path must carry the default one
        // of the kind.
        EXPECT_EQ(opened.back(), chosenPath + "." + TfrmSaveRep::DefaultExtension(kind));
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ReadDocxTable(folder.path / "list.docx").size(), fx.expected.size() + 1);
}

TEST_F(ExportWindows, SaveRepViewsFlow) {
    // Each block below opens a new window, so whatever it finds must have come from the ini file
    // and not from the previous window.
    InitUnit(folder.path / "MrvVendaria.ini", "иван");
    {
        TfrmSaveRep window(*grid);
        ASSERT_EQ(window.SavedViews()->count(), 1); // "Няма"
        window.ColumnList()->SetTicked(1, false);
        // The blank name is turned down and asked for again; no unanswered input left over proves
        // that both answers were used.
        prompt.AnswerInput(true, QStringLiteral("  "));
        prompt.AnswerInput(true, QStringLiteral("Без сума"));
        window.SaveView(); // with "Няма" chosen it makes a new view
        EXPECT_EQ(prompt.Unanswered(), 0);
        ASSERT_EQ(window.SavedViews()->count(), 2);
        EXPECT_EQ(window.SavedViews()->currentText(), QStringLiteral("Без сума"));
        window.ColumnList()->SetTicked(3, false);
        // A view is now selected, so this overwrites it without asking for a name: the next window
        // still lists two entries and has both ticks off.
        window.SaveView();
    }
    {
        TfrmSaveRep window(*grid);
        ASSERT_EQ(window.SavedViews()->count(), 2);
        window.ChooseView(1);
        EXPECT_FALSE(window.ColumnList()->IsTicked(1));
        EXPECT_FALSE(window.ColumnList()->IsTicked(3));
        EXPECT_TRUE(window.ColumnList()->IsTicked(0));
        // Entry 0 is "Няма"; choosing it brings back the tick that the view had removed.
        window.ChooseView(0);
        EXPECT_TRUE(window.ColumnList()->IsTicked(1));
    }
    grid->Model()->AddColumn(0, QStringLiteral("Още"));
    {
        TfrmSaveRep window(*grid); // another column count: another window key
        EXPECT_EQ(window.SavedViews()->count(), 1);
    }
    // Setting the data again returns the grid to its five columns, and with them to the window key
    // under which the view was stored. The titles have to be set once more.
    grid->Model()->SetData(&fx.data);
    for (int c = 0; c < 5; ++c)
        grid->Model()->SetColumnTitle(c, QString::fromStdString(fx.captions[static_cast<size_t>(c)]));
    {
        TfrmSaveRep window(*grid);
        window.ChooseView(1);
        window.ColumnList()->UntickAll();
        // The answer to the confirmation must be queued before EraseView asks for it.
        prompt.AnswerMessage(mrYes);
        window.EraseView();
        EXPECT_EQ(window.SavedViews()->count(), 1);
        EXPECT_TRUE(window.ColumnList()->IsTicked(2)); // every column ticked again
    }
    // A fresh window shows that the view was erased from the file, not just from the open list.
    TfrmSaveRep window(*grid);
    EXPECT_EQ(window.SavedViews()->count(), 1);
}

TEST_F(ExportWindows, SaveGridAppliesTicksSavesAndRestoresColumns) {
    {
        // The footer text comes before the header text in the arguments.
        TfrmSaveGrid window(*grid, QStringLiteral("Долу"), QStringLiteral("Горе"), TfrmSaveGrid::kLandscape);
        EXPECT_EQ(window.Header()->toPlainText(), QStringLiteral("Горе"));
        EXPECT_EQ(window.Orientation(), TfrmSaveGrid::kLandscape);
        window.ColumnList()->SetTicked(1, false);
        chosenPath = pathOf("grid.xlsx");
        window.Save();
        // Save applies the ticks to the grid itself, so Сума is hidden and Брой moves up to column
        // 1 of the sheet.
        EXPECT_TRUE(grid->isColumnHidden(1));
        EXPECT_EQ(opened, QStringList{chosenPath});
        const auto cells = ReadXlsxCells(folder.path / "grid.xlsx");
        EXPECT_EQ(cells.at({0, 0}), "Горе");
        EXPECT_EQ(cells.at({1, 1}), "Брой");
        // Counted from 0: title in row 0, captions in 1, five records in 2 to 6, an empty row 7
        // and the footer in row 8.
        EXPECT_EQ(cells.at({static_cast<int>(fx.expected.size()) + 3, 0}), "Долу");

        // "Всички" takes the format from the extension.
        chosenFilter = 5;
        chosenPath = pathOf("grid.html");
        window.Save();
        EXPECT_EQ(ReadHtmlExport(folder.path / "grid.html")[0],
                  (std::vector<std::string>{"Име", "Брой", "Дата", "Бележка"}));

        // Back to the workbook filter, this time for a save that must fail with a message instead
        // of an exception.
        chosenFilter = 1;
        chosenPath = pathOf("missing/grid.xlsx");
        window.Save();
        ASSERT_FALSE(prompt.Calls().empty());
        EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Грешка по време на записа.\r")));

        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pathOf("print.pdf"));
        window.PrintTo(printer);
        EXPECT_GT(std::filesystem::file_size(folder.path / "print.pdf"), 0u);
    }
    // The column is shown again once the window is gone, hence the check outside the block.
    EXPECT_FALSE(grid->isColumnHidden(1));
}

// Filters 1 to 4 fix the format whatever the extension says. Filter 5 goes by the extension,
// ignoring case, and falls back to text for one it does not know.
TEST_F(ExportWindows, SaveGridFormatForFilter) {
    EXPECT_EQ(TfrmSaveGrid::FormatFor(1, "a.txt"), TExportFormat::Xlsx);
    EXPECT_EQ(TfrmSaveGrid::FormatFor(2, "a"), TExportFormat::Xml);
    EXPECT_EQ(TfrmSaveGrid::FormatFor(3, "a"), TExportFormat::Html);
    EXPECT_EQ(TfrmSaveGrid::FormatFor(4, "a.xlsx"), TExportFormat::Text);
    EXPECT_EQ(TfrmSaveGrid::FormatFor(5, "a.XML"), TExportFormat::Xml);
    EXPECT_EQ(TfrmSaveGrid::FormatFor(5, "a.dat"), TExportFormat::Text);
}

} // namespace
} // namespace vendaria::test
