#pragma once
// The overview window over the registers this program has and the user may view.

#include "documents/overview/TfrmOverview.h"

#include <vector>

class QWidget;

namespace vendaria {

// The registers the logged-in user may view, with what ends in each.
std::vector<TOverviewRegister> OverviewRegisters();
// Opens "Преглед"; a user who may view none of the registers is told so.
void OpenOverview(QWidget* parent);

} // namespace vendaria
