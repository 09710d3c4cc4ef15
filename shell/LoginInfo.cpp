#include "shell/LoginInfo.h"

namespace vendaria {

namespace {
int g_accessLevel = 9;
}

TRLoginInfo& LoginInfo() {
    static TRLoginInfo info;
    return info;
}

int AccessLevelFromUserName(const std::string& userName) {
    if (userName.size() <= 4)
        return 9;
    // For "ABCD3" index 4 holds '3', giving level 3.
    char c = userName[4];
    return c >= '0' && c <= '9' ? c - '0' : 9;
}

int AccessLevel() {
    return g_accessLevel;
}
void SetAccessLevel(int level) {
    g_accessLevel = level;
}

} // namespace vendaria
