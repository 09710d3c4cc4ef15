#pragma once
// An amount field of the payments: digits and one decimal point only ("," is turned into "."),
// so a negative or non-numeric amount cannot be typed.

class QLineEdit;

namespace vendaria {

void MakeAmountField(QLineEdit& edit);

} // namespace vendaria
