#pragma once
// TSLDateTimePicker: a date editor without a time part (dd.mm.yyyy, calendar drop-down in
// Bulgarian), holding today's date when created. Setting the date or its bounds from code does
// not fire the change event; the user's changes and the calendar's close-up are passed on.
// Dates are typed as clerks type them: over the selected text a whole date ("01.01.2031",
// "1.1.2031", "01012031", "1.1.31"), taken once it is complete or the field is left; or a digit
// into the part under the cursor. A typed text that is no date (or lies outside the field's
// bounds) is refused at the field and the date stays as it was.

#include <QDateEdit>
#include <QDateTime>

namespace vendaria {

class TSLDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TSLDateTimePicker(QWidget* parent = nullptr);

    QDate Date() const { return date(); }
    void SetDate(const QDate& date);
    void SetMinDate(const QDate& date);
    void SetMaxDate(const QDate& date);
    // The date with the given time of day added.
    QDateTime DateWithTime(const QTime& time) const { return QDateTime(date(), time); }

    // The date a typed text means: day, month and year separated by ".", "/" or "-", or run
    // together as ddmmyyyy / ddmmyy; a two-digit year is in this century. Invalid otherwise.
    static QDate ParseTyped(const QString& text);

signals:
    void Changed(const QDate& date); // the user changed the date
    void CloseUp();                  // the calendar drop-down closed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Typing begins: the typed characters go between prefix and suffix, at most room of them.
    void startTyping(const QString& prefix, const QString& suffix, int room);
    void showTyped();
    // Takes the typed text as the date, or refuses it (the date before typing stays).
    void finishTyping();

    bool m_quiet = false;
    bool m_typing = false;
    QString m_typed, m_prefix, m_suffix;
    int m_room = 10;
    QDate m_before;
};

} // namespace vendaria
