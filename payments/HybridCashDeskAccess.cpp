// The link's questions to the login layer, answered by the login facade for the logged-in
// user. Kept in its own file so that only the program (not the link's tests) needs the facade.

#include "payments/CashDeskLink.h"
#include "shell/HybridLogin.h"

namespace vendaria {

bool THybridCashDeskAccess::MayUseApplication(const std::string& applicationCode) {
    return HybridLogin::MayUseApplication(applicationCode, LoginInfo());
}

bool THybridCashDeskAccess::ApplicationDatabase(const std::string& applicationCode, TRDatabase& database) {
    return HybridLogin::ApplicationDatabase(applicationCode, LoginInfo(), false, database);
}

} // namespace vendaria
