#pragma once
// Refuses, where it is typed or pasted, a character that code page 1251 cannot hold and a
// control character other than tab, CR and LF (NUL included): the input is rejected (never
// silently replaced) and a field warning names the character.

#include <QValidator>

class QLineEdit;

namespace vendaria {

class TCp1251Validator : public QValidator {
    Q_OBJECT
public:
    // The control is where the field warning is shown (usually the edit itself).
    explicit TCp1251Validator(QWidget* control);
    State validate(QString& input, int& pos) const override;

private:
    QWidget* m_control;
};

// The warning text for a character without a CP1251 form.
QString Cp1251WarningText(char32_t character);
// The warning text for a control character.
QString ControlCharacterWarningText(char32_t character);
// Gives the edit field a TCp1251Validator.
void InstallCp1251Check(QLineEdit* edit);
// Checks a whole text (a memo's, say) before it is stored: false and a field warning on the
// control when it has a character without a CP1251 form or a control character.
bool CheckCp1251(QWidget* control, const QString& text);

} // namespace vendaria
