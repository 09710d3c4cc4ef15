#pragma once
// TfrmeCar ("Информация за превозно средство"): one vehicle — make, model, registration number,
// town, year, owner and comment — in the taxi permit frame and in the vehicles register. It
// offers the stored vehicles with a similar number before a new one is written, and opens the
// register to pick another vehicle.

#include <QGroupBox>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vendaria {

class TComboBoxNew;
class TfrmeDealerQuick;
struct TCarWrite;

class TfrmeCar : public QGroupBox {
    Q_OBJECT
public:
    explicit TfrmeCar(QWidget* parent = nullptr);

    // Empties the frame for a new vehicle (the default town, this year, no owner).
    void Reset();
    // Shows the stored vehicle; raises "Error ReadData object not found <key>".
    void Load(int key);
    // The registration number must not be empty; false after the field warning.
    bool Validate();
    // Offers the stored vehicles whose number starts like this one ("Подобни превозни
    // средства") unless it is the number last loaded or saved; true when one was chosen and
    // loaded, false for "Като нов" or when there are none.
    bool FindSimilar(const QString& number);
    // Validates, offers the similar vehicles and writes the vehicle in one unit of work
    // (joining an enclosing one); the key, 0 when the validation refused.
    int Save();
    // Writes the vehicle as the frame holds it, without asking anything (inside the taxi
    // permit's save, after its checks); the vehicle's key.
    int Write();
    int GetID() const { return m_id; }
    // Whether the next save writes a new vehicle.
    bool IsNew() const { return m_isNew; }
    int OwnerID() const;
    // The owner chooser's pop-up delay in ms (the program's setting), from the next reset on.
    void SetPopUpDelay(int ms) { m_popUpDelay = ms; }

    // "Към превозни средства": the register as a chooser on the current vehicle; the chosen
    // one replaces the frame's after the question when it is another vehicle.
    void ChooseFromRegister();
    // "Зареди по рег. ном.".
    void LoadByNumber();

    TComboBoxNew *cbMark, *cbModel, *cbCity;
    QLineEdit *edRegNum, *edComment;
    QSpinBox* seYear;
    TfrmeDealerQuick* frmeDealerQuick1;
    QPushButton *btnCarClear, *btnCarLoad, *btnCarReg;

private:
    void markChanged();
    TCarWrite pending() const;

    int m_id = 0;
    bool m_isNew = true;
    int m_mark = -1; // the make the models are filtered by
    int m_popUpDelay = 0;
    QString m_regNum; // as last loaded or saved
};

} // namespace vendaria
