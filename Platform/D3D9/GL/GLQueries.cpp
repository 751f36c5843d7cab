// Event and occlusion queries.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Queries ------------------------------------------------------------------------------------

HRESULT Query::Issue(DWORD flags)
{
    device_->Use();
    if (type_ == D3DQUERYTYPE_OCCLUSION) {
        if (flags & D3DISSUE_BEGIN) {
            // GL allows one active GL_SAMPLES_PASSED query at a time, so a BEGIN on a running
            // query closes the old count first, and that count is dropped.
            if (running_) glEndQuery(GL_SAMPLES_PASSED);
            glBeginQuery(GL_SAMPLES_PASSED, query_);
            running_ = true;
            issued_ = false;
        }
        if ((flags & D3DISSUE_END) && running_) {
            glEndQuery(GL_SAMPLES_PASSED);
            running_ = false;
            issued_ = true;
        }
    } else if (flags & D3DISSUE_END) {
        issued_ = true;
    }
    return D3D_OK;
}

HRESULT Query::GetData(void* data, DWORD size, DWORD flags)
{
    // An occlusion query between BEGIN and END is merely not ready, while one with no finished
    // issue is a caller error.
    if (!issued_) return type_ == D3DQUERYTYPE_OCCLUSION && running_ ? S_FALSE : D3DERR_INVALIDCALL;
    device_->Use();
    DWORD value = TRUE;
    if (type_ == D3DQUERYTYPE_OCCLUSION) {
        GLuint available = 0;
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            // Without a flush the commands that end the query could sit unsent while the caller
            // polls.
            if (flags & D3DGETDATA_FLUSH) glFlush();
            return S_FALSE;
        }
        GLuint samples = 0;
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
        value = samples;
    } else {
        // An event query waits here until GL has finished all earlier commands, so it answers TRUE
        // at once and never S_FALSE.
        glFinish();
    }
    // A null data pointer or zero size only asks whether the result is ready.
    if (data && size) std::memcpy(data, &value, std::min<DWORD>(size, sizeof value));
    return S_OK;
}

HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) {
        if (query) *query = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    if (!query) return D3D_OK;  // a null out asks whether the type is supported
    Use();
    return HandOut(new Query(this, type), query);
}

}  // namespace Platform::gl
