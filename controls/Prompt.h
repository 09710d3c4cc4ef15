#pragma once
// TPrompt: the one way every question and message of the program reaches the user. Windows
// call Prompt(); the program runs with TDialogPrompt (the real dialogs) and tests install a
// TScriptedPrompt with TPromptScope, so that flows run without a person.

#include "controls/MessageDialog.h"

#include <QColor>
#include <QDate>
#include <QString>

class QWidget;

namespace vendaria {

class TPrompt {
public:
    virtual ~TPrompt() = default;

    // The program's dialogs with their Bulgarian texts.
    virtual int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic = 0) = 0;
    virtual bool InputBox(const QString& caption, const QString& prompt, QString& text,
                          int maxLength = 0) = 0;
    virtual bool PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                           QDate& first, QDate& second) = 0;

    // The platform's standard dialogs, with the platform's own captions and button texts.
    virtual void ShowMessage(const QString& text) = 0;
    virtual int PlatformMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& text) = 0;

    // A problem with one field, shown at the field; returns at once.
    virtual void FieldWarning(QWidget* control, const QString& text, const QColor& colour = QColor(255, 0, 0),
                              int count = 3) = 0;

    // Shorthands.
    void Warning(const QString& text) { Message(text, mtWarning, mbOK); }
    void Error(const QString& text) { Message(text, mtError, mbOK); }
    void Information(const QString& text) { Message(text, mtInformation, mbOK); }
    bool Confirm(const QString& text) { return Message(text, mtConfirmation, mbYesNo) == mrYes; }
    // The platform's input box: the edited text, or the default text when cancelled.
    QString PlatformInputBox(const QString& caption, const QString& prompt, const QString& defaultText);
};

// Shows the real dialogs.
class TDialogPrompt : public TPrompt {
public:
    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic = 0) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& text, int maxLength = 0) override;
    bool PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                   QDate& first, QDate& second) override;
    void ShowMessage(const QString& text) override;
    int PlatformMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& text) override;
    void FieldWarning(QWidget* control, const QString& text, const QColor& colour = QColor(255, 0, 0),
                      int count = 3) override;
};

// The prompt in use (a TDialogPrompt unless another is installed).
TPrompt& Prompt();

// Installs a prompt for its lifetime and puts the previous one back afterwards.
class TPromptScope {
public:
    explicit TPromptScope(TPrompt& prompt);
    ~TPromptScope();
    TPromptScope(const TPromptScope&) = delete;
    TPromptScope& operator=(const TPromptScope&) = delete;

private:
    TPrompt* m_previous;
};

} // namespace vendaria
