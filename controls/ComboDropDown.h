#pragma once
// The drop-down window of TComboBoxNew: a borderless pop-up holding a sorted list, or a
// sorted check list with a menu to tick, untick or invert all and to show only the ticked or
// unticked items. It collects the typed text, filters itself through its filter engine and
// tells the combo box how it was closed.

#include "controls/ListBoxFilterEngine.h"

#include <QFrame>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;

namespace vendaria {

class TComboDropDown : public QFrame {
    Q_OBJECT
public:
    enum class CloseMode {
        Accept,     // Enter or a click: the selected item is chosen
        Cancel,     // Escape: no choice
        Deactivate, // the list lost activation
        NewValue,   // new values allowed and no item is left: the typed text stays
    };
    struct Entry {
        QString text;
        int position;
    };

    explicit TComboDropDown(QWidget* owner);

    // Fills the list (sorted) with the entries; in the check mode ticks the given positions.
    void Load(const std::vector<Entry>& entries, bool checkMode, const std::vector<int>& ticked,
              const QString& currentText, int filterType, bool allowNewValues);
    // Hands the list text typed into the field; it filters at once or after the delay.
    void SetTypedText(const QString& text);
    QString TypedText() const { return m_typed; }

    // The position of the selected (visible) item, or -1.
    int SelectedPosition() const;
    // The ticked positions in the order they were ticked.
    const std::vector<int>& TickOrder() const { return m_tickOrder; }
    void Tick(int position);

    QListWidget* List() const { return m_list; }
    TListBoxFilterEngine* Engine() const { return m_engine; }
    QMenu* CheckMenu() const { return m_menu; }
    bool CheckMode() const { return m_checkMode; }

    // Hides the window without reporting a loss of activation.
    void Dismiss();

    // The check list's menu actions.
    void TickAll(bool tick);
    void InvertTicks();
    void ShowOnly(bool ticked);

signals:
    void TypedTextChanged(const QString& text);
    void CloseRequested(TComboDropDown::CloseMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void itemChanged(QListWidgetItem* item);
    void afterFilter();
    QListWidgetItem* itemAt(int position) const;

    QListWidget* m_list;
    TListBoxFilterEngine* m_engine;
    QMenu* m_menu;
    QString m_typed;
    bool m_checkMode = false;
    bool m_allowNewValues = false;
    bool m_loading = false;
    bool m_dismissing = false;
    std::vector<int> m_tickOrder;
};

} // namespace vendaria
