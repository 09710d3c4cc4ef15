#pragma once
// TfrmBlanks ("Бланки"): the window of the template list and editor (menu "Системни" ->
// "Бланки - редакция").

#include "controls/SimpleForm.h"

namespace vendaria {

class TfrmeBlanks;

class TfrmBlanks : public TSimpleForm {
    Q_OBJECT
public:
    explicit TfrmBlanks(QWidget* parent = nullptr);
    TfrmeBlanks* frmeBlanks1;
};

// Checks the right to edit templates and shows the window modally.
void OpenBlanksWindow(QWidget* parent);

} // namespace vendaria
