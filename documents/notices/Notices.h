#pragma once
// The notices register ("УВЕДОМЛЕНИЯ"): its documents, its description in the shared register
// window, its entry points and the notice finder other registers link through.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

// The register type of the notices in the characteristics (char_tbl, CHAR_KL.CHAR_REG).
inline constexpr int kNoticeCheckListType = 3;

const TDocumentDescription& NoticesDocuments();
TRegisterDescription NoticesDescription();
// A notices window (not shown), for the entry points and tests.
TfrmRegister* CreateNoticesWindow(QWidget* parent);
// Opens the window on the notice (0 or less: on the add tab).
void OpenNotices(QWidget* parent, int key);
// Opens the add tab filled with the site and the trader; returns 0.
int OpenNoticesFilled(QWidget* parent, int site, int trader);

// The notice finder ("Търсене на уведомления"): true only when a notice with a key was
// chosen, with its key, site and trader.
bool FindNotice(QWidget* parent, int& notice, int& site, int& trader);

} // namespace vendaria
