#pragma once
// The base windows of the program. TSimpleForm: a top-level window that Escape closes (when
// the window itself has the focus), that asks its may-close flag before closing and that
// starts centred on the screen. TMorvikForm: the plain base of the splash.

#include <QDialog>

namespace vendaria {

class TMorvikForm : public QDialog {
    Q_OBJECT
public:
    explicit TMorvikForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

class TSimpleForm : public QDialog {
    Q_OBJECT
public:
    explicit TSimpleForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Answered when the window is asked to close (true after creation).
    bool MayClose() const { return m_mayClose; }
    void SetMayClose(bool mayClose) { m_mayClose = mayClose; }
    // Places the window in the centre of its screen.
    void CentreOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    bool m_mayClose = true;
};

} // namespace vendaria
