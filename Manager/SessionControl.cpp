#include "Manager/SessionControl.h"

CMANSessionControl* CMANSessionControl::GetInstancePtr() {
    static CMANSessionControl instance;
    return &instance;
}
