/*
 * Plays the user for flows run without dialogs. Requests are logged in m_calls, and those that
 * need a reply then take the front of the m_answers queue, so answers must be queued in the order
 * the flow asks. When the front is missing or of another kind, m_unanswered goes up and the
 * request behaves as if cancelled. ShowMessage and FieldWarning are just logged.
 */
#include "controls/ScriptedPrompt.h"

namespace vendaria {

void TScriptedPrompt::AnswerMessage(int result) {
    m_answers.push_back({AnswerKind::Message, result, false, {}, {}, {}});
}

void TScriptedPrompt::AnswerInput(bool ok, const QString& text) {
    m_answers.push_back({AnswerKind::Input, 0, ok, text, {}, {}});
}

void TScriptedPrompt::AnswerPeriod(bool ok, const QDate& first, const QDate& second) {
    m_answers.push_back({AnswerKind::Period, 0, ok, {}, first, second});
}

void TScriptedPrompt::Clear() {
    m_calls.clear();
    m_answers.clear();
    m_unanswered = 0;
}

// An answer of the wrong kind stays at the front and blocks those behind it until a request of its
// kind arrives. The answer is copied to m_taken because pop_front destroys the original; the
// returned pointer holds until the next successful take.
const TScriptedPrompt::Answer* TScriptedPrompt::take(AnswerKind kind) {
    if (m_answers.empty() || m_answers.front().kind != kind) {
        ++m_unanswered;
        return nullptr;
    }
    m_taken = m_answers.front();
    m_answers.pop_front();
    return &m_taken;
}

// Without an answer, mbYesNo gives mrNo and a set of abort and retry gives mrCancel, the same as
// closing the real dialog.
int TScriptedPrompt::messageAnswer(TMsgDlgButtons buttons) {
    if (const Answer* a = take(AnswerKind::Message))
        return a->result;
    TMsgDlgBtn escape = EscapeButton(buttons);
    return escape ? ButtonResult(escape) : int(mrCancel);
}

// The caller's text is left alone on a cancel or a missing answer, as with the real input query.
bool TScriptedPrompt::inputAnswer(QString& text) {
    const Answer* a = take(AnswerKind::Input);
    if (!a || !a->ok)
        return false;
    text = a->text;
    return true;
}

int TScriptedPrompt::Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    m_calls.push_back({Kind::Message, DialogCaption(type), text, type, buttons, nullptr});
    return messageAnswer(buttons);
}

// The length limit is neither logged nor applied to the scripted text.
bool TScriptedPrompt::InputBox(const QString& caption, const QString& prompt, QString& text, int) {
    m_calls.push_back({Kind::InputBox, caption, prompt, mtCustom, 0, nullptr});
    return inputAnswer(text);
}

bool TScriptedPrompt::PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                                QDate& first, QDate& second) {
    // Both labels share the one text field of the log entry, separated by a line break.
    m_calls.push_back(
        {Kind::PeriodBox, caption, firstLabel + QLatin1Char('\n') + secondLabel, mtCustom, 0, nullptr});
    const Answer* a = take(AnswerKind::Period);
    if (!a || !a->ok)
        return false;
    first = a->first;
    second = a->second;
    return true;
}

void TScriptedPrompt::ShowMessage(const QString& text) {
    m_calls.push_back({Kind::ShowMessage, {}, text, mtCustom, mbOK, nullptr});
}

int TScriptedPrompt::PlatformMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    m_calls.push_back({Kind::PlatformMessage, {}, text, type, buttons, nullptr});
    return messageAnswer(buttons);
}

bool TScriptedPrompt::InputQuery(const QString& caption, const QString& prompt, QString& text) {
    m_calls.push_back({Kind::InputQuery, caption, prompt, mtCustom, 0, nullptr});
    return inputAnswer(text);
}

// Logs which control was warned about; colour and count are dropped.
void TScriptedPrompt::FieldWarning(QWidget* control, const QString& text, const QColor&, int) {
    m_calls.push_back({Kind::FieldWarning, {}, text, mtCustom, 0, control});
}

} // namespace vendaria
