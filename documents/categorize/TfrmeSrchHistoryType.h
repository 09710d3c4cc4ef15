#pragma once
// TfrmeSrchHistoryType: "Показва история", the choice of searching the history records instead
// of the documents, and of which history types ("Тип", ticked in its list). Its condition names
// the ticked types' keys; "Всички" ticked or nothing chosen adds none.

#include <QGroupBox>
#include <string>

class QLabel;

namespace vendaria {

class TComboBoxNew;

class TfrmeSrchHistoryType : public QGroupBox {
    Q_OBJECT
public:
    explicit TfrmeSrchHistoryType(QWidget* parent = nullptr);

    // The column prefix of HISTORY_TYPE and which of the items added (1), changed (2) and
    // deleted (3) the list offers beside "Всички" (0) and "Промяна в обстоятелства" (4).
    void Setup(const std::string& prefix, bool added, bool changed, bool deleted);
    // Unticked, nothing ticked in the list, "Всички" selected.
    void Reset();
    // " and (<prefix>HISTORY_TYPE in (k1,k2)) " or empty. The keys come from the list itself.
    std::string Condition() const;

    TComboBoxNew* cbSrchHistoryType;
    QLabel* lblHistoryType;

private:
    std::string m_prefix;
};

} // namespace vendaria
