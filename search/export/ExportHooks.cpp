/*
 * Sends the save dialog, the opening of a document and the print preview through three replaceable
 * functions, shared by the whole program. The public functions call whatever their hook holds at
 * that moment, by default the Qt implementations here. A scope object saves the hooks, swaps in
 * its own and restores the saved ones, so nested scopes must end in reverse order of creation.
 */
#include "search/export/ExportHooks.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

namespace vendaria {

namespace {

QString dialogSaveFile(QWidget* parent, const QString& caption, const QString& filters, int& filterIndex) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    const QStringList names = dialog.nameFilters();
    // An index outside the list, such as 0, leaves the dialog's own preselection.
    if (filterIndex >= 1 && filterIndex <= names.size())
        dialog.selectNameFilter(names.at(filterIndex - 1));
    // Cancelling returns before filterIndex is written, so the caller keeps its old value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf counts from 0: choosing the second filter gives 1 + 1 = 2.
    filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().first();
}

void desktopOpen(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void dialogPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    // The dialog may request painting more than once, so paint must be repeatable. Capturing it by
    // reference holds because exec returns only after the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(target); });
    dialog.exec();
}

// The hook is created on first use and returned by reference, so that the scope can assign to it.
TSaveFileDialog& saveFileHook() {
    static TSaveFileDialog hook = dialogSaveFile;
    return hook;
}
TOpenDocument& openHook() {
    static TOpenDocument hook = desktopOpen;
    return hook;
}
TPrintPreview& previewHook() {
    static TPrintPreview hook = dialogPreview;
    return hook;
}

} // namespace

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filters, int& filterIndex) {
    return saveFileHook()(parent, caption, filters, filterIndex);
}

void OpenExportedDocument(const QString& path) {
    openHook()(path);
}

void ShowPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    previewHook()(parent, printer, paint);
}

TExportHooksScope::TExportHooksScope(TSaveFileDialog saveFile, TOpenDocument open, TPrintPreview preview)
    : m_saveFile(saveFileHook()), m_open(openHook()), m_preview(previewHook()) {
    if (saveFile)
        saveFileHook() = std::move(saveFile);
    if (open)
        openHook() = std::move(open);
    if (preview)
        previewHook() = std::move(preview);
}

TExportHooksScope::~TExportHooksScope() {
    saveFileHook() = std::move(m_saveFile);
    openHook() = std::move(m_open);
    previewHook() = std::move(m_preview);
}

} // namespace vendaria
