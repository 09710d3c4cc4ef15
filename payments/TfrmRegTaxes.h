#pragma once
// TfrmRegTaxes: the fees register ("Регистър такси"): the fees the program offers (TAXES_KL),
// each with its cash-desk code(s) as the cash desk defines them, added, renamed and removed
// here, and exported through the grid export.

#include "data/SimpleMemData.h"

#include <QDialog>

class QPushButton;

namespace vendaria {

class TDBHintGrid;

class TfrmRegTaxes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegTaxes(QWidget* parent = nullptr);
    ~TfrmRegTaxes() override;

    void Reload();
    // The buttons' actions; failures are shown, never raised.
    void Add();
    void Edit();
    void Remove();
    void Export();

    TSimpleMemData& Taxes() { return m_taxes; }

    TDBHintGrid* dbgTaxes;
    QPushButton *bbAdd, *bbEdit, *bbRemove, *bbOffice;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save(bool adding);
    int currentTaxId() const;

    TSimpleMemData m_taxes;
};

// Opens the fees register modally.
void ShowFeesRegister(QWidget* parent);

} // namespace vendaria
