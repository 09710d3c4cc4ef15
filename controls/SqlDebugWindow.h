#pragma once
// The SQL debug window ("МОРВИК Debug"): shows a statement before it runs, with its value and
// key parameters in two grids. The statement text and the parameter values can be edited;
// on closing, changed values are written back into the parameters and the edited text is
// what runs. Values that are secrets (see data/SecretValues: password parameters, the FTP
// password system string) are shown masked and are never written back.

#include <QDialog>
#include <set>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vendaria {

class TSimpleParam;
class TSimpleParams;

class TSqlDebugWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kMasked = "********";

    TSqlDebugWindow(const std::string& sql, TSimpleParams* values, TSimpleParams* keys,
                    QWidget* parent = nullptr);

    // True when a parameter's name marks its value as a secret.
    static bool IsSecretName(const std::string& name);

    // The statement to run (the possibly edited text).
    std::string Statement() const;
    QPlainTextEdit* SqlEdit() const { return m_sql; }
    QTableWidget* ValueGrid() const { return m_valueGrid; }
    QTableWidget* KeyGrid() const { return m_keyGrid; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* ExitButton() const { return m_exit; }

    // Writes changed values back into their parameters (done when the window closes).
    void ApplyChanges();

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        TSimpleParam* param;
        QTableWidget* grid;
        int row;
        bool editable;
        QVariant initial;
    };
    QTableWidget* makeGrid(TSimpleParams* params);
    void addRow(QTableWidget* grid, TSimpleParam* param);
    bool closingKey(QKeyEvent* event);

    QPlainTextEdit* m_sql;
    QTableWidget* m_valueGrid = nullptr;
    QTableWidget* m_keyGrid = nullptr;
    QPushButton* m_close;
    QPushButton* m_exit;
    std::vector<Row> m_rows;
    std::set<const TSimpleParam*> m_secret;
    bool m_applied = false;
};

} // namespace vendaria
