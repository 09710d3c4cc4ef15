#pragma once
// The password change dialog of the login libraries: the old password, the new one and its
// repetition; the caller's function checks the old one and stores the new one.

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace vendaria {

class TPasswordChangeDialog : public QDialog {
public:
    // Returns false when the old password is wrong; throws ELogin when the new one is not
    // acceptable or cannot be stored.
    using TChanger = std::function<bool(const std::string& oldPassword, const std::string& newPassword)>;

    TPasswordChangeDialog(const std::string& login, TChanger changer, QWidget* parent = nullptr);

private:
    void tryChange();
    void refuse(const QString& message);

    TChanger m_changer;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    QLabel* m_message;
};

} // namespace vendaria
