#pragma once
// TComboBoxNew: an edit field with a drop-down button whose list filters itself while the
// user types and can carry check boxes. Items have an integer key (plain mode) or a key, a
// code and a number (record mode, shown as "(code) text"). Without AllowNewValues a text
// that is not an item is not kept.

#include <QColor>
#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QToolButton;

namespace vendaria {

class TBetterHintWindow;
class TComboDropDown;
class TSimpleMemData;

class TComboBoxNew : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text; // as shown
        int key = -1;
        bool record = false;
        QString code;
        int number = 0;
    };

    explicit TComboBoxNew(QWidget* parent = nullptr);
    ~TComboBoxNew() override;

    // Items.
    void AddItem(int key, const QString& text);
    void AddItem(int key, const QString& text, const QString& code, int number); // record mode
    void InsertItem(int position, int key, const QString& text);
    void InsertItem(int position, int key, const QString& text, const QString& code, int number);
    void ClearItems();
    // Clears the items and fills them (plain mode) from the visible records of a data set.
    void FillFromDataSet(const TSimpleMemData& data, int keyField, int textField);
    void FillFromDataSet(const TSimpleMemData& data, const std::string& keyField,
                         const std::string& textField);
    int Count() const { return static_cast<int>(m_items.size()); }
    const Item& ItemAt(int position) const { return m_items.at(static_cast<size_t>(position)); }
    int KeyAt(int position) const; // -1 outside the items

    // The current item.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    int Idx() const; // the current item's key, or -1
    void SetIdx(int key);
    QString Text() const;
    void SetText(const QString& text);

    // Ticks (check mode).
    bool IsChecked(int position) const;
    void SetChecked(int position, bool checked);
    void ClearChecked();
    const std::vector<int>& CheckedPositions() const { return m_checked; } // in tick order
    // The ticked keys in tick order joined by ","; with nothing ticked the current key, or
    // the empty text when there is no current item.
    QString SelectedKeysText() const;

    // The list.
    void DropDown();
    void CloseUp(bool accept);
    bool IsDroppedDown() const;

    // Properties.
    int FilterType() const { return m_filterType; }
    void SetFilterType(int type) { m_filterType = type; }
    bool AllowNewValues() const { return m_allowNewValues; }
    void SetAllowNewValues(bool allow) { m_allowNewValues = allow; }
    bool WithCheckBoxes() const { return m_withCheckBoxes; }
    void SetWithCheckBoxes(bool with) { m_withCheckBoxes = with; }
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count) { m_dropDownCount = count; }
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width) { m_dropDownWidth = width; }
    QColor HintBkColor() const { return m_hintColour; }
    void SetHintBkColor(const QColor& colour) { m_hintColour = colour; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    QLineEdit* Edit() const { return m_edit; }
    QToolButton* Button() const { return m_button; }
    TComboDropDown* DropDownWindow() const { return m_dropDown; }
    TBetterHintWindow* HintWindow() const { return m_hint; }
    // The hint text shown when the mouse enters the field.
    QString HintText() const;
    // Where the list goes (screen co-ordinates) for a list of the given size.
    QRect DropDownRect(const QSize& size) const;

signals:
    void Changed();     // the text or the current item changed
    void DroppedDown(); // the list is about to be shown
    void Closed();      // the list closed, with or without a choice

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void insert(int position, Item item);
    int findText(const QString& text) const;
    void handleClose(int mode);
    bool fieldKey(QKeyEvent* key);
    void hideHint();

    std::vector<Item> m_items;
    std::vector<int> m_checked;
    int m_itemIndex = -1;
    int m_filterType = 0;
    bool m_allowNewValues = false;
    bool m_withCheckBoxes = false;
    int m_dropDownCount = 8;
    int m_dropDownWidth = 0;
    QColor m_hintColour;
    bool m_readOnly = false;
    QString m_textBefore; // the field's text when the list opened
    QLineEdit* m_edit;
    QToolButton* m_button;
    TComboDropDown* m_dropDown = nullptr;
    TBetterHintWindow* m_hint = nullptr;
};

} // namespace vendaria
