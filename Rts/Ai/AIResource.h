// The lockable AI resources and their pools sit with the planners' shared pieces, where the
// campaign AI reaches them too.
#pragma once

#include "Ai/AIResource.h"
