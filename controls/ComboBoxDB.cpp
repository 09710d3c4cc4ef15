/*
 * Shortens the texts of list items that are too wide and shows the whole text of the highlighted
 * one in a hint over the open list. The delegate cuts the text at drawing time only, so the model
 * keeps it whole and the hint can read it back. The highlighted signal and showPopup bring the
 * hint up, while hidePopup and the loss of focus take it down.
 */
#include "controls/ComboBoxDB.h"

#include "controls/BetterHintWindow.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vendaria {

namespace {
// Draws list items shortened with "..." when they do not fit.
class ShortenedItemDelegate : public QStyledItemDelegate {
public:
    explicit ShortenedItemDelegate(TComboBoxDB* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

protected:
    // Qt's own eliding is turned off because the text is already cut here; with PutPoints off a
    // wide text is therefore clipped without dots. The margin counts the focus frame plus one
    // pixel on both sides.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideNone;
        if (m_combo->PutPoints()) {
            const int margin = 2 * (m_combo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            option->text =
                TComboBoxDB::ShortenText(option->fontMetrics, option->text, option->rect.width() - margin);
        }
    }

private:
    TComboBoxDB* m_combo;
};
} // namespace

TComboBoxDB::TComboBoxDB(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new ShortenedItemDelegate(this));
    connect(this, &QComboBox::highlighted, this, [this](int row) {
        HideHint(); // the selection moved
        ShowItemHint(row);
    });
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { setToolTip(index >= 0 ? itemText(index) : QString()); });
}

// With a width of 50, letters 10 wide and "..." 15 wide, "ABCDEFGH" loses letters until "ABC..."
// measures 45. A width too small for any letter still gives "...", which may then be wider than
// asked.
QString TComboBoxDB::ShortenText(const QFontMetrics& fm, const QString& text, int width) {
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString points = QStringLiteral("...");
    QString shortened = text;
    while (!shortened.isEmpty() && fm.horizontalAdvance(shortened + points) > width)
        shortened.chop(1);
    return shortened + points;
}

int TComboBoxDB::ListWidth() const {
    return width() - style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
}

// Needs the list to be visible already. A false result leaves a hint shown earlier as it was, so a
// caller moving between rows hides it first.
bool TComboBoxDB::ShowItemHint(int row) {
    if (row < 0 || row >= count() || !view() || !view()->isVisible())
        return false;
    if (!m_hint)
        m_hint = new TBetterHintWindow(this);
    const QString text = itemText(row);
    const int textWidth = m_hint->TextWidth(text);
    if (textWidth <= ListWidth())
        return false;
    QWidget* list = view()->viewport();
    const QRect item = view()->visualRect(model()->index(row, modelColumn(), rootModelIndex()));
    // Left edge at the middle of the list, level with the item, kept within the list.
    const int width = textWidth + 10;
    QPoint topLeft = list->mapToGlobal(QPoint(list->width() / 2, item.top()));
    const int listRight = list->mapToGlobal(QPoint(list->width(), 0)).x();
    const int listLeft = list->mapToGlobal(QPoint(0, 0)).x();
    // For a list from x 100 to 300 the hint starts at 200; if it is 160 wide it would end at 360,
    // so it moves left to 140. One wider than the list starts at the list's left edge.
    if (topLeft.x() + width > listRight)
        topLeft.setX(std::max(listLeft, listRight - width));
    m_hint->SetColor(QToolTip::palette().color(QPalette::ToolTipBase));
    m_hint->ActivateHint(QRect(topLeft, QSize(width, item.height())), text);
    return true;
}

void TComboBoxDB::HideHint() {
    if (m_hint)
        m_hint->hide();
}

// The list opens first, since ShowItemHint refuses while the view is hidden.
void TComboBoxDB::showPopup() {
    QComboBox::showPopup();
    ShowItemHint(currentIndex());
}

void TComboBoxDB::hidePopup() {
    HideHint();
    QComboBox::hidePopup();
}

void TComboBoxDB::focusOutEvent(QFocusEvent* event) {
    HideHint();
    if (currentIndex() < 0) {
        if (isEditable())
            lineEdit()->clear();
        setCurrentText(QString());
    }
    QComboBox::focusOutEvent(event);
}

} // namespace vendaria
