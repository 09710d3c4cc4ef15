#pragma once
// Refuses, where it is typed or pasted, a character that code page 1251 cannot hold, a
// control character other than tab, CR and LF (NUL included), and a text longer than the
// field's column: the input is rejected (never silently replaced or cut) and a field warning
// names the character or the limit.

#include <QValidator>

class QLineEdit;

namespace vendaria {

class TCp1251Validator : public QValidator {
    Q_OBJECT
public:
    // The control is where the field warning is shown (usually the edit itself); maxLength 0:
    // no limit.
    explicit TCp1251Validator(QWidget* control, int maxLength = 0);
    State validate(QString& input, int& pos) const override;
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }

private:
    QWidget* m_control;
    int m_maxLength;
};

// The warning text for a character without a CP1251 form.
QString Cp1251WarningText(char32_t character);
// The warning text for a control character.
QString ControlCharacterWarningText(char32_t character);
// The warning text for a text longer than its field.
QString TooLongWarningText(int maxLength);
// Gives the edit field a TCp1251Validator; the edit's own length limit (which would cut a
// longer text silently) becomes the validator's.
void InstallCp1251Check(QLineEdit* edit);
// Checks a whole text (a memo's, say) before it is stored: false and a field warning on the
// control when it has a character without a CP1251 form or a control character.
bool CheckCp1251(QWidget* control, const QString& text);

} // namespace vendaria
