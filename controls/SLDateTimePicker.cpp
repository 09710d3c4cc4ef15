/*
 * A date editor that puts its own typing mode in front of QDateEdit's key handling. keyPressEvent
 * enters the mode through startTyping, gathers characters in m_typed and lets showTyped display
 * them between m_prefix and m_suffix. finishTyping parses the joined text with ParseTyped and
 * either sets the date or puts m_before back with a warning. The mode ends when the date or part
 * is filled, on Escape, on another key or when the focus leaves. m_quiet mutes Changed while code
 * sets a date or bound.
 */
#include "controls/SLDateTimePicker.h"

#include "controls/Prompt.h"
#include "controls/QtLanguage.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace vendaria {

namespace {

// Keys such as the arrows or Shift carry no text and fail the size test, so indexing is never
// reached for them.
bool isDateCharacter(const QString& text) {
    return text.size() == 1 && (text[0].isDigit() || text[0] == u'.' || text[0] == u'/' || text[0] == u'-');
}

// Whether the typed text already holds a whole date (a four-digit year, or eight digits).
bool complete(const QString& text) {
    // Two-digit years are left out on purpose: "1.1.20" may be the start of "1.1.2031". Such a
    // text is taken when another key or a loss of focus ends the typing.
    static const QRegularExpression separated(QStringLiteral("^\\d{1,2}[./-]\\d{1,2}[./-]\\d{4}$"));
    static const QRegularExpression together(QStringLiteral("^\\d{8}$"));
    return separated.match(text).hasMatch() || together.match(text).hasMatch();
}

} // namespace

QDate TSLDateTimePicker::ParseTyped(const QString& text) {
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2}|\\d{4})$"));
    // "010131" splits into 01, 01 and 31, which becomes 2031 below. A three-digit year fits
    // neither pattern.
    static const QRegularExpression together(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch m = separated.match(trimmed);
    if (!m.hasMatch())
        m = together.match(trimmed);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += 2000;
    // The patterns check only the shape; "31.02.2031" passes them and yields an invalid QDate
    // here.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

TSLDateTimePicker::TSLDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setFrame(true);
    setDate(QDate::currentDate());
    // dateChanged also fires for changes made by code, so the flag decides what counts as the
    // user's.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_quiet)
            emit Changed(d);
    });
    // Qt supplies a calendar only while the pop-up is enabled, so setCalendarPopup has to come
    // first.
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setLocale(CalendarLocale());
        // The calendar lives in a pop-up window; its hiding is the close-up.
        calendar->installEventFilter(this);
    }
}

bool TSLDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Hide)
        emit CloseUp();
    return QDateEdit::eventFilter(watched, event);
}

// dateChanged is emitted inside setDate, so the flag needs to be up just for that call.
void TSLDateTimePicker::SetDate(const QDate& d) {
    m_quiet = true;
    setDate(d);
    m_quiet = false;
}

// Raising the minimum above the held date moves the date up to it; this is muted as well.
// SetMaxDate does the same downwards.
void TSLDateTimePicker::SetMinDate(const QDate& d) {
    m_quiet = true;
    setMinimumDate(d);
    m_quiet = false;
}

void TSLDateTimePicker::SetMaxDate(const QDate& d) {
    m_quiet = true;
    setMaximumDate(d);
    m_quiet = false;
}

} // namespace vendaria

