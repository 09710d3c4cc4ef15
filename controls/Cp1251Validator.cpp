/*
 * Decides whether a text can be stored in code page 1251, both on each edit of a line edit and
 * once for a whole text. TCp1251Validator and CheckCp1251 share storedTextProblem, which returns
 * the warning to show or an empty string when nothing is wrong. The length limit is tested by the
 * validator alone.
 */
#include "controls/Cp1251Validator.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "foundation/Cp1251.h"

#include <QLineEdit>

namespace vendaria {

QString Cp1251WarningText(char32_t character) {
    // Pads to at least four digits and cuts nothing: U+41 gives "0041", U+1F600 gives "1F600".
    const QString code =
        QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("Знакът \"%1\" (U+%2) не може да бъде записан в кодова таблица 1251!!!")
        .arg(QString::fromUcs4(&character, 1), code);
}

QString ControlCharacterWarningText(char32_t character) {
    return QStringLiteral("Управляващ знак (код %1) не може да бъде въведен!!!")
        .arg(static_cast<uint>(character));
}

namespace {
// The warning for the first character of the text that cannot be stored: one without a
// CP1251 form, or a control character other than tab, CR and LF (the database refuses
// those too). Empty when the text can be stored.
QString storedTextProblem(const QString& text) {
    // Going through UCS-4 makes a surrogate pair one character, so the warning can name it whole.
    for (const char32_t c : text.toUcs4())
        if ((c < 0x20 && c != U'\t' && c != U'\r' && c != U'\n') || c == 0x7F)
            return ControlCharacterWarningText(c);
    char32_t bad = 0;
    if (cp1251::findUnencodable(ToUtf8(text), &bad))
        return Cp1251WarningText(bad);
    return {};
}
} // namespace

QString TooLongWarningText(int maxLength) {
    return QStringLiteral("Текстът е твърде дълъг: полето приема най-много %1 знака!").arg(maxLength);
}

TCp1251Validator::TCp1251Validator(QWidget* control, int maxLength)
    : QValidator(control), m_control(control), m_maxLength(maxLength) {}

QValidator::State TCp1251Validator::validate(QString& input, int&) const {
    QString problem = storedTextProblem(input);
    if (problem.isEmpty() && m_maxLength > 0 && input.size() > m_maxLength)
        problem = TooLongWarningText(m_maxLength);
    if (problem.isEmpty())
        return Acceptable;
    Prompt().FieldWarning(m_control, problem, QColor(255, 0, 0), 3);
    // Invalid, unlike Intermediate, makes the line edit drop the change and keep its previous
    // text.
    return Invalid;
}

void InstallCp1251Check(QLineEdit* edit) {
    if (!edit)
        return;
    constexpr int kNoLimit = 32767; // QLineEdit's own "no limit"
    // The limit has to be read before the next line lifts it.
    const int limit = edit->maxLength() < kNoLimit ? edit->maxLength() : 0;
    edit->setMaxLength(kNoLimit);
    if (auto* existing = qobject_cast<TCp1251Validator*>(const_cast<QValidator*>(edit->validator()))) {
        // On a repeated call the edit reports no limit, because the first call lifted it; the
        // validator then keeps the one it has.
        if (limit > 0)
            existing->SetMaxLength(limit);
        return;
    }
    edit->setValidator(new TCp1251Validator(edit, limit));
}

bool CheckCp1251(QWidget* control, const QString& text) {
    const QString problem = storedTextProblem(text);
    if (problem.isEmpty())
        return true;
    Prompt().FieldWarning(control, problem, QColor(255, 0, 0), 3);
    return false;
}

} // namespace vendaria
