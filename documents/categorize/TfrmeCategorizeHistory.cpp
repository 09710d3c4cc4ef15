/*
 * Shows one row of CATEGORIZE_HIST in the categorization frame's own controls, with editing shut
 * off. The base frame reads the row by its ID, while the CAT_ID it carries is kept as the identity
 * that GetID answers with. Loading resets the frame first, then reads the row, and finally reloads
 * the site and locks the holder.
 */
#include "documents/categorize/TfrmeCategorizeHistory.h"

#include "data/SimpleQuery.h"
#include "documents/categorize/Categorize.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vendaria {

namespace {

TDocumentDescription historyRows() {
    TDocumentDescription k = CategorizeDocuments();
    k.table = "CATEGORIZE_HIST";
    k.keyColumn = "ID";
    return k;
}

} // namespace

TfrmeCategorizeHistory::TfrmeCategorizeHistory(QWidget* parent) : TfrmeCategorize(historyRows(), parent) {
    setObjectName(QStringLiteral("frmeCategorizeHistory"));
    gbRestore->setTitle(QStringLiteral("Прекратен"));
    bRestore->hide();
    frmeObject1->HideFrameButtons();
    gbCategorize->setEnabled(false);
    for (QPushButton* b : {bbNotice, bbDisband})
        b->hide();
}

void TfrmeCategorizeHistory::ResetOwn() {
    TfrmeCategorize::ResetOwn();
    m_categorization = 0;
}

void TfrmeCategorizeHistory::LoadOwn(TSimpleQuery& row) {
    TfrmeCategorize::LoadOwn(row);
    m_categorization = static_cast<int>(row.FieldByName("CAT_ID").AsInteger());
}

void TfrmeCategorizeHistory::Load(int key) {
    Reset(); // the code lists of its combos as the categorization frame has them
    TfrmeCategorize::Load(key);
    // Nothing of a past record is edited: the site is shown read-only, the holder fixed.
    frmeObject1->SetReadOnlyRecord(true);
    // A record without a site has no positive ID here, so the site frame is left as the reset and
    // the base load made it.
    if (GetObjectID() > 0)
        frmeObject1->Load(GetObjectID());
    frmeDealerQuick1->SetEnabledAll(false);
}

void TfrmeCategorizeHistory::showCease() {
    gbCease->hide();
    gbRestore->setVisible(m_ceased);
    if (!m_ceased)
        return;
    // With order "15" the label reads the date followed by "/15"; a blank order leaves the date
    // alone, without the slash.
    QString text = DateText(m_ceaseDate);
    if (!m_ceaseOrder.trimmed().isEmpty())
        text += QStringLiteral("/") + m_ceaseOrder.trimmed();
    CeaseOrderLabel->setText(text);
    CeaseOrderLabel->setToolTip(text);
    CeaseReasonMemo->setPlainText(m_ceaseReason.trimmed());
}

} // namespace vendaria
