#pragma once
// Checks of an edit field holding a personal number (ЕГН) or a company identifier (ЕИК): the
// text turns red when invalid and back to the normal colour when valid.

class QLineEdit;

namespace vendaria {

bool CheckEGNEdit(QLineEdit* edit);
bool CheckEIKEdit(QLineEdit* edit);

} // namespace vendaria
