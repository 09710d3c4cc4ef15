#pragma once
// TScriptedPrompt: a prompt for tests. It records every call and answers questions from a
// script of answers given beforehand, in order. A question with no answer left (or of another
// kind than the next answer) is answered as if the user pressed Escape and counted as
// unanswered, so a test sees it.

#include "controls/Prompt.h"

#include <deque>
#include <vector>

namespace vendaria {

class TScriptedPrompt : public TPrompt {
public:
    enum class Kind { Message, InputBox, PeriodBox, ShowMessage, PlatformMessage, InputQuery, FieldWarning };
    struct Call {
        Kind kind;
        QString caption; // dialog caption (messages: the type's caption)
        QString text;    // message text or prompt
        TMsgDlgType type = mtCustom;
        TMsgDlgButtons buttons = 0;
        QWidget* control = nullptr; // field warnings
    };

    // Answers, taken in order by the questions.
    void AnswerMessage(int result);
    void AnswerInput(bool ok, const QString& text = {});
    void AnswerPeriod(bool ok, const QDate& first = {}, const QDate& second = {});

    const std::vector<Call>& Calls() const { return m_calls; }
    const Call& Last() const { return m_calls.back(); }
    int Unanswered() const { return m_unanswered; }
    int PendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void Clear();

    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic = 0) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& text, int maxLength = 0) override;
    bool PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                   QDate& first, QDate& second) override;
    void ShowMessage(const QString& text) override;
    int PlatformMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& text) override;
    void FieldWarning(QWidget* control, const QString& text, const QColor& colour = QColor(255, 0, 0),
                      int count = 3) override;

private:
    enum class AnswerKind { Message, Input, Period };
    struct Answer {
        AnswerKind kind;
        int result = 0;
        bool ok = false;
        QString text;
        QDate first, second;
    };
    const Answer* take(AnswerKind kind);
    int messageAnswer(TMsgDlgButtons buttons);
    bool inputAnswer(QString& text);

    std::vector<Call> m_calls;
    std::deque<Answer> m_answers;
    Answer m_taken;
    int m_unanswered = 0;
};

} // namespace vendaria
