/*
 * Keeps one process-wide callback and asks it anew at each check, so a changed level counts at
 * once; level 6 passes a check for 7, level 9 does not.
 */
#include "controls/AccessLevel.h"

#include <utility>

namespace vendaria {

namespace {
AccessLevelSource& source() {
    static AccessLevelSource s;
    return s;
}
} // namespace

void SetAccessLevelSource(AccessLevelSource s) {
    source() = std::move(s);
}

int CurrentAccessLevel() {
    return source() ? source()() : kWeakestAccessLevel;
}

bool HasAccessLevel(int required) {
    return CurrentAccessLevel() <= required;
}

} // namespace vendaria
