/*
 * Joins a line edit, a button and a lazily created drop-down window into one field that keeps its
 * own items, current index and ticks. Opening the list hands it a copy of the items and ticks;
 * while it is open the list has the focus and collects the typed text, and handleClose brings the
 * result back whichever way it closes. Positions in m_items identify entries on both sides, so the
 * current index and the ticks must follow when items are inserted. The field's text can differ
 * from the current item until the field loses focus, when the two are matched again.
 */
#include "controls/ComboBoxNew.h"

#include "controls/BetterHintWindow.h"
#include "controls/ComboDropDown.h"
#include "controls/Cp1251Validator.h"
#include "controls/QtText.h"
#include "data/SimpleMemData.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

namespace vendaria {

namespace {
// Code "12" and text "Хляб" give "(12) Хляб"; a record with an empty code shows the bare text.
// Both values go into one arg call, so a percent sign in the code is not taken for a placeholder.
QString shownText(const TComboBoxNew::Item& item, const QString& text) {
    return item.record && !item.code.isEmpty() ? QStringLiteral("(%1) %2").arg(item.code, text) : text;
}

// A null value becomes an empty text, so its record still gives an item with its key.
QString displayText(const TSimpleMemData& data, int row, int field) {
    if (data.IsNull(row, field))
        return {};
    if (isTextType(data.Field(field).type))
        return ToQString(data.Text(row, field));
    return ToQString(data.GetValue(row, field).asString());
}
} // namespace

TComboBoxNew::TComboBoxNew(QWidget* parent)
    : QWidget(parent), m_hintColour(QToolTip::palette().color(QPalette::ToolTipBase)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("comboEdit"));
    InstallCp1251Check(m_edit);
    // The filter lets fieldKey see the keys before the line edit does, and catches the edit's loss
    // of focus.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("comboButton"));
    m_button->setArrowType(Qt::DownArrow);
    // Clicking the button must not take the focus from the edit, as that would run the matching
    // done on leaving the field.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (IsDroppedDown())
            CloseUp(false);
        else
            DropDown();
    });
    // textEdited reports typing only, not setText, so the methods that set the text from code emit
    // Changed themselves.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { emit Changed(); });
}

// The drop-down is a child and is destroyed later, by the base class. Cutting its connections
// first keeps a signal sent at that time from calling handleClose on an object whose members are
// gone.
TComboBoxNew::~TComboBoxNew() {
    if (m_dropDown)
        m_dropDown->disconnect(this);
}

// --- Items ---

void TComboBoxNew::insert(int position, Item item) {
    // Ticks and the current index are positions, so those at or after the new item move up by one.
    // With ticks 2, 0 and current 1, an insertion at 1 gives ticks 3, 0 and current 2. A current
    // index of -1 stays, since the clamped position is never negative.
    position = std::clamp(position, 0, Count());
    m_items.insert(m_items.begin() + position, std::move(item));
    for (int& p : m_checked)
        if (p >= position)
            ++p;
    if (m_itemIndex >= position)
        ++m_itemIndex;
}

void TComboBoxNew::AddItem(int key, const QString& text) {
    InsertItem(Count(), key, text);
}

void TComboBoxNew::AddItem(int key, const QString& text, const QString& code, int number) {
    InsertItem(Count(), key, text, code, number);
}

void TComboBoxNew::InsertItem(int position, int key, const QString& text) {
    Item item;
    item.text = text;
    item.key = key;
    insert(position, std::move(item));
}

void TComboBoxNew::InsertItem(int position, int key, const QString& text, const QString& code, int number) {
    Item item;
    item.key = key;
    item.record = true;
    item.code = code;
    item.number = number;
    item.text = shownText(item, text);
    insert(position, std::move(item));
}

// The field's text stays and Changed is not emitted; a caller that wants an empty field has to
// clear it separately.
void TComboBoxNew::ClearItems() {
    m_items.clear();
    m_checked.clear();
    m_itemIndex = -1;
}

