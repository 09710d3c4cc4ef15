/*
 * Edits the scanner settings and finds the file they are kept in. The form fills its controls from
 * a copy of the settings, and Settings() builds a new struct from that copy and the controls, so
 * nothing reaches the caller's struct or the disk by itself. EditScannerSettings() ties the steps
 * together: load, show, and save after the user accepts. The chosen driver decides which group of
 * options is visible.
 */
#include "originals/TScanSettsForm.h"

#include "originals/StorageSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vendaria {

TScanSettsForm::TScanSettsForm(const TScanSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("ScanSetts_frm"));
    setWindowTitle(QStringLiteral("Настройки  за сканиране"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto spin = [this](int low, int high, int value) {
        auto* s = new QSpinBox(this);
        // The range must come before the value: a new spin box allows 0 to 99, so a resolution of
        // 300 set first would be cut to 99. A stored value outside the range is pulled to its
        // limit, so a resolution of 30 shows as 50.
        s->setRange(low, high);
        s->setValue(value);
        return s;
    };
    edXRes = spin(50, 1200, settings.XRes);
    edYRes = spin(50, 1200, settings.YRes);
    form->addRow(QStringLiteral("X - Резолюция"), edXRes);
    form->addRow(QStringLiteral("Y - Резолюция"), edYRes);
    // Changing X copies the value to Y, but Y can still be changed alone. Connecting after both
    // values are set keeps a stored pair such as 300 and 200 from being levelled when the window
    // opens.
    connect(edXRes, &QSpinBox::valueChanged, edYRes, &QSpinBox::setValue);
    auto* quality = new QHBoxLayout;
    trbar_Quality = new QSlider(Qt::Horizontal, this);
    trbar_Quality->setObjectName(QStringLiteral("trbar_Quality"));
    trbar_Quality->setRange(1, 100);
    trbar_Quality->setValue(settings.JpegQuality);
    lblQuality = new QLabel(QString::number(settings.JpegQuality), this);
    connect(trbar_Quality, &QSlider::valueChanged, lblQuality, [this](int v) { lblQuality->setNum(v); });
    quality->addWidget(trbar_Quality, 1);
    quality->addWidget(lblQuality);
    form->addRow(QStringLiteral("JPEG качество"), quality);
    auto* transfer = new QPushButton(QStringLiteral("Трансфер"), this);
    auto* modes = new QMenu(transfer);
    const char* names[] = {"През паметта", "През файл", "Native"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = modes->addAction(QString::fromUtf8(names[i]));
        m_modes[i]->setCheckable(true);
        // The actions count from 0 and the stored mode from 1, so mode 2 checks the action with
        // index 1. A stored mode outside 1 to 3 checks none of them.
        m_modes[i]->setChecked(settings.TransferMode == i + 1);
        // Makes the three actions exclusive. Clicking the checked one would uncheck it, but the
        // loop sets it again, so a mode stays selected after a click.
        connect(m_modes[i], &QAction::triggered, this, [this, i] {
            for (int j = 0; j < 3; ++j)
                m_modes[j]->setChecked(j == i);
        });
    }
    transfer->setMenu(modes);
    form->addRow(QStringLiteral("Трансфер"), transfer);
    cb_Driver = new QComboBox(this);
    cb_Driver->setObjectName(QStringLiteral("cb_Driver"));
    // The list of names ends with a null pointer. The position in the box is what is stored as the
    // driver and compared with TScanDriver, so the names must follow the order of that enum.
    for (const char* const* name = ScanDriverNames(); *name; ++name)
        cb_Driver->addItem(QString::fromUtf8(*name));
    // An out-of-range driver goes to the nearest entry: with three names, 9 becomes 2. The clamp
    // needs at least one name, or its upper limit would fall below the lower.
    cb_Driver->setCurrentIndex(std::clamp(settings.Driver, 0, cb_Driver->count() - 1));
    form->addRow(QStringLiteral("Драйвър"), cb_Driver);
    cbSource = new QComboBox(this);
    cbSource->setEditable(true);
    cbSource->setEditText(QString::fromStdString(settings.ScannerName));
    form->addRow(QStringLiteral("Скенер"), cbSource);
    layout->addLayout(form);

    m_checks = new QWidget(this);
    auto* checks = new QVBoxLayout(m_checks);
    chkShowUI = new QCheckBox(QStringLiteral("Използвай диалог"), m_checks);
    chkPreview = new QCheckBox(QStringLiteral("Показвай преглед преди сканиране"), m_checks);
    chkADF = new QCheckBox(QStringLiteral("Използвай ADF"), m_checks);
    chkUnload = new QCheckBox(QStringLiteral("Освобождавай скенера след сканиране"), m_checks);
    chkShowUI->setChecked(settings.ShowUI);
    chkPreview->setChecked(settings.ShowPreview);
    chkADF->setChecked(settings.UseADF);
    chkUnload->setChecked(settings.UnloadAfterScan);
    for (QCheckBox* c : {chkShowUI, chkPreview, chkADF, chkUnload})
        checks->addWidget(c);
    layout->addWidget(m_checks);
    m_waits = new QWidget(this);
    auto* waits = new QFormLayout(m_waits);
    edWtsWait = spin(1, 600, settings.WtsWait);
    edWarnWait = spin(0, 3600, settings.WarnMessWait);
    waits->addRow(QStringLiteral("Изчакване  канал\n(сек)"), edWtsWait);
    waits->addRow(QStringLiteral("Изчакване преди\nсъобщение (сек)"), edWarnWait);
    layout->addWidget(m_waits);
    // Connected only now because driverChanged() uses both groups, which must exist by then. The
    // index was set before the connection, so the first call is made by hand.
    connect(cb_Driver, &QComboBox::currentIndexChanged, this, [this] { driverChanged(); });
    driverChanged();

    auto* buttons = new QHBoxLayout;
    auto* bSave = new QPushButton(QStringLiteral("Запази"), this);
    auto* bCancel = new QPushButton(QStringLiteral("Отказ"), this);
    buttons->addStretch(1);
    buttons->addWidget(bSave);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    connect(bSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The terminal driver shows the waiting times and the others show the check boxes. Hiding a group
// does not clear it.
void TScanSettsForm::driverChanged() {
    const bool terminal = cb_Driver->currentIndex() == static_cast<int>(TScanDriver::Terminal);
    m_checks->setVisible(!terminal);
    m_waits->setVisible(terminal);
}

// Reads the hidden group as well, so the options of the driver not in use survive a save.
TScanSettings TScanSettsForm::Settings() const {
    TScanSettings s = m_settings;
    s.XRes = edXRes->value();
    s.YRes = edYRes->value();
    s.JpegQuality = trbar_Quality->value();
    // When no action is checked, the mode from the loaded settings stays as it was.
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            s.TransferMode = i + 1;
    s.Driver = cb_Driver->currentIndex();
    s.ScannerName = cbSource->currentText().trimmed().toStdString();
    s.ShowUI = chkShowUI->isChecked();
    s.ShowPreview = chkPreview->isChecked();
    s.UseADF = chkADF->isChecked();
    s.UnloadAfterScan = chkUnload->isChecked();
    s.WtsWait = edWtsWait->value();
    s.WarnMessWait = edWarnWait->value();
    return s;
}

// An explicitly set file wins; otherwise ScanSettings.ini is placed beside the settings file, or
// in the temporary folder when there is none. For /home/u/main.ini that is
// /home/u/ScanSettings.ini. The path is worked out anew on each call and follows changes of the
// environment.
std::filesystem::path ScannerSettingsFile() {
    const TOriginalsEnvironment& env = OriginalsEnvironment();
    if (!env.ScannerSettingsFile.empty())
        return env.ScannerSettingsFile;
    const std::filesystem::path base =
        env.SettingsFile.empty() ? std::filesystem::temp_directory_path() : env.SettingsFile.parent_path();
    return base / "ScanSettings.ini";
}

bool EditScannerSettings(QWidget* parent) {
    TScanSettings settings;
    settings.Load(ScannerSettingsFile());
    TScanSettsForm form(settings, parent);
    // Leaving without accepting ends here, before the file is written.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Settings().Save(ScannerSettingsFile());
    return true;
}

} // namespace vendaria
