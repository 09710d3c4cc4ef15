#pragma once
// TfrmeCategorizeHistory: one history record of a categorization, read-only: the same controls
// as the categorization frame without ceasing and restoring; a ceased record shows its date,
// order and reason under "Прекратен".

#include "documents/categorize/TfrmeCategorize.h"

namespace vendaria {

class TfrmeCategorizeHistory : public TfrmeCategorize {
    Q_OBJECT
public:
    explicit TfrmeCategorizeHistory(QWidget* parent = nullptr);

    // Loads the history row with this key (its ID).
    void Load(int key) override;
    // The categorization the loaded record belongs to (its CAT_ID).
    int GetID() const override { return m_categorization; }

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    void showCease() override;

private:
    int m_categorization = 0;
};

} // namespace vendaria
