/*
 * Shows the files attached to one document in a list, lets the user add, open, save, hide or
 * restore them, and writes the additions on request. ShowOriginals discards the previous document,
 * builds storage, data access and collection in that order, then binds the collection to the
 * panel, which keeps only a plain pointer to it. Each panel row carries an index into the
 * collection; the actions find their original through it and refill the list after a change.
 * SaveChanges stores the collection and then deletes the scans that are no longer pending. The
 * file chooser, the opener and the save dialog are process-wide functions that can be replaced.
 */
#include "originals/TfrmeOriginals.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "originals/FtpStorage.h"
#include "originals/StorageSettings.h"
#include "originals/TFormNewOriginal.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

namespace {

const QString kDelete = QStringLiteral("Изтрий");
const QString kRestore = QStringLiteral("Възстанови");

// The function-level static builds the default on first use, and SetChooseNew replaces it through
// the returned reference for every panel at once. The default also answers false when the dialog
// is accepted without a file, so AddNew takes true to mean that there is a path.
TfrmeOriginals::TChooseNew& chooseNew() {
    static TfrmeOriginals::TChooseNew choose = [](QWidget* owner, std::filesystem::path& file,
                                                  std::string& comment) {
        TFormNewOriginal dialog(owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        file = dialog.ChosenFile();
        comment = ToUtf8(dialog.Comment());
        return !file.empty();
    };
    return choose;
}

TfrmeOriginals::TOpenFile& opener() {
    static TfrmeOriginals::TOpenFile open = [](const QString& path) {
        // fromLocalFile builds a proper file URL, so a "#" or "%" in the path is not read as URL
        // syntax.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

// An empty answer means the user cancelled; both callers test for it before they copy.
TfrmeOriginals::TSaveTarget& saveTarget() {
    static TfrmeOriginals::TSaveTarget target = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Запис в файл"), suggested);
    };
    return target;
}

// Runs an action of the panel; its failure is told, never passed on to the event loop.
template <typename F> void guarded(F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace

// ---------------------------------------------------------------- TAtachmentPanel

TAtachmentPanel::TAtachmentPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AtachmentPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bAdd = new QPushButton(QStringLiteral("Добави нов"), this);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bDelete = new QPushButton(kDelete, this);
    bDelete->setObjectName(QStringLiteral("bDelete"));
    bar->addWidget(bAdd);
    bar->addWidget(bDelete);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Прикачени файлове")});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);

    m_menu = new QMenu(this);
    miAdd = m_menu->addAction(QStringLiteral("Добави нов"));
    miSave = m_menu->addAction(QStringLiteral("Запис в файл"));
    miDelete = m_menu->addAction(kDelete);
    miShowHidden = m_menu->addAction(QStringLiteral("Показване на изтрити"));
    miShowHidden->setCheckable(true);
    // Stays invisible until popup decides otherwise, each time the menu opens.
    miShowHidden->setVisible(false);

    connect(bAdd, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(miAdd, &QAction::triggered, this, [this] { AddNew(); });
    connect(bDelete, &QPushButton::clicked, this, [this] { DeleteOrRestoreSelected(); });
    connect(miDelete, &QAction::triggered, this, [this] { DeleteOrRestoreSelected(); });
    connect(miSave, &QAction::triggered, this, [this] { SaveSelected(); });
    // Connected to triggered and not to toggled: popup calls setChecked each time the menu opens,
    // and that must not refill the list and lose the selection.
    connect(miShowHidden, &QAction::triggered, this, [this](bool on) { SetShowHidden(on); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { updateActions(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &TAtachmentPanel::popup);
    updateActions();
}

void TAtachmentPanel::popup(const QPoint& at) {
    // The entry for deleted files is offered only while Shift is held as the menu opens.
    miShowHidden->setVisible(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    miShowHidden->setChecked(m_showHidden);
    // For a scroll area such as the tree, the requested position is relative to the viewport;
    // mapping it from the list itself would shift the menu by the height of the header.
    m_menu->popup(m_list->viewport()->mapToGlobal(at));
}

void TAtachmentPanel::SetShowHidden(bool show) {
    m_showHidden = show;
    guarded([this] { Fill(); });
}

// The flags do more than grey out buttons: AddNew and DeleteOrRestoreSelected test them again, so
// a direct call is refused too.
void TAtachmentPanel::SetPermissions(bool canDelete, bool canAdd) {
    m_canDelete = canDelete;
    m_canAdd = canAdd;
    updateActions();
}

// Rebuilds every row, so the selection is lost. Row numbers and collection indexes differ as soon
// as something is skipped: with originals 0, 1 and 2 where 1 is hidden, rows 0 and 1 carry the
// indexes 0 and 2 in Qt::UserRole. Loading may throw, so callers with a bound collection wrap this
// in guarded.
void TAtachmentPanel::Fill() {
    m_list->clear();
    if (!m_collection) {
        updateActions();
        return;
    }
    QFileIconProvider icons;
    for (int i = 0; i < m_collection->Count(); ++i) {
        TOriginal& o = m_collection->Item(i);
        // The versions must be loaded before the test below, and an original without any must be
        // skipped, because the caption reads Versions.back().
        o.LoadVersions(m_collection->Data());
        if (o.Versions.empty() || (o.Hidden && !m_showHidden))
            continue;
        QString caption = ToQString(o.DisplayName());
        const std::string& comment = o.Versions.back().Comment;
        if (!comment.empty())
            caption += QStringLiteral(" - ") + ToQString(comment);
        auto* item = new QTreeWidgetItem(m_list, {caption});
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, icons.icon(QFileInfo(ToQString(o.DisplayName()))));
    }
    updateActions();
}

std::vector<int> TAtachmentPanel::ListedOriginals() const {
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        rows.push_back(m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return rows;
}

// Takes a row of the list, not an index into the collection. A row out of range gives a null item,
// which leaves nothing current.
void TAtachmentPanel::Select(int row) {
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

// Gives a pointer into the collection, to be used at once and not kept across a removal or a new
// Bind. An item can remain current after it has been deselected, hence the isSelected test. The
// index is written only when an original is found.
TOriginal* TAtachmentPanel::selected(int* index) const {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !m_collection || !item->isSelected())
        return nullptr;
    const int i = item->data(0, Qt::UserRole).toInt();
    if (index)
        *index = i;
    return &m_collection->Item(i);
}

// One button and one menu entry serve both deleting and restoring, so their caption follows the
// Hidden flag of the selected original. This has to run after anything that changes the selection,
// the permissions or the bound collection.
void TAtachmentPanel::updateActions() {
    TOriginal* o = selected();
    bAdd->setEnabled(m_canAdd && m_collection);
    miAdd->setEnabled(bAdd->isEnabled());
    bDelete->setEnabled(o && m_canDelete);
    miDelete->setEnabled(bDelete->isEnabled());
    miSave->setEnabled(o != nullptr);
    const QString caption = o && o->Hidden ? kRestore : kDelete;
    bDelete->setText(caption);
    miDelete->setText(caption);
}

// Adds the file to the collection only; it is written when TfrmeOriginals::SaveChanges runs.
void TAtachmentPanel::AddNew() {
    if (!m_collection || !m_canAdd)
        return;
    std::filesystem::path file;
    std::string comment;
    if (!TfrmeOriginals::ChooseNew()(this, file, comment))
        return;
    m_collection->AddOriginal(file, 0, comment, 0);
    guarded([this] { Fill(); });
}

void TAtachmentPanel::OpenSelected() {
    guarded([this] {
        TOriginal* o = selected();
        if (!o || o->Versions.empty())
            return;
        const std::filesystem::path file = o->Versions.back().GetFile(
            m_collection->Storage(), TfrmeOriginals::FetchFolder(), o->Extension());
        const QString path = ToQString(file.string());
        // The display name decides, not the name of the fetched file, since the display name is
        // what the user sees in the list.
        if (TfrmeOriginals::MayOpen(ToQString(o->DisplayName()))) {
            // The fetched file is left in place here, because the desktop's program may read it
            // only after this call has returned.
            TfrmeOriginals::Opener()(path);
            return;
        }
        // Not a document the desktop may run: it is only offered for saving.
        Prompt().Warning(
            QStringLiteral("Файлове от този вид не се отварят от програмата. Запишете файла и го "
                           "отворете сами."));
        const QString target = TfrmeOriginals::SaveTarget()(this, ToQString(o->DisplayName()));
        std::error_code ignored;
        if (!target.isEmpty() && !QFile::copy(path, target) && QFileInfo(target) != QFileInfo(path))
            Prompt().Error(QStringLiteral("Файла не може да бъде копиран в: %1").arg(target));
        std::filesystem::remove(file, ignored);
    });
}

void TAtachmentPanel::SaveSelected() {
    guarded([this] {
        TOriginal* o = selected();
        if (!o || o->Versions.empty())
            return;
        const std::filesystem::path file = o->Versions.back().GetFile(
            m_collection->Storage(), TfrmeOriginals::FetchFolder(), o->Extension());
        // Deletes the fetched copy on every way out: cancelling, a failed copy or success. For an
        // original not yet stored the path stays empty and nothing is removed, as SaveChanges
        // still needs that file.
        struct Remove {
            std::filesystem::path p;
            ~Remove() {
                std::error_code ignored;
                std::filesystem::remove(p, ignored);
            }
        } remove{o->Stored ? file : std::filesystem::path()};
        const QString target = TfrmeOriginals::SaveTarget()(this, ToQString(o->DisplayName()));
        if (target.isEmpty())
            return;
        // QFile::copy refuses to overwrite, so a file already at the chosen place has to go first.
        QFile::remove(target);
        if (!QFile::copy(ToQString(file.string()), target))
            throw Exception("Файла не може да бъде копиран в: " + ToUtf8(target));
    });
}

// An original with versions only has its Hidden flag flipped, so the same action brings it back.
// One that has no versions and was never stored is taken out of the collection altogether.
void TAtachmentPanel::DeleteOrRestoreSelected() {
    guarded([this] {
        int index = -1;
        TOriginal* o = selected(&index);
        if (!o || !m_canDelete)
            return;
        if (!Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да премахнте посочения файл?")))
            return;
        if (!o->Versions.empty())
            o->SetHidden(m_collection->Data(), !o->Hidden);
        else if (!o->Stored)
            m_collection->Remove(index);
        // Removal shifts the indexes behind it: after removing 1, the former 2 becomes 1, and the
        // indexes kept in the old rows would point to the wrong originals.
        Fill();
    });
}

// ---------------------------------------------------------------- TfrmeOriginals

TfrmeOriginals::TfrmeOriginals(QWidget* parent) : QWidget(parent) {
    // The panel is not made here but by the first ShowOriginals, so Panel() is null until then.
    setObjectName(QStringLiteral("frmeOriginals"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bUpdate = new QPushButton(QStringLiteral("Запис"), this);
    bUpdate->setObjectName(QStringLiteral("bUpdate"));
    bUpdate->setToolTip(QStringLiteral("Записва промените по оригиналите"));
    bar->addWidget(bUpdate);
    bar->addStretch(1);
    layout->addLayout(bar);
    connect(bUpdate, &QPushButton::clicked, this, [this] { SaveChanges(); });
}

// Child widgets are destroyed later, by the QWidget destructor, so clear can still unbind the
// panel.
TfrmeOriginals::~TfrmeOriginals() {
    clear();
}

std::vector<std::filesystem::path> TfrmeOriginals::pendingScans() const {
    std::vector<std::filesystem::path> scans;
    if (!m_collection)
        return scans;
    const std::filesystem::path work = OriginalsEnvironment().WorkFolder;
    for (int i = 0; i < m_collection->Count(); ++i)
        for (const TOriginalVersion& v : m_collection->Item(i).Versions)
            if (!v.Stored && !work.empty() && v.LocalFile.parent_path() == work)
                scans.push_back(v.LocalFile);
    return scans;
}

void TfrmeOriginals::removeStoredScans() {
    const std::vector<std::filesystem::path> pending = pendingScans();
    for (const std::filesystem::path& scan : m_scans) {
        if (std::find(pending.begin(), pending.end(), scan) == pending.end()) {
            std::error_code ignored;
            std::filesystem::remove(scan, ignored);
        }
    }
    m_scans = pending;
}

// The order matters: the scans are found through the collection, so they go first; the panel lets
// go of its pointer before the collection is destroyed; and the collection goes before the data
// and storage objects it was built on.
void TfrmeOriginals::clear() {
    // Scans that were never stored go with the collection.
    for (const std::filesystem::path& scan : pendingScans()) {
        std::error_code ignored;
        std::filesystem::remove(scan, ignored);
    }
    m_scans.clear();
    if (m_panel)
        m_panel->Bind(nullptr);
    m_collection.reset();
    m_data.reset();
    m_storage.reset();
}

void TfrmeOriginals::ShowOriginals(int documentId, int kind, bool canDelete, bool canAdd) {
    if (!m_manager) {
        Prompt().Error(QStringLiteral("Формата за прикачане на оригинали не е инициализирана!"));
        return;
    }
    // Unsaved additions to the previously shown document are dropped here without a question.
    clear();
    if (!m_panel) {
        m_panel = new TAtachmentPanel(this);
        layout()->addWidget(m_panel);
    }
    // Empties the list before loading, so a failure below leaves an empty panel and not the rows
    // of the previous document.
    m_panel->Bind(nullptr);
    m_panel->Fill();
    guarded([&] {
        m_storage = std::make_unique<TFtpStorage>(LoadStorageSettings());
        m_data = std::make_unique<TFileData>(*m_manager);
        m_collection = std::make_unique<TOriginalsCollection>(documentId, kind, *m_data, *m_storage);
        m_collection->Reload();
        // Bound only once Reload has succeeded; if an earlier step throws, the panel has no
        // collection and adding stays disabled.
        m_panel->Bind(m_collection.get());
        m_panel->Fill();
    });
    m_panel->SetPermissions(canDelete, canAdd);
}

bool TfrmeOriginals::SaveChanges() {
    if (!m_collection)
        return false;
    // Must be taken before saving, because versions that get stored no longer count as pending
    // afterwards.
    m_scans = pendingScans();
    bool saved = false;
    try {
        m_collection->SaveChanges();
        saved = true;
    } catch (const EStorageException& e) {
        Prompt().Error(ToQString(e.what()));
    } catch (const std::exception& e) {
        Prompt().Error(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
    }
    // Runs after a failure as well: whatever was stored before the error loses its scan, and the
    // rest stays pending.
    removeStoredScans();
    guarded([this] { m_panel->Fill(); });
    return saved;
}

void TfrmeOriginals::SetChooseNew(TChooseNew choose) {
    chooseNew() = std::move(choose);
}
void TfrmeOriginals::SetOpener(TOpenFile open) {
    opener() = std::move(open);
}
void TfrmeOriginals::SetSaveTarget(TSaveTarget target) {
    saveTarget() = std::move(target);
}
const TfrmeOriginals::TChooseNew& TfrmeOriginals::ChooseNew() {
    return chooseNew();
}
const TfrmeOriginals::TOpenFile& TfrmeOriginals::Opener() {
    return opener();
}
const TfrmeOriginals::TSaveTarget& TfrmeOriginals::SaveTarget() {
    return saveTarget();
}

// Only the part after the last dot counts, in any letter case: "Scan.PDF" is allowed, "a.pdf.exe"
// is not, and neither is a name without an extension.
bool TfrmeOriginals::MayOpen(const QString& fileName) {
    static const QStringList allowed{"pdf",  "jpg", "jpeg", "png", "tif", "tiff", "doc",
                                     "docx", "xls", "xlsx", "odt", "ods", "txt"};
    return allowed.contains(QFileInfo(fileName).suffix().toLower());
}

// Falls back to the system's temporary folder when no work folder is set.
std::filesystem::path TfrmeOriginals::FetchFolder() {
    const std::filesystem::path work = OriginalsEnvironment().WorkFolder;
    return work.empty() ? std::filesystem::temp_directory_path() : work;
}

} // namespace vendaria
