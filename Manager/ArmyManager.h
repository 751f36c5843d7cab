// The army manager moved to MANArmyManager.h; this name stays for code written against it.
#pragma once

#include "Manager/MANArmyManager.h"
