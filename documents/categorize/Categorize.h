#pragma once
// The categorization register ("КАТЕГОРИЗАЦИЯ"): the category the commission gave a trade site,
// with its certificates, capacities, protocols and orders. Its documents, its description in the
// shared register window (with the view tab's history pages) and its entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

// History type of a change of circumstances ("Промяна в обстоятелства").
inline constexpr int htCircumstances = 4;

const TDocumentDescription& CategorizeDocuments();
TRegisterDescription CategorizeDescription();
// A categorization window (not shown), for the entry points and tests.
TfrmRegister* CreateCategorizeWindow(QWidget* parent);

} // namespace vendaria
