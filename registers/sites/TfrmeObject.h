#pragma once
// TfrmeObject ("Търговски обект"): the trade-site frame every document window embeds. It
// shows one site (name, type, address, area, zone, cadastral number, comment, owners and
// manager), finds similar sites while a new one is typed, and saves the site with its owners,
// history and action-log entry inside the caller's transaction.
//
// Use: Setup once; Clear or Load for every document; SetReadOnlyRecord before Load when the
// site is fixed by a linked document; Save inside the document's save transaction, whose
// history group is handed over with SetGroupID.

#include "data/SimpleDatabase.h"
#include "registers/sites/SiteOwners.h"
#include "registers/sites/SiteStore.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vendaria {

class TComboBoxNew;
class TfrmeDealerQuick;

class TfrmeObject : public QWidget {
    Q_OBJECT
public:
    explicit TfrmeObject(QWidget* parent = nullptr);
    ~TfrmeObject() override;

    // Once, when the owning window is created: the empty owner list, a new site, the two party
    // choosers (with the pop-up delay in ms of the quick party search) and the code lists.
    void Setup(int popUpDelayMs = 0);
    // An empty new site (the town preset from the default-values setting).
    void Clear();
    // Shows the stored site; raises ESimpleDatabase when there is no such site.
    void Load(int key);
    // Field warnings for a missing type or street, and for a typed but unchosen owner or
    // manager. False stops the save.
    bool Validate();
    // Saves the site and its owners (joining the caller's transaction) and returns its key.
    // A read-only or invalid frame writes nothing and returns the key it holds. Errors are
    // raised after the site's part is rolled back; the frame then keeps its previous key.
    int Save();
    // Whether the last Save wrote the site.
    bool LastSaveWritten() const { return m_written; }
    // What the last Save ended with once it did not throw ("saved, but ..." when what
    // followed its commit failed).
    const TSaveOutcome& LastSaveOutcome() const { return m_saveOutcome; }
    // Offers the stored sites that look like the one typed (when something identifying was
    // edited since the last load); a chosen one is loaded. Returns whether one was loaded.
    bool CheckSimilar(bool readOnly);

    // The frame's buttons.
    void NewSite();            // "Нов"
    void LoadByAddress();      // "Зареди по адрес + тип"
    void ChooseFromRegister(); // "Към рег. търговски обекти"

    int ObjID() const { return m_objId; }
    int Key() const { return m_objId; }
    bool IsNew() const { return m_isNew; }
    int Deputy() const { return m_deputy; }
    bool ReadOnlyRecord() const { return m_readOnly; }
    void SetReadOnlyRecord(bool readOnly) { m_readOnly = readOnly; }
    int GroupID() const { return m_groupId; }
    void SetGroupID(int group) { m_groupId = group; }
    int HistoryType() const { return m_historyType; }
    void SetHistoryType(int type) { m_historyType = type; }
    const TSiteOwners& Owners() const { return m_owners; }
    int PopUpDelay() const { return m_popUpDelay; }

    // Hides "Нов", "Зареди по адрес + тип" and "Към рег. търговски обекти" (the register
    // window has its own).
    void HideFrameButtons();

    QGroupBox* GroupBox() const { return gbObject; }
    QLineEdit* NameEdit() const { return edObjName; }
    TComboBoxNew* TypeCombo() const { return cbObjType; }
    TComboBoxNew* CityCombo() const { return cbObjCity; }
    TComboBoxNew* RegionCombo() const { return cbObjRegion; }
    TComboBoxNew* DistrictCombo() const { return cbObjDistrict; }
    TComboBoxNew* StreetCombo() const { return cbObjStreet; }
    TComboBoxNew* ZoneCombo() const { return cbObjZone; }
    QLineEdit* StreetNumberEdit() const { return edObjStreetNum; }
    QLineEdit* BlockEdit() const { return edObjBlock; }
    QLineEdit* AreaEdit() const { return edObjArea; }
    QLineEdit* CadastralEdit() const { return edCadNum; }
    QLineEdit* CommentEdit() const { return edtComment; }
    TfrmeDealerQuick* OwnerChooser() const { return frmeDealerOwner; }
    TfrmeDealerQuick* ManagerChooser() const { return frmeDealerDeputy; }
    QPushButton* NewButton() const { return bObjNew; }
    QPushButton* LoadButton() const { return bObjLoad; }
    QPushButton* RegisterButton() const { return bObjRegister; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Edited : unsigned {
        edName = 1,
        edCity = 2,
        edDistrict = 4,
        edStreet = 8,
        edType = 16,
        edNumber = 32
    };

    void fillCombos();
    void connectOwners(bool connected);
    void showOwners();
    void onOwnerChange(int key, int code);
    void markEdited(unsigned what);
    void applyReadOnly();
    TSiteRecord typedSite(bool addCodeListValues);
    int codeListKey(TComboBoxNew* combo, const char* list, bool add);

    QGroupBox* gbObject;
    QWidget* pnlFields;
    QLineEdit* edObjName;
    QToolButton* btnObjName;
    TComboBoxNew* cbObjType;
    TComboBoxNew* cbObjCity;
    TComboBoxNew* cbObjRegion;
    TComboBoxNew* cbObjDistrict;
    TComboBoxNew* cbObjStreet;
    QLineEdit* edObjStreetNum;
    QLineEdit* edObjBlock;
    QLineEdit* edObjArea;
    TComboBoxNew* cbObjZone;
    QLineEdit* edCadNum;
    QLineEdit* edtComment;
    QToolButton* btnComment;
    TfrmeDealerQuick* frmeDealerOwner;
    TfrmeDealerQuick* frmeDealerDeputy;
    QPushButton* bObjNew;
    QPushButton* bObjLoad;
    QPushButton* bObjRegister;

    TSiteOwners m_owners;
    int m_objId = 0;
    int m_deputy = 0;
    bool m_readOnly = false;
    bool m_isNew = true;
    int m_groupId = 0;
    int m_historyType = 1;
    int m_popUpDelay = 0;
    bool m_written = false;
    TSaveOutcome m_saveOutcome;
    unsigned m_edited = 0;
    bool m_filling = false; // the program is filling the controls: not the user's edits
};

} // namespace vendaria
