#pragma once
// TfrmeDealerQuick: the party chooser every document window embeds once per party it needs.
// A combo of chosen parties (display text, key as item data) with buttons to pick from the
// register, to remove the selected party and to re-pick the last party chosen anywhere; typing
// part of a name or number offers the matching parties in a pick list under the frame.

#include <QFrame>
#include <QStringList>
#include <QTimer>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace vendaria {

class TfrmeDealerQuick : public QFrame {
    Q_OBJECT
public:
    // The codes of the change callback.
    enum TDealerChange : int {
        dcChosen = 0,  // a party was chosen or added (key: its key)
        dcRemoved = 1, // a party was removed (key: the removed key)
        dcCleared = 2, // the list was emptied (key 0)
    };
    using TOnChange = std::function<void(int key, int code)>;

    explicit TfrmeDealerQuick(QWidget* parent = nullptr);
    ~TfrmeDealerQuick() override;

    // Clears the frame and stores its settings: citizens only, whether the register opens
    // without its search tab, the pop-up delay in ms (0: look-ups only on Enter), one party
    // (a new choice replaces the list) or many, and the register window's caption. Notifies
    // that the list was cleared.
    void Init(bool personsOnly, bool hideSearchTab, int popUpDelay, bool singleParty,
              const QString& registerCaption = {});
    // Empties the list (cleared notice), stops the timer and enables every control.
    void Reset();
    // Adds a party (nothing for a key of 0 or less): in single mode the list is emptied
    // first; an item with the same key is replaced; the first item is selected when none is.
    // Notifies that the party was chosen.
    void SetDealer(const QString& text, int key);
    // Reset, then the party with this key read from the database.
    void LoadDealer(int key);
    // The key of the item at index; 0 for an invalid index or an item without text.
    int GetKey(int index) const;
    int Count() const;
    QStringList Items() const;
    // Enables or disables every control but the label; selects the first item when any.
    void SetEnabledAll(bool enabled);
    void SetOnChange(TOnChange callback);
    // The label's caption, set by the owner ("Търговец", "Собственик", ...).
    void SetCaption(const QString& caption);

    // The key of the last party chosen in any frame (program-wide).
    static int LastChosenKey();
    static void SetLastChosenKey(int key);

    // The actions behind the buttons and the pop-up timer (also for tests).
    void ChooseFromRegister(); // "Избор от регистъра"
    void RemoveSelected();     // "Премахва избраният от списъка"
    void ChooseLastPerson();   // "Избира последния избиран"
    void QuickChoice();        // the typed text looked up (timer, or Enter)

    QComboBox* DealerCombo() const { return cbDealer; }
    QToolButton* RemoveButton() const { return btnDealerRemove; }
    QToolButton* LastPersonButton() const { return btnDealerLastPerson; }
    QToolButton* RegisterButton() const { return btnDealerReg1; }
    QLabel* CaptionLabel() const { return lblDealerType; }
    QTimer* PopUpTimer() { return &tmrDealer; }
    bool PersonsOnly() const { return m_personsOnly; }
    bool SingleParty() const { return m_singleParty; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notify(int key, int code);
    void clearList();
    void appendParty(const QString& text, int key);
    int selectedKey() const;

    QFrame* pnlDealer;
    QComboBox* cbDealer;
    QToolButton* btnDealerRemove;
    QToolButton* btnDealerLastPerson;
    QToolButton* btnDealerReg1;
    QLabel* lblDealerType;
    QTimer tmrDealer;
    TOnChange m_onChange;
    bool m_personsOnly = false;
    bool m_hideSearchTab = false;
    bool m_singleParty = true;
    int m_popUpDelay = 0;
    QString m_registerCaption;
};

} // namespace vendaria
