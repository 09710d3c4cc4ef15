#pragma once
// TComboBoxDB: a combo box whose items too wide for the list are drawn shortened with "...",
// and which, while the list is open, shows the whole text of a selected item that does not
// fit in a hint beside it. Its own hint is the selected item's text; leaving the field with
// no item selected empties its text.

#include <QComboBox>
#include <QFontMetrics>

namespace vendaria {

class TBetterHintWindow;

class TComboBoxDB : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBoxDB(QWidget* parent = nullptr);

    bool PutPoints() const { return m_putPoints; }
    void SetPutPoints(bool put) { m_putPoints = put; }

    // Removes characters from the end until the text with "..." appended fits the width; the
    // text itself when it fits.
    static QString ShortenText(const QFontMetrics& fm, const QString& text, int width);
    // The width an item has in the list: the control's width less a scroll bar's thumb.
    int ListWidth() const;

    TBetterHintWindow* HintWindow() const { return m_hint; }
    // Shows the hint for a list row when its text is wider than the list; returns whether it did.
    bool ShowItemHint(int row);
    void HideHint();

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_putPoints = true;
    TBetterHintWindow* m_hint = nullptr;
};

} // namespace vendaria
