#pragma once
// The input box (one text) and the period box (two dates): small fixed dialogs, centred on
// the screen, with OK as the default button and "Отмяна" on Escape.

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vendaria {

class TSLDateTimePicker;

class TInputBoxForm : public QDialog {
    Q_OBJECT
public:
    // A maximum length below 1 means 255 characters.
    TInputBoxForm(const QString& caption, const QString& prompt, const QString& text, int maxLength,
                  QWidget* parent = nullptr);
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

class TPeriodBoxForm : public QDialog {
    Q_OBJECT
public:
    TPeriodBoxForm(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                   const QDate& first, const QDate& second, QWidget* parent = nullptr);
    TSLDateTimePicker* FirstPicker() const { return m_first; }
    TSLDateTimePicker* SecondPicker() const { return m_second; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // An empty date or one before 14 March 1905 is shown as today.
    static QDate ShownDate(const QDate& date);

private:
    TSLDateTimePicker* m_first;
    TSLDateTimePicker* m_second;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// OK writes the edited text back and returns true; otherwise the text stays unchanged.
bool InputBox(const QString& caption, const QString& prompt, QString& text, int maxLength = 0);
// OK writes both dates back and returns true.
bool PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel, QDate& first,
               QDate& second);

} // namespace vendaria