void TComboBoxNew::FillFromDataSet(const TSimpleMemData& data, int keyField, int textField) {
    ClearItems();
    m_items.reserve(static_cast<size_t>(data.RecordCount()));
    for (int pos = 0; pos < data.RecordCount(); ++pos) {
        // Positions run over the visible records, and ViewRow turns each into the row number that
        // the value getters take.
        const int row = data.ViewRow(pos);
        Item item;
        item.key = static_cast<int>(data.Int(row, keyField));
        item.text = displayText(data, row, textField);
        m_items.push_back(std::move(item));
    }
}

void TComboBoxNew::FillFromDataSet(const TSimpleMemData& data, const std::string& keyField,
                                   const std::string& textField) {
    // Both names are looked up before the other overload runs, so an exception there leaves the
    // present items untouched.
    FillFromDataSet(data, data.FieldIndexOrThrow(keyField), data.FieldIndexOrThrow(textField));
}

int TComboBoxNew::KeyAt(int position) const {
    return position >= 0 && position < Count() ? m_items[static_cast<size_t>(position)].key : -1;
}

// Compares the whole shown text without regard to case, so a record item matches "(12) Хляб" but
// not "Хляб". Of equal texts the first wins.
int TComboBoxNew::findText(const QString& text) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].text.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// --- The current item ---

void TComboBoxNew::SetItemIndex(int index) {
    // A valid index emits Changed even when it was current already.
    if (index >= 0 && index < Count()) {
        m_itemIndex = index;
        m_edit->setText(m_items[static_cast<size_t>(index)].text);
        // setText resets the modified flag and puts the cursor at the end, so both are set after
        // it; cursor position 0 shows the start of a long text.
        m_edit->setModified(true);
        m_edit->setCursorPosition(0);
        emit Changed();
        return;
    }
    // Worked out before the index and text are reset, so clearing a field that is already empty
    // emits nothing. With new values allowed the text stays and only the loss of a current item
    // counts.
    const bool changed = m_itemIndex != -1 || (!m_allowNewValues && !m_edit->text().isEmpty());
    m_itemIndex = -1;
    if (!m_allowNewValues)
        m_edit->clear();
    if (changed)
        emit Changed();
}

int TComboBoxNew::Idx() const {
    return KeyAt(m_itemIndex);
}

// Of items sharing a key the first becomes current; an unknown key acts like an index of -1.
void TComboBoxNew::SetIdx(int key) {
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].key == key) {
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
}

QString TComboBoxNew::Text() const {
    return m_edit->text();
}

// Accepts a text that matches no item even without AllowNewValues; the current index is then -1,
// and leaveEvent may remove the text later.
void TComboBoxNew::SetText(const QString& text) {
    m_edit->setText(text);
    m_itemIndex = findText(text);
    emit Changed();
}

void TComboBoxNew::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!readOnly);
}

// --- Ticks ---

bool TComboBoxNew::IsChecked(int position) const {
    return std::find(m_checked.begin(), m_checked.end(), position) != m_checked.end();
}

void TComboBoxNew::SetChecked(int position, bool checked) {
    if (position < 0 || position >= Count())
        return;
    // m_checked holds each position once, in the order of ticking, so a repeated tick keeps its
    // place.
    auto it = std::find(m_checked.begin(), m_checked.end(), position);
    if (checked && it == m_checked.end())
        m_checked.push_back(position);
    else if (!checked && it != m_checked.end())
        m_checked.erase(it);
}

void TComboBoxNew::ClearChecked() {
    m_checked.clear();
}

// With keys 10, 20, 30 and ticks 2, 0 the result is "30,10".
QString TComboBoxNew::SelectedKeysText() const {
    if (m_checked.empty())
        return m_itemIndex < 0 ? QString() : QString::number(Idx());
    QStringList keys;
    for (int p : m_checked)
        keys << QString::number(KeyAt(p));
    return keys.join(QLatin1Char(','));
}

// --- The list ---

bool TComboBoxNew::IsDroppedDown() const {
    return m_dropDown && m_dropDown->isVisible();
}

