#pragma once
// The export windows' ways out of the program, replaceable so that tests run without a
// person: the save dialog, opening a written file with the program the desktop associates
// with it, and the print preview.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vendaria {

// The chosen file (empty when cancelled). filters uses ";;" between entries; filterIndex
// comes in as the entry to preselect and goes out as the chosen one (both 1-based).
using TSaveFileDialog =
    std::function<QString(QWidget* parent, const QString& caption, const QString& filters, int& filterIndex)>;
using TOpenDocument = std::function<void(const QString& path)>;
// Shows the preview of a printout; paint renders the pages on the printer given to it.
using TPrintPreview =
    std::function<void(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint)>;

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filters, int& filterIndex);
void OpenExportedDocument(const QString& path);
void ShowPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint);

// Replaces the hooks for its lifetime (an empty function keeps the current one) and puts the
// previous ones back afterwards.
class TExportHooksScope {
public:
    TExportHooksScope(TSaveFileDialog saveFile, TOpenDocument open, TPrintPreview preview = {});
    ~TExportHooksScope();
    TExportHooksScope(const TExportHooksScope&) = delete;
    TExportHooksScope& operator=(const TExportHooksScope&) = delete;

private:
    TSaveFileDialog m_saveFile;
    TOpenDocument m_open;
    TPrintPreview m_preview;
};

} // namespace vendaria