namespace vendaria {

void TSLDateTimePicker::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // With Ctrl or Alt held the key is a shortcut, not part of a date.
    const bool dateCharacter =
        isDateCharacter(typed) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QLineEdit* edit = lineEdit();
    if (dateCharacter && !m_typing && !edit->text().isEmpty()) {
        const QString text = edit->text();
        if (edit->selectedText() == text) { // the whole date typed anew
            // Ten places hold the longest form, "01.01.2031".
            startTyping({}, {}, 10);
        } else if (!edit->hasSelectedText() && typed[0].isDigit() && text.size() == 10) {
            // A digit goes into the part under the cursor (dd.MM.yyyy), replacing it.
            const int at = edit->cursorPosition();
            // With "15.03.2031", a cursor at 1 keeps ".03.2031" and opens two places for the day.
            // At 4 it keeps "15." and ".2031" for the month, and from 6 on it keeps "15.03." and
            // opens four places for the year.
            if (at <= 2)
                startTyping({}, text.mid(2), 2);
            else if (at <= 5)
                startTyping(text.left(3), text.mid(5), 2);
            else
                startTyping(text.left(6), {}, 4);
        }
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            showTyped();
            event->accept();
            return;
        case Qt::Key_Escape:
            m_typing = false;
            // Muted, because going back to the date before typing is no change by the user.
            SetDate(m_before);
            edit->setText(textFromDateTime(dateTime()));
            edit->selectAll();
            event->accept();
            return;
        default:
            if (dateCharacter) {
                // Characters beyond the room are dropped, yet the event is still accepted so that
                // QDateEdit does not insert them.
                if (m_typed.size() < m_room)
                    m_typed += typed;
                showTyped();
                const bool whole = m_prefix.isEmpty() && m_suffix.isEmpty();
                // A date typed anew ends when its shape is complete, a single part when its places
                // are full.
                if (whole ? complete(m_typed) : m_typed.size() == m_room) {
                    // A part filled: on to the next part, as a clerk expects.
                    const int next = static_cast<int>(m_prefix.size() + m_typed.size()) + 1;
                    finishTyping();
                    if (!whole && !m_suffix.isEmpty())
                        lineEdit()->setCursorPosition(next);
                }
                event->accept();
                return;
            }
            finishTyping(); // any other key ends the typing, then does its own work
        }
    }
    QDateEdit::keyPressEvent(event);
}

void TSLDateTimePicker::startTyping(const QString& prefix, const QString& suffix, int room) {
    m_typing = true;
    m_typed.clear();
    m_prefix = prefix;
    m_suffix = suffix;
    m_room = room;
    // Kept before any typed text reaches the line edit, so Escape or a refusal can return to it.
    m_before = date();
}

// Finishes first, so that the base class handles the loss of focus with the date settled.
void TSLDateTimePicker::focusOutEvent(QFocusEvent* event) {
    if (m_typing)
        finishTyping();
    QDateEdit::focusOutEvent(event);
}

void TSLDateTimePicker::showTyped() {
    lineEdit()->setText(m_prefix + m_typed + m_suffix);
    // setText leaves the cursor at the end of the line, behind the suffix; the next character
    // belongs before it.
    lineEdit()->setCursorPosition(static_cast<int>(m_prefix.size() + m_typed.size()));
}

void TSLDateTimePicker::finishTyping() {
    // Cleared first, so a focus change caused by the warning or a Changed listener does not finish
    // the typing twice.
    m_typing = false;
    const QString text = m_prefix + m_typed + m_suffix;
    const QDate typed = ParseTyped(text);
    if (!typed.isValid() || typed < minimumDate() || typed > maximumDate()) {
        // The old date and its text are back in the field before the warning appears.
        SetDate(m_before);
        lineEdit()->setText(textFromDateTime(dateTime()));
        if (m_typed.isEmpty())
            return; // typed and taken back: nothing to say
        const QString problem =
            typed.isValid()
                ? QStringLiteral("Датата трябва да е между %1 и %2!")
                      .arg(minimumDate().toString(QStringLiteral("dd.MM.yyyy")),
                           maximumDate().toString(QStringLiteral("dd.MM.yyyy")))
                : QStringLiteral("„%1“ не е дата! Въведете датата във вида дд.мм.гггг.").arg(text);
        Prompt().FieldWarning(this, problem, QColor(255, 0, 0), 3);
        return;
    }
    // Uses setDate and not SetDate, so m_quiet stays down and Changed can fire.
    setDate(typed); // the user's change: passed on
    lineEdit()->setText(textFromDateTime(dateTime()));
    lineEdit()->setCursorPosition(static_cast<int>(lineEdit()->text().size()));
}

} // namespace vendaria
