#pragma once
// Enter in a group of fields runs the group's action (the criteria of a search: Enter in any
// of them searches). Keys a field uses itself (a button's Enter, a multi-line text's new line,
// an open drop-down's choice) stay with the field; the action gets the Enter the fields let
// through.

#include <QObject>
#include <functional>

class QWidget;

namespace vendaria {

class TEnterAction : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area; goes with it.
    TEnterAction(QWidget* area, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_action;
};

} // namespace vendaria
