#pragma once
// The start-up's and main window's way to the cash-desk link. The link itself lives in the
// payments library; the program's entry plugs its functions in here. A hook left empty means
// this build has no cash-desk link: start-up reports the stage as skipped and the menu says so.

#include <functional>

namespace vendaria {

struct TCashDeskHooks {
    std::function<void()> Connect;    // reports its own problems, never raises
    std::function<void()> Disconnect; // ignores every error
    std::function<bool()> IsOpen;
    std::function<void()> SyncPayments; // synchronises the payments made in the cash desk

    bool Available() const { return static_cast<bool>(Connect); }
};

// The program-wide hooks.
TCashDeskHooks& CashDeskHooks();

} // namespace vendaria
