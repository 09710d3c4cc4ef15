#pragma once
// TScanSettsForm ("Настройки  за сканиране"): the scanner settings of this user.

#include "originals/ScanSettings.h"

#include <QDialog>
#include <filesystem>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QWidget;

namespace vendaria {

class TScanSettsForm : public QDialog {
    Q_OBJECT
public:
    TScanSettsForm(const TScanSettings& settings, QWidget* parent = nullptr);
    TScanSettings Settings() const;

private:
    void driverChanged();

    TScanSettings m_settings;
    QSpinBox *edXRes = nullptr, *edYRes = nullptr, *edWtsWait = nullptr, *edWarnWait = nullptr;
    QSlider* trbar_Quality = nullptr;
    QLabel* lblQuality = nullptr;
    QComboBox* cb_Driver = nullptr;
    QComboBox* cbSource = nullptr;
    QCheckBox *chkShowUI = nullptr, *chkPreview = nullptr, *chkADF = nullptr, *chkUnload = nullptr;
    QWidget *m_checks = nullptr, *m_waits = nullptr;
    QAction* m_modes[3] = {};
};

// The scanner settings file of this user.
std::filesystem::path ScannerSettingsFile();
// Shows the settings window over the file; true when saved.
bool EditScannerSettings(QWidget* parent);

} // namespace vendaria
