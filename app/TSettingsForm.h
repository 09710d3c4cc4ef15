#pragma once
// TSettingsForm: the window "Настройки" in which an administrator changes the program-wide
// settings. Every row stores its value as soon as it is committed (a box ticked, a number or
// text confirmed), into the system strings, the settings file or the machine's settings, and
// into the program's settings records, so windows opened afterwards see it. A value that
// cannot be stored is reported and the row shows the stored value again.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace vendaria {

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);

    // Whether a display format ("%s лв.") holds exactly the one value the program fills ("%s")
    // and no other placeholder ("%%" is a percent sign).
    static bool ValidDisplayFormat(const QString& format);
    // The outside program that exports categorizations: a file chooser (tests replace it).
    using TProgramChooser = std::function<QString(QWidget* parent)>;
    static void SetProgramChooser(TProgramChooser chooser);

    // A category row by its name ("cxvcAdsDefault").
    QTreeWidgetItem* Category(const QString& name) const;
    QTreeWidget* cxVerticalGrid1;

private:
    QTreeWidgetItem* category(const char* name, const QString& caption);
    void row(QTreeWidgetItem* category, const QString& caption, QWidget* editor);
    // A check box row stored by `store`; refused stores put the box back.
    QCheckBox* boolRow(QTreeWidgetItem* category, const char* name, const QString& caption, bool value,
                       std::function<void(bool)> store);
    QCheckBox* systemBoolRow(QTreeWidgetItem* category, const char* name, const QString& caption, int id,
                             bool& setting);
    QDoubleSpinBox* floatRow(QTreeWidgetItem* category, const char* name, const QString& caption, int id,
                             double& setting, int decimals, const QString& suffix);
    QLineEdit* formatRow(QTreeWidgetItem* category, const char* name, const QString& caption, int id,
                         std::string& setting);
    QLineEdit* pathRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                       const std::string& value, std::function<bool(const std::string&)> store);
    void popUpRow(QTreeWidgetItem* category);
    void storePopUpDelay(int seconds);
    void applyPrecision(int precision);
    void exportProgramToggled(bool on);

    QCheckBox* m_delayBox = nullptr;
    QSpinBox* m_delaySeconds = nullptr;
    QDoubleSpinBox* m_adsHeight = nullptr;
    QDoubleSpinBox* m_adsWidth = nullptr;
    QCheckBox* m_exportBox = nullptr;
};

// Opens the window for administrators; others get the refusal.
void OpenSettingsWindow(QWidget* parent);

} // namespace vendaria
