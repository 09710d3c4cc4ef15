#pragma once
// TfrmeOriginals: the "Оригинали" tab of a document window. It shows the document's originals
// in the list panel TAtachmentPanel ("Прикачени файлове"), adds new ones (chosen or scanned),
// hides and restores them, opens or saves a version's file, and writes what was added with
// "Запис". Files are fetched into the program's private work folder; only documents of the
// allowed kinds are handed to the desktop to open, anything else is offered for saving.

#include "originals/Originals.h"

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vendaria {

class TSimpleManager;

// The list of originals with its buttons and pop-up menu.
class TAtachmentPanel : public QWidget {
    Q_OBJECT
public:
    explicit TAtachmentPanel(QWidget* parent = nullptr);
    void Bind(TOriginalsCollection* collection) { m_collection = collection; }
    void Fill();
    void SetPermissions(bool canDelete, bool canAdd);
    bool ShowHidden() const { return m_showHidden; }
    void SetShowHidden(bool show);

    // The original of each listed row, in list order.
    std::vector<int> ListedOriginals() const;
    QTreeWidget* List() const { return m_list; }
    void Select(int row);

    // Actions on the selected original (the buttons, menu and double click call these).
    void AddNew();
    void OpenSelected();
    void SaveSelected();
    void DeleteOrRestoreSelected();

private:
    void updateActions();
    void popup(const QPoint& at);
    TOriginal* selected(int* index = nullptr) const;

    TOriginalsCollection* m_collection = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bDelete = nullptr;
    QMenu* m_menu = nullptr;
    QAction *miAdd = nullptr, *miSave = nullptr, *miDelete = nullptr, *miShowHidden = nullptr;
    bool m_showHidden = false;
    bool m_canDelete = true;
    bool m_canAdd = true;
};

class TfrmeOriginals : public QWidget {
    Q_OBJECT
public:
    explicit TfrmeOriginals(QWidget* parent = nullptr);
    ~TfrmeOriginals() override;

    void SetDataManager(TSimpleManager* manager) { m_manager = manager; }
    void ShowOriginals(int documentId, int kind, bool canDelete, bool canAdd);
    // "Запис": writes what was added or changed; false when it failed (the user was told).
    bool SaveChanges();

    TAtachmentPanel* Panel() const { return m_panel; }
    TOriginalsCollection* Collection() const { return m_collection.get(); }
    QPushButton* UpdateButton() const { return bUpdate; }

    // The program's ways out, replaceable in tests: choosing a new original (the new-original
    // dialog), opening a file on the desktop, and choosing where a file is saved.
    using TChooseNew = std::function<bool(QWidget* owner, std::filesystem::path& file, std::string& comment)>;
    using TOpenFile = std::function<bool(const QString& path)>;
    using TSaveTarget = std::function<QString(QWidget* owner, const QString& suggested)>;
    static void SetChooseNew(TChooseNew choose);
    static void SetOpener(TOpenFile open);
    static void SetSaveTarget(TSaveTarget target);
    static const TChooseNew& ChooseNew();
    static const TOpenFile& Opener();
    static const TSaveTarget& SaveTarget();
    // Whether a file of this name is a document the desktop may open.
    static bool MayOpen(const QString& fileName);
    // The folder versions are fetched into (the private work folder).
    static std::filesystem::path FetchFolder();

private:
    void clear();
    // The unsaved versions' files that are scans in the work folder.
    std::vector<std::filesystem::path> pendingScans() const;
    void removeStoredScans();

    TSimpleManager* m_manager = nullptr;
    std::unique_ptr<IStorage> m_storage;
    std::unique_ptr<TFileData> m_data;
    std::unique_ptr<TOriginalsCollection> m_collection;
    TAtachmentPanel* m_panel = nullptr;
    QPushButton* bUpdate = nullptr;
    std::vector<std::filesystem::path> m_scans;
};

} // namespace vendaria