QRect TComboBoxNew::DropDownRect(const QSize& size) const {
    QRect r(mapToGlobal(QPoint(0, height())), size);
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return r;
    const QRect area = s->geometry();
    // QRect::right() is one less than left plus width, hence the added 1 below. On a screen 1920
    // wide the limit is 1915, so a list 200 wide under a field at 1800 moves to 1715. A list too
    // wide for the screen starts at its left edge.
    const int rightLimit = area.x() + area.width() - 5; // the right edge stays 5 pixels inside
    if (r.right() + 1 > rightLimit)
        r.moveLeft(std::max(area.x(), rightLimit - r.width()));
    // For a field at 1000, 24 high, a list of 150 would end at 1174; on a screen 1080 high it goes
    // above the field, with its top at 850.
    if (r.bottom() + 1 > area.y() + area.height())
        r.moveTop(mapToGlobal(QPoint(0, 0)).y() - r.height()); // above the field
    return r;
}

void TComboBoxNew::DropDown() {
    if (m_readOnly || IsDroppedDown())
        return;
    hideHint();
    m_edit->setFocus();
    // Emitted before the items are copied, so a handler can still fill or change them for this
    // opening.
    emit DroppedDown();
    if (!m_dropDown) {
        m_dropDown = new TComboDropDown(this);
        connect(m_dropDown, &TComboDropDown::CloseRequested, this,
                [this](TComboDropDown::CloseMode mode) { handleClose(static_cast<int>(mode)); });
        connect(m_dropDown, &TComboDropDown::TypedTextChanged, this, [this](const QString& text) {
            if (m_filterType != 0)
                m_edit->setText(text);
        });
    }
    std::vector<TComboDropDown::Entry> entries;
    // Each entry carries its position in m_items, because the list sorts its rows and a row number
    // would no longer identify the item.
    entries.reserve(m_items.size());
    for (int i = 0; i < Count(); ++i)
        entries.push_back({m_items[static_cast<size_t>(i)].text, i});
    m_textBefore = m_edit->text();
    m_dropDown->Load(entries, m_withCheckBoxes, m_checked, m_edit->text(), m_filterType, m_allowNewValues);
    QListWidget* list = m_dropDown->List();
    // An empty list has a row hint of -1, so the font height sets the minimum. Eight rows of 18
    // pixels make a window 148 high.
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    const int width = m_dropDownWidth > 0 ? m_dropDownWidth : this->width();
    m_dropDown->setGeometry(DropDownRect(QSize(width, m_dropDownCount * rowHeight + 4)));
    m_dropDown->show();
    list->setFocus();
}

void TComboBoxNew::CloseUp(bool accept) {
    if (!IsDroppedDown())
        return;
    handleClose(
        static_cast<int>(accept ? TComboDropDown::CloseMode::Accept : TComboDropDown::CloseMode::Cancel));
}

// Every close request ends here. The typed text and the selection are read first, then Dismiss
// hides the window without a second request for Deactivate.
void TComboBoxNew::handleClose(int value) {
    if (!m_dropDown)
        return;
    const auto mode = static_cast<TComboDropDown::CloseMode>(value);
    const QString typed = m_dropDown->TypedText();
    const int chosen = m_dropDown->SelectedPosition();
    m_dropDown->Dismiss();
    switch (mode) {
    case TComboDropDown::CloseMode::Accept:
        if (m_withCheckBoxes) {
            // The selected item counts as ticked on accept. Tick updates the list's tick order, so
            // it has to come before TickOrder is read.
            if (chosen >= 0)
                m_dropDown->Tick(chosen);
            m_checked = m_dropDown->TickOrder();
        }
        // With nothing selected this is -1, which drops the current item and, without new values,
        // the text too.
        SetItemIndex(chosen);
        break;
    case TComboDropDown::CloseMode::Deactivate:
        if (m_withCheckBoxes)
            m_checked = m_dropDown->TickOrder(); // ticks made with the mouse are kept
        if (m_filterType != 0 && !m_allowNewValues)
            m_edit->setText(m_textBefore);
        break;
    case TComboDropDown::CloseMode::NewValue:
        m_itemIndex = -1;
        m_edit->setText(typed);
        emit Changed();
        break;
    case TComboDropDown::CloseMode::Cancel:
        if (m_filterType != 0)
            m_edit->setText(m_textBefore); // the typed text goes
        break;
    }
    m_edit->setFocus();
    emit Closed();
}

