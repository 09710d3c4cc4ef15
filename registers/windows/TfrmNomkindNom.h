#pragma once
// TfrmNomkindNom ("Префикси за номериране"): the numbering counters with their prefixes,
// states and values; adding, editing, setting a new value, activating or deactivating and
// removing a counter. A counter still linked to a document type is neither deactivated nor
// removed.

#include <QDialog>
#include <functional>

class QPushButton;

namespace vendaria {

class TDBHintGrid;
class TLookupDelegate;
class TNumkindContainer;

class TfrmNomkindNom : public QDialog {
    Q_OBJECT
public:
    using UsedTest = std::function<bool(int counterId)>;
    // Lists inactive counters too from now on and reloads them.
    TfrmNomkindNom(QWidget* parent, TNumkindContainer& counters, UsedTest isCounterUsed);

    TDBHintGrid* Grid() const { return cxgvNum; }
    QPushButton* NewButton() const { return bbNewNumkind; }
    QPushButton* EditButton() const { return bbEdit; }
    QPushButton* NewValueButton() const { return bbNewValue; }
    QPushButton* StateButton() const { return bbState; }
    QPushButton* RemoveButton() const { return bbRemove; }

    void NewCounter();
    void EditCounter();
    void NewValue();
    void ToggleState();
    void Remove();

private:
    // Shows the counters with the given one focused (else the data's current row).
    void showCounters(int focusId = 0);
    // The counter of the grid's focused row; 0 when there is none.
    int focusedId();
    // Runs a change; a database error is shown (as an error, or as information).
    void change(const std::function<void()>& work, bool asInformation = false);

    TNumkindContainer& m_counters;
    UsedTest m_isUsed;
    TDBHintGrid* cxgvNum;
    QPushButton* bbNewNumkind;
    QPushButton* bbEdit;
    QPushButton* bbNewValue;
    QPushButton* bbState;
    QPushButton* bbRemove;
    TLookupDelegate* m_stateText;
    TLookupDelegate* m_usePrefixText;
};

} // namespace vendaria
