#include "Shell/DebugKeys.h"

#include <map>

namespace {

std::map<char, DebugKeyAction>& Actions() {
    static std::map<char, DebugKeyAction> actions;
    return actions;
}

}  // namespace

void SetDebugKeyAction(char key, DebugKeyAction action) { Actions()[key] = std::move(action); }

bool RunDebugKey(char key, int applicationMode) {
    auto it = Actions().find(key);
    if (it == Actions().end() || !it->second) return false;
    it->second(applicationMode);
    return true;
}
