/*
 * Builds a modal message box whose geometry is computed by hand from font metrics instead of by a
 * Qt layout. MessageDlg creates a TMessageForm on the stack and runs exec(); a pressed button ends
 * it through done() with the value ButtonResult gives. One bit mask of buttons drives the row's
 * layout, the default button and what Escape or closing the window returns. The help handler is
 * shared by all forms and must be set through SetHelpHandler before the help button does anything.
 */
#include "controls/MessageDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace vendaria {

namespace {
// The constructor walks this list twice, once to count and once to place the buttons, so width and
// positions agree. A flag left out here would get no button.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// A function-local static is created on first use, so start-up order does not matter. It is empty
// until a handler is set, hence the test before the call.
std::function<void(int)>& helpHandler() {
    static std::function<void(int)> handler;
    return handler;
}

QStyle::StandardPixmap iconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    return QStyle::SP_CustomBase;
}

// Falls back from the widget's screen to the primary one, and to a 1024x768 rectangle when there
// is no screen at all, so the layout never divides up an empty area.
QRect availableScreen(const QWidget* w) {
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

QString DialogCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStringLiteral("Предупреждение");
    case mtError:
        return QStringLiteral("Грешка");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Потвърждение");
    case mtCustom:
        break;
    }
    return QApplication::applicationDisplayName();
}

// The letter after "&" is the Alt shortcut. A value that is not exactly one flag, such as mbYesNo,
// gives an empty caption.
QString ButtonCaption(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return QStringLiteral("&Да");
    case mbNo:
        return QStringLiteral("&Не");
    case mbOK:
        return QStringLiteral("&ОК");
    case mbCancel:
        return QStringLiteral("О&ткажи");
    case mbAbort:
        return QStringLiteral("&Стоп");
    case mbRetry:
        return QStringLiteral("&Повтори");
    case mbIgnore:
        return QStringLiteral("П&ропусни");
    case mbAll:
        return QStringLiteral("&Всички");
    case mbNoToAll:
        return QStringLiteral("Не за всички");
    case mbYesToAll:
        return QStringLiteral("Да за всички");
    case mbHelp:
        return QStringLiteral("Помощ");
    }
    return {};
}

int ButtonResult(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        break;
    }
    return mrNone;
}

// The order of the list is the priority: mbYesNoCancel has no OK, so it gives mbYes. A result of 0
// matches no button, and Button(0) then returns null.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons) {
    for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
        if (buttons & b)
            return b;
    return TMsgDlgBtn(0);
}

// For mbYesNo this is mbNo; for a lone mbOK it is mbOK, so Escape on a plain notice returns mrOk.
TMsgDlgBtn EscapeButton(TMsgDlgButtons buttons) {
    for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (buttons & b)
            return b;
    return TMsgDlgBtn(0);
}

DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Letters 364 pixels wide give an average of 7, and x(50) is then 50 * 7 / 4 = 87. The lower
    // bound of 1 keeps the averages from becoming zero with a tiny font.
    m_avgWidth = std::max(1, fm.horizontalAdvance(letters) / 52);
    m_height = std::max(1, fm.height());
}

void TMessageForm::SetHelpHandler(std::function<void(int)> handler) {
    helpHandler() = std::move(handler);
}

