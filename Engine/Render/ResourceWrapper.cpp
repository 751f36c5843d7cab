/*
 * Builds the one shared wrapper on first call and returns it.
 */
#include "Engine/Render/ResourceWrapper.h"

CResourceWrapper* CResourceWrapper::GetInstancePtr() {
    static CResourceWrapper wrapper;
    return &wrapper;
}
