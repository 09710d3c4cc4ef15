#include "controls/Cp1251Validator.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "foundation/Cp1251.h"

#include <QLineEdit>

namespace vendaria {

QString Cp1251WarningText(char32_t character) {
    const QString code =
        QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("Знакът \"%1\" (U+%2) не може да бъде записан в кодова таблица 1251!!!")
        .arg(QString::fromUcs4(&character, 1), code);
}

TCp1251Validator::TCp1251Validator(QWidget* control) : QValidator(control), m_control(control) {}

QValidator::State TCp1251Validator::validate(QString& input, int&) const {
    char32_t bad = 0;
    if (!cp1251::findUnencodable(ToUtf8(input), &bad))
        return Acceptable;
    Prompt().FieldWarning(m_control, Cp1251WarningText(bad), QColor(255, 0, 0), 3);
    return Invalid;
}

void InstallCp1251Check(QLineEdit* edit) {
    if (edit)
        edit->setValidator(new TCp1251Validator(edit));
}

bool CheckCp1251(QWidget* control, const QString& text) {
    char32_t bad = 0;
    if (!cp1251::findUnencodable(ToUtf8(text), &bad))
        return true;
    Prompt().FieldWarning(control, Cp1251WarningText(bad), QColor(255, 0, 0), 3);
    return false;
}

} // namespace vendaria
