#pragma once
// RunShowingErrors: runs the action of a button or a signal; a failure is shown as an error
// and goes no further, so no exception leaves the event handler.

#include "controls/Prompt.h"

#include <QString>
#include <exception>

namespace vendaria {

template <typename Action> void RunShowingErrors(Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
    }
}

} // namespace vendaria
