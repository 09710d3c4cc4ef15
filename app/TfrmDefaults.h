#pragma once
// TfrmDefaults: the window "Подразбиращи се стойности": the settlement proposed for new firms,
// persons and sites. "ОК" stores the choice (-1 for none); "Отказ" stores nothing.

#include <QDialog>

class QPushButton;

namespace vendaria {

class TComboBoxNew;

class TfrmDefaults : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDefaults(QWidget* parent = nullptr);

    TComboBoxNew* cbDealerCity;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void save();
};

// Opens the window for administrators; others get the refusal.
void OpenDefaultsWindow(QWidget* parent);

} // namespace vendaria