// --- Keys, focus and mouse ---

bool TComboBoxNew::fieldKey(QKeyEvent* key) {
    // A result of true means the key is used up and the line edit does not get it. Down from no
    // current item goes to the first one, and the arrows stop at both ends.
    if (m_readOnly || IsDroppedDown())
        return false;
    const bool alt = key->modifiers() & Qt::AltModifier;
    if (key->key() == Qt::Key_Down && alt) {
        DropDown();
        return true;
    }
    if (key->key() == Qt::Key_Down && !alt) {
        if (m_itemIndex < Count() - 1)
            SetItemIndex(m_itemIndex + 1);
        return true;
    }
    if (key->key() == Qt::Key_Up && !alt) {
        if (m_itemIndex > 0)
            SetItemIndex(m_itemIndex - 1);
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (!CheckCp1251(this, text))
        return true; // refused where it is typed
    // The field's text with its selection replaced by the key goes to the list.
    QString typed = m_edit->text();
    // In "abcd" with "bc" selected, the key x gives "axd"; without a selection it goes in at the
    // cursor.
    int start = m_edit->cursorPosition();
    if (m_edit->hasSelectedText()) {
        start = m_edit->selectionStart();
        typed.remove(start, m_edit->selectedText().size());
    }
    typed.insert(start, text);
    // The list is loaded before the text is handed over, since loading clears the list's typed
    // text.
    DropDown();
    if (IsDroppedDown())
        m_dropDown->SetTypedText(typed);
    return true;
}

bool TComboBoxNew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress && fieldKey(static_cast<QKeyEvent*>(event)))
            return true;
        // Opening the list also takes the focus from the edit, but the field is not being left
        // then.
        if (event->type() == QEvent::FocusOut && !IsDroppedDown()) {
            m_itemIndex = findText(m_edit->text()); // leaving the field: the matching item is current
            hideHint();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// With tool tip "Стоки" and "Хляб" ticked, the lines are "[ Стоки ]", "Избрани : " and "Хляб".
QString TComboBoxNew::HintText() const {
    QString text;
    if (m_withCheckBoxes) {
        QStringList lines{QStringLiteral("Избрани : ")};
        for (int p : m_checked)
            lines << m_items[static_cast<size_t>(p)].text;
        text = lines.join(QLatin1Char('\n'));
    } else {
        text = m_edit->text();
    }
    if (!toolTip().isEmpty())
        text = QStringLiteral("[ %1 ]\n%2").arg(toolTip(), text);
    return text;
}

void TComboBoxNew::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // In check mode the heading is always there, so the hint appears even with no ticks; otherwise
    // an empty field without a tool tip shows none.
    const QString text = HintText();
    if (text.trimmed().isEmpty() || IsDroppedDown())
        return;
    if (!m_hint)
        m_hint = new TBetterHintWindow(this);
    m_hint->SetColor(m_hintColour);
    // A text 120 wide gets a hint of 130, and 500 is the limit.
    const int width = std::min(m_hint->TextWidth(text) + 10, 500);
    m_hint->ActivateHint(QRect(mapToGlobal(QPoint(0, height())), QSize(width, 1)), text);
}

void TComboBoxNew::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hideHint();
    // Without new values, a text that is no item does not survive the mouse leaving.
    if (!m_allowNewValues && !IsDroppedDown() && findText(m_edit->text()) < 0 && !m_edit->text().isEmpty())
        SetItemIndex(-1);
}

bool TComboBoxNew::event(QEvent* event) {
    // HintText already includes the tool tip, so Qt's own one would show it twice.
    if (event->type() == QEvent::ToolTip)
        return true; // the field shows its own hint
    return QWidget::event(event);
}

void TComboBoxNew::hideHint() {
    if (m_hint)
        m_hint->hide();
}

} // namespace vendaria
