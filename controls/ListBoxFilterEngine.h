#pragma once
// TListBoxFilterEngine: hides the items of a drop-down list that do not match the typed text
// and brings back hidden ones that match, comparing upper case with upper case. Filter type
// 0 hides nothing (the list only selects the first item starting with the text), 1 keeps the
// items that start with the text, at once, 2 keeps those that contain it, 300 ms after the
// last key.

#include <QObject>
#include <QTimer>

class QListWidget;
class QListWidgetItem;

namespace vendaria {

class TListBoxFilterEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 300;

    explicit TListBoxFilterEngine(QListWidget* list);

    void SetFilterType(int type) { m_type = type; }
    int FilterType() const { return m_type; }
    QString Text() const { return m_text; }

    // The typed text changed: filter now (type 0, 1) or after the delay (type 2).
    void SetText(const QString& text);
    // Filters with the current text at once (also ends a pending delay).
    void Apply();
    // Brings every hidden item back.
    void ShowAll();
    bool Pending() const { return m_timer.isActive(); }
    int VisibleCount() const;
    // How many times the list was filtered (type 1 and 2).
    int Applications() const { return m_applications; }

signals:
    // The list was filtered; the first visible item is selected.
    void Filtered();

private:
    bool matches(const QListWidgetItem* item, const QString& upper) const;

    QListWidget* m_list;
    int m_type = 0;
    QString m_text;
    QTimer m_timer;
    int m_applications = 0;
};

// The role under which a list item keeps its upper-case text for filtering.
constexpr int kUpperTextRole = Qt::UserRole + 1;

} // namespace vendaria
