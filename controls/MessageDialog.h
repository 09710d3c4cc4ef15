#pragma once
// The program's message dialog: a fixed dialog with a Bulgarian caption, the type's icon, a
// word-wrapped text and a centred row of buttons with Bulgarian captions. Sizes follow the
// dialog units of the message font; Enter presses the default button, Escape the cancel one.

#include <QDialog>
#include <QMap>
#include <functional>

class QPushButton;

namespace vendaria {

enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons, in the order they are laid out from left to right.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// What a dialog returns: the pressed button's result.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

QString DialogCaption(TMsgDlgType type); // custom: the application's title
QString ButtonCaption(TMsgDlgBtn button);
int ButtonResult(TMsgDlgBtn button); // help: mrNone (it does not close)
// OK when present, else yes, else retry; 0 when none of them.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons);
// Cancel when present, else no, else OK; 0 when none of them.
TMsgDlgBtn EscapeButton(TMsgDlgButtons buttons);

// Dialog units of a font: a horizontal unit is a quarter of the average width of the 52
// letters A-Z and a-z, a vertical unit an eighth of their height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font);
    int x(int units) const { return units * m_avgWidth / 4; }
    int y(int units) const { return units * m_height / 8; }

private:
    int m_avgWidth;
    int m_height;
};

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    TMessageForm(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic = 0,
                 QWidget* parent = nullptr);

    QPushButton* Button(TMsgDlgBtn button) const { return m_buttons.value(button, nullptr); }
    TMsgDlgButtons Buttons() const { return m_set; }

    // Shows a help topic; the help button calls it and the dialog stays open.
    static void SetHelpHandler(std::function<void(int topic)> handler);

public slots:
    void reject() override; // Escape, or the window closed: the cancel button's result

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMsgDlgButtons m_set;
    int m_helpTopic;
    QMap<TMsgDlgBtn, QPushButton*> m_buttons;
};

// Shows the message dialog modally and returns the pressed button's result.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic = 0);

} // namespace vendaria
