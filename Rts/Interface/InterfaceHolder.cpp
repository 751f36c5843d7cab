#include "Rts/Interface/InterfaceHolder.h"
