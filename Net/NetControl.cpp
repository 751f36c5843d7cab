#include "Net/NetControl.h"