TMessageForm::TMessageForm(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic,
                           QWidget* parent)
    : QDialog(parent), m_set(buttons), m_helpTopic(helpTopic) {
    setWindowTitle(DialogCaption(type));
    // Must come before the units and the text are measured, as both read font().
    setFont(QApplication::font("QMessageBox"));
    const DialogUnits du(font());
    const int hMargin = du.x(8);
    const int vMargin = du.y(8);
    const int hSpacing = du.x(10);
    const int vSpacing = du.y(10);
    const int buttonWidth = du.x(50);
    const int buttonHeight = du.y(14);
    const int buttonSpacing = du.x(4);

    // Text wrapped to at most half the screen's width.
    const QRect screen = availableScreen(parent);
    QFontMetrics fm(font());
    // The height of 10000 only leaves room to wrap; the returned rectangle has the real size. A
    // screen 1920 wide wraps at 960, and the wrap width never drops below 100.
    QRect textRect = fm.boundingRect(QRect(0, 0, std::max(100, screen.width() / 2), 10000),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    int iconWidth = 0;
    int iconHeight = 0;
    if (type != mtCustom) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(style()->standardIcon(iconOf(type), nullptr, this).pixmap(32, 32));
        icon->setGeometry(hMargin, vMargin, 32, 32);
        iconWidth = 32 + hSpacing;
        iconHeight = 32;
    }
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("message"));
    // Plain text shows markup characters literally and matches the string measured above.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    // The 2 extra pixels of width are counted again in contentWidth, so the two must change
    // together.
    label->setGeometry(hMargin + iconWidth, vMargin, textRect.width() + 2, textRect.height());

    // Buttons, laid out in their fixed order, centred under the text.
    int count = 0;
    for (TMsgDlgBtn b : kButtonOrder)
        if (buttons & b)
            ++count;
    // Three buttons of 87 with gaps of 7 take 3 * 87 + 2 * 7 = 275. The max keeps the gaps from
    // going negative for an empty set.
    const int groupWidth = count * buttonWidth + std::max(0, count - 1) * buttonSpacing;
    const int contentWidth = std::max(iconWidth + textRect.width() + 2, groupWidth);
    const int clientWidth = contentWidth + 2 * hMargin;
    // The taller of icon and text sets the row's top, so a one-line text does not pull the buttons
    // over the icon.
    const int buttonTop = vMargin + std::max(iconHeight, textRect.height()) + vSpacing;
    int left = (clientWidth - groupWidth) / 2;
    const TMsgDlgBtn defaultButton = DefaultButton(buttons);
    for (TMsgDlgBtn b : kButtonOrder) {
        if (!(buttons & b))
            continue;
        auto* button = new QPushButton(ButtonCaption(b), this);
        button->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
        // Push buttons in a QDialog are auto-default unless told otherwise, and the default would
        // then follow the focus away from the chosen button.
        button->setAutoDefault(false);
        button->setDefault(b == defaultButton);
        // The form owns the button as its parent; the map only finds it again, as Button() does
        // below for the focus.
        m_buttons.insert(b, button);
        left += buttonWidth + buttonSpacing;
        if (b == mbHelp) {
            // Calls no done(), so the dialog stays open. The handler is looked up at the click, so
            // one set after the dialog was built still counts.
            connect(button, &QPushButton::clicked, this, [this] {
                if (helpHandler())
                    helpHandler()(m_helpTopic);
            });
        } else {
            // Captured by value because the connection outlives this pass of the loop; done()
            // makes it the return value of exec().
            const int result = ButtonResult(b);
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
    }
    // Null when the set has none of OK, yes and retry; the focus is then left to Qt.
    if (QPushButton* d = Button(defaultButton))
        d->setFocus();
    setFixedSize(clientWidth, buttonTop + buttonHeight + vMargin);
    // Needs the size fixed just above, since rect() is read to find the dialog's middle.
    move(screen.center() - rect().center());
}

// Catches plain Escape before QDialog turns it into reject(). For abort, retry and ignore the key
// is swallowed, whereas closing the window still ends the dialog with mrCancel. Other keys, Enter
// among them, go on to QDialog.
void TMessageForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (TMsgDlgBtn b = EscapeButton(m_set))
            done(ButtonResult(b));
        return; // without a cancel button Escape does nothing
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own reject() would end with 0, which is mrNone here. A set without an escape button
// gives mrCancel although no such button was shown.
void TMessageForm::reject() {
    TMsgDlgBtn b = EscapeButton(m_set);
    done(b ? ButtonResult(b) : int(mrCancel));
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic) {
    // With no active window the parent is null and the form is centred on the primary screen.
    TMessageForm form(text, type, buttons, helpTopic, QApplication::activeWindow());
    return form.exec();
}

} // namespace vendaria
