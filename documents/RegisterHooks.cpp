/*
 * Holds the one hook set, created on first call and shared by reference.
 */
#include "documents/RegisterHooks.h"

namespace vendaria {

TRegisterHooks& RegisterHooks() {
    static TRegisterHooks hooks;
    return hooks;
}

} // namespace vendaria
