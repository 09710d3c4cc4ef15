/*
 * Narrows a list widget to the items matching a typed text. SetText stores the text and either
 * calls Apply or, for type 2, restarts the single-shot timer that calls it. Apply then hides or
 * shows each item, selects the first one kept and emits Filtered.
 */
#include "controls/ListBoxFilterEngine.h"

#include <QListWidget>

namespace vendaria {

TListBoxFilterEngine::TListBoxFilterEngine(QListWidget* list) : QObject(list), m_list(list) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TListBoxFilterEngine::Apply);
}

// Expects the text already in upper case. For "AB", type 1 keeps "Abba" but not "Cab"; type 2
// keeps both. Items without a stored upper-case text are converted on each call.
bool TListBoxFilterEngine::matches(const QListWidgetItem* item, const QString& upper) const {
    QString text = item->data(kUpperTextRole).toString();
    if (text.isNull())
        text = item->text().toUpper();
    return m_type == 1 ? text.startsWith(upper) : text.contains(upper);
}

void TListBoxFilterEngine::SetText(const QString& text) {
    m_text = text;
    if (m_type == 2) {
        m_timer.start(); // restarted by every key: one filtering after the last
        return;
    }
    Apply();
}

void TListBoxFilterEngine::Apply() {
    m_timer.stop();
    const QString upper = m_text.toUpper();
    // Type 0 leaves before the counter and the signal, so it neither counts as a filtering nor
    // emits Filtered.
    if (m_type == 0) {
        // Nothing is hidden; the list selects the first item that starts with the text.
        if (upper.isEmpty())
            return;
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* item = m_list->item(i);
            if (!item->isHidden() && item->text().toUpper().startsWith(upper)) {
                m_list->setCurrentItem(item);
                m_list->scrollToItem(item);
                break;
            }
        }
        return;
    }
    ++m_applications;
    // Painting is held back so that the list is redrawn once, not for each item.
    m_list->setUpdatesEnabled(false);
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool keep = upper.isEmpty() || matches(item, upper);
        item->setHidden(!keep);
        if (keep && !first)
            first = item;
    }
    m_list->setUpdatesEnabled(true);
    if (first) {
        m_list->setCurrentItem(first);
        m_list->scrollToItem(first);
    } else {
        // Nothing matched, so no hidden item stays selected.
        m_list->setCurrentRow(-1);
    }
    emit Filtered();
}

// Keeps the stored text and the selection; a pending filtering is dropped, or it would hide items
// again.
void TListBoxFilterEngine::ShowAll() {
    m_timer.stop();
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setHidden(false);
}

int TListBoxFilterEngine::VisibleCount() const {
    int n = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            ++n;
    return n;
}

} // namespace vendaria
