// The campaign advisor and its message queues. Least body until the campaign turns land: the
// singleton created at start-up and deleted at global release.
#pragma once

#include "Shell/Services/Singleton.h"

class CAdvisorManager : public ISingleton<CAdvisorManager> {};
