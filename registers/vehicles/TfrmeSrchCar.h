#pragma once
// TfrmeSrchCar ("Критерии за търсене на превозно средство"): make, model, town, the range of
// years, the registration number, the owner's name and number and the comment. Gives the
// vehicle's columns (with its owner and the owner's МОЛ as person blocks), the joins from a
// document's vehicle column and the conditions, each with its bound values; the vehicles
// register and the taxi criteria compose their statements from them.

#include "search/Criteria.h"

#include <QGroupBox>
#include <string>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;

namespace vendaria {

class TComboBoxNew;
class TNewB;

class TfrmeSrchCar : public QGroupBox {
    Q_OBJECT
public:
    explicit TfrmeSrchCar(QWidget* parent = nullptr);

    // Clears the criteria and refills the code lists; both years become this year.
    void Prepare();
    // The vehicle's columns with its owner ("carowner") and the owner's МОЛ ("carownermol"),
    // ending in ", \r\n".
    std::string QFields() const;
    // The vehicle, its owner blocks and code lists joined on a document's vehicle column.
    std::string QJoin(const std::string& carColumn = "taxi_car") const;
    // The owner blocks and code lists joined from CARS itself (the register's own search).
    static std::string OwnJoins();
    TCondition QWhere(TParamNamer& names) const;

    TComboBoxNew *cbSrchMark, *cbSrchModel, *cbSrchCity;
    QCheckBox *chkYearFrom, *chkYearTo;
    QSpinBox *seYearFrom, *seYearTo;
    QLineEdit *edSrchRegNum, *edSrchOwner, *edSrchOwnerEGN, *edSrchComment;
    TNewB *nbSrchRegNum, *nbSrchOwner, *nbSrchOwnerEGN, *nbSrchComment;

private:
    void markChanged();
    int m_mark = -1;
};

} // namespace vendaria
