// Accumulating sub-millisecond wait: each call owes a little time, the thread sleeps once more
// than a millisecond is owed, and a longer real sleep is paid back on the following calls.
#pragma once

#include <cstdint>

class CFineWait {
public:
    void Wait(int64_t microseconds);

private:
    int64_t m_owed = 0;
    int64_t m_overshoot = 0;
};
