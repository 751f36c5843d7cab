/*
 * Connects the forest code to a Direct3D effect and to its error output. Find resolves a parameter
 * name to a handle, and the setters pass values through that handle. Every setter tests the handle
 * before touching the effect, and a failed call ends in one shared warning that names the setter
 * and the parameter's label. Nothing is thrown or returned from a setter, so the warning is the
 * only sign of failure.
 */
#include "Engine/Terrain/SpeedTreeFx.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Services/Log.h"

namespace {

// A plain pointer with no reference count taken here, so whoever sets it must keep the device
// alive while it is in use.
IDirect3DDevice9* g_device = nullptr;

// Formats in two passes, first measuring and then writing. The measuring pass uses a copy because
// vsnprintf consumes its argument list. The text "abc" measures 3, needs a buffer of 4 for the
// terminator and returns 3 characters. Empty output and a formatting error both return an empty
// string.
std::string Format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<std::size_t>(n));
}

}  // namespace

void SpeedTreeErrorBox(const char* title, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", title, text.c_str());
    // The finished text goes through "%s", so a percent sign inside it is not read as a format
    // again.
    ZR_LOG(LOG_LEVEL_ERROR, title, "%s", text.c_str());
}

void SpeedTreeSetDevice(IDirect3DDevice9* device) { g_device = device; }
IDirect3DDevice9* SpeedTreeGetDevice() { return g_device; }

// Replaces any earlier binding, even when the lookup fails. A null effect always leaves a null
// handle, so a non-null handle implies a non-null effect, and the setters rely on that. The label
// is built before the lookup because the warning prints it.
bool CSpeedTreeFxParam::Find(ID3DXEffect* effect, const std::string& fileName, const char* name) {
    m_effect = effect;
    m_label = fileName + "::" + name;
    m_handle = effect ? effect->GetParameterByName(nullptr, name) : nullptr;
    if (!m_handle) SpeedTreeWarning("Failed to find FX constant [%s]\n", m_label.c_str());
    return m_handle != nullptr;
}

void CSpeedTreeFxParam::Clear() {
    m_effect = nullptr;
    m_handle = nullptr;
    m_label = "Uninitialized";
}

void CSpeedTreeFxParam::Fail(const char* setter) const {
    SpeedTreeWarning("%s() failure for [%s]", setter, m_label.c_str());
}

void CSpeedTreeFxParam::Set1f(float x) const {
    if (!m_handle || FAILED(m_effect->SetFloat(m_handle, x))) Fail("Set1f");
}

void CSpeedTreeFxParam::Set2f(float x, float y) const {
    // SetVector reads four floats, so the unused ones are filled with zero.
    const float v[4] = {x, y, 0.0f, 0.0f};
    if (!m_handle || FAILED(m_effect->SetVector(m_handle, v))) Fail("Set2f");
}

void CSpeedTreeFxParam::Set3f(float x, float y, float z) const {
    const float v[4] = {x, y, z, 0.0f};
    if (!m_handle || FAILED(m_effect->SetVector(m_handle, v))) Fail("Set3f");
}

void CSpeedTreeFxParam::Set3fv(const float* p) const {
    // The null tests let the array be built without reading p; the check below then reports the
    // null pointer.
    const float v[4] = {p ? p[0] : 0.0f, p ? p[1] : 0.0f, p ? p[2] : 0.0f, 0.0f};
    if (!m_handle || !p || FAILED(m_effect->SetVector(m_handle, v))) Fail("Set3fv");
}

void CSpeedTreeFxParam::Set4f(float x, float y, float z, float w) const {
    const float v[4] = {x, y, z, w};
    if (!m_handle || FAILED(m_effect->SetVector(m_handle, v))) Fail("Set4f");
}

void CSpeedTreeFxParam::Set4fv(const float* p) const {
    // The pointer is passed straight on, so it must address four readable floats.
    if (!m_handle || !p || FAILED(m_effect->SetVector(m_handle, p))) Fail("Set4fv");
}

void CSpeedTreeFxParam::SetMatrix(const float* m) const {
    if (!m_handle || !m || FAILED(m_effect->SetMatrix(m_handle, m))) Fail("SetMatrix");
}

void CSpeedTreeFxParam::SetMatrixIndex(const float* m, unsigned int index) const {
    // The element is looked up on every call, and an index outside the array yields no element and
    // ends in the warning.
    D3DXHANDLE element = m_handle ? m_effect->GetParameterElement(m_handle, index) : nullptr;
    if (!element || !m || FAILED(m_effect->SetMatrix(element, m))) Fail("SetMatrixIndex");
}

void CSpeedTreeFxParam::SetModelviewProjectionMatrix(const float* m) const {
    if (!m_handle || !m || FAILED(m_effect->SetMatrix(m_handle, m))) Fail("SetModelviewProjectionMatrix");
}

void CSpeedTreeFxParam::SetTexture(IDirect3DBaseTexture9* texture) const {
    // A null texture is passed on rather than refused, which is how a caller clears the binding.
    if (!m_handle || FAILED(m_effect->SetTexture(m_handle, texture))) Fail("SetTexture");
}

// The count is in four-float vectors, not floats, so values must hold 4 * count of them.
void CSpeedTreeFxParam::SetVectorArray(const float* values, unsigned int count) const {
    if (!m_handle || FAILED(m_effect->SetVectorArray(m_handle, values, count))) Fail("SetVectorArray");
}
