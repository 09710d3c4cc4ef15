#pragma once
// TLookupDelegate: shows a grid column's stored value through a look-up (a counter's prefix
// for its id, "Активен" for "T", ...), leaving the data untouched.

#include <QStyledItemDelegate>
#include <functional>

namespace vendaria {

class TLookupDelegate : public QStyledItemDelegate {
public:
    using Lookup = std::function<QString(const QString& stored)>;
    TLookupDelegate(Lookup lookup, QObject* parent)
        : QStyledItemDelegate(parent), m_lookup(std::move(lookup)) {}
    QString displayText(const QVariant& value, const QLocale&) const override {
        return m_lookup(value.toString());
    }

private:
    Lookup m_lookup;
};

} // namespace vendaria
