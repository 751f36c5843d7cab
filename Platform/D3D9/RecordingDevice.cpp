// The recording device: its life, the call log, failures, losses and resets, the frame.
// Every state is kept, every call logged, loss and reset simulated.
#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

// ---------------------------------------------------------------------------------------------

Device::Device(Direct3D* d3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
               const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, std::size_t videoMemory)
    : Unknown(nullptr, false), d3d_(d3d), adapter_(adapter), focusWindow_(focusWindow),
      behaviorFlags_(behaviorFlags), params_(params), caps_(caps), videoMemory_(videoMemory)
{
    // The device holds a reference on the Direct3D object for its whole life, and the destructor
    // gives it back as its last step.
    d3d_->AddRef();
    // The default ramp is the identity: multiplying by 257 spreads 0..255 over the full 16-bit
    // range, so 128 becomes 32896 and 255 becomes 65535.
    for (UINT i = 0; i < 256; ++i)
        gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = static_cast<WORD>(i * 257);
    // Same order as in Reset: the implicit surfaces are put in place first, and ResetStates runs
    // after them.
    BuildImplicitObjects();
    ResetStates();
}

Device::~Device()
{
    // Teardown goes from the outside in: the unfinished recording and the bindings are dropped
    // first, then the implicit surfaces, and only then are the remaining objects cut loose.
    recording_.reset();
    Unbind();
    if (autoDepth_)
        autoDepth_->BindRelease();
    if (swapChain_)
        swapChain_->BindRelease();
    // Whatever is still registered here outlives the device. Clearing the back pointer keeps such
    // an object from reaching into freed memory, and makes IdOf on another device treat it as
    // foreign.
    for (Object* o : std::vector<Object*>(objects_.begin(), objects_.end()))
        o->device = nullptr;
    objects_.clear();
    d3d_->Release();
}

// Creates the swap chain, and the depth surface if the parameters ask for one. Both pointers are
// later dropped with BindRelease, not Release, so the device's hold on them is kept apart from the
// references callers take.
void Device::BuildImplicitObjects()
{
    swapChain_ = new SwapChain(this, params_);
    swapChain_->MakeImplicit();
    if (params_.EnableAutoDepthStencil) {
        const D3DFORMAT f = params_.AutoDepthStencilFormat;
        autoDepth_ = new Surface(this, nullptr, params_.BackBufferWidth, params_.BackBufferHeight, f,
                                 D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                 f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D32F_LOCKABLE, params_.MultiSampleType);
        autoDepth_->MakeImplicit();
    }
}

void Device::Register(Object* object) { objects_.insert(object); }

void Device::Unregister(Object* object)
{
    // Gives back the bytes ChargeVideoMemory booked for this object. The std::min stops the
    // unsigned total from wrapping below zero.
    videoUsed_ -= std::min(videoUsed_, object->videoBytes);
    objects_.erase(object);
}

void Device::Log(std::string name, std::string args)
{
    if (logging_)
        calls_.push_back({std::move(name), std::move(args)});
}

// Logs a call whose arguments are mostly floats without formatting them yet. An entry with empty
// args goes into calls_ at once, so call order is kept, while the raw values are copied to
// pendingValues_ and turned into text by FormatPending.
void Device::LogFloats(const char* name, std::string head, const float* values, std::size_t count,
                       std::string tail)
{
    if (!logging_)
        return;
    calls_.push_back({name, {}});
    // Positions are stored as indices, not pointers, because both vectors may reallocate as they
    // grow. If the first pending call brings 4 values and the next 16, their starts are 0 and 4.
    // Entries of calls_ must therefore not be removed or moved while pending_ refers to them.
    pending_.push_back({calls_.size() - 1, std::move(head), pendingValues_.size(), count, std::move(tail),
                        values == nullptr});
    if (values)
        pendingValues_.insert(pendingValues_.end(), values, values + count);
}

// Fills in the text that LogFloats put off. It is const so that the log readers can call it, and
// it must run before any args text is read. Clearing both lists together keeps the stored starts
// valid for the next batch, which begins at 0 again.
void Device::FormatPending() const
{
    for (PendingFloats& p : pending_) {
        std::string& args = calls_[p.call].args;
        args = std::move(p.head);
        // A null pointer was logged with its count but brought no values, so the flag has to be
        // tested before pendingValues_ is read.
        args += p.null ? "null" : Floats(pendingValues_.data() + p.first, p.count);
        args += p.tail;
    }
    pending_.clear();
    pendingValues_.clear();
}

// Text form of an object for the log: "null" for no object, "#7" for this device's object with id
// 7, "foreign" for anything IdOf answers with 0.
std::string Device::Id(const IUnknown* object) const
{
    if (!object)
        return "null";
    const UINT id = IdOf(object);
    return id ? "#" + Num(id) : "foreign";
}

UINT Device::IdOf(const IUnknown* object) const
{
    Object* o = ObjectOf(object);
    return (o && o->device == this) ? o->id : 0;
}

// Looks for a planned failure of this method and uses it up. The oldest match wins, and *hr is
// left alone when there is none, so a caller may set its default result beforehand.
bool Device::TakeFailure(std::string_view method, HRESULT* hr)
{
    for (auto it = failures_.begin(); it != failures_.end(); ++it)
        if (it->first == method) {
            *hr = it->second;
            failures_.erase(it);
            return true;
        }
    return false;
}

// Plans failures for the next calls of a method. Plans queue up behind earlier ones: two of A
// followed by one of B fail three calls with A, A, B. A count of zero or less adds nothing.
void Device::FailNext(std::string_view method, HRESULT hr, int count)
{
    for (int i = 0; i < count; ++i)
        failures_.emplace_back(std::string(method), hr);
}

bool Device::ChargeVideoMemory(Object* object, std::size_t bytes)
{
    // The free amount is clamped at zero before the comparison. With 100 bytes in total and 90
    // used, a request for 20 is refused and nothing is booked.
    if (bytes > videoMemory_ - std::min(videoMemory_, videoUsed_))
        return false;
    videoUsed_ += bytes;
    // Unregister returns just this amount, so an object should be charged once; a second charge
    // would overwrite the first figure while both stay in videoUsed_.
    object->videoBytes = bytes;
    return true;
}

std::vector<std::string> Device::CallLines() const
{
    FormatPending();
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls_)
        lines.push_back(c.Text());
    return lines;
}

std::vector<std::string> Device::CallLines(std::string_view name) const
{
    FormatPending();
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls_)
        if (c.name == name)
            lines.push_back(c.Text());
    return lines;
}

// Compares names only, so the pending float arguments need not be formatted first.
std::size_t Device::CountCalls(std::string_view name) const
{
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

// Starts a simulated loss. With 0 the device can be reset at once; with a positive count
// TestCooperativeLevel has to be polled that many times first; with a negative count it stays lost
// until AllowReset is called.
void Device::LoseDevice(int lostPolls)
{
    lostPolls_ = lostPolls;
    loss_ = lostPolls == 0 ? Loss::NotReset : Loss::Lost;
}

void Device::AllowReset()
{
    // A device that was never lost stays in its normal state.
    if (loss_ != Loss::None)
        loss_ = Loss::NotReset;
}

// Describes the objects that make Reset fail. Children, implicit objects and objects without
// public references are passed over, so things held only by the device do not stand in the way.
std::vector<std::string> Device::ResetBlockers() const
{
    std::vector<std::string> list;
    for (const Object* o : objects_)
        if (!o->IsChild() && !o->implicit && o->PublicRefs() > 0 && o->BlocksReset())
            list.push_back(o->Describe());
    // Sorting makes the result independent of the order in which objects_ is walked.
    std::sort(list.begin(), list.end());
    return list;
}

// Public references are not looked at here, so the count can include an object that ResetBlockers
// skips.
std::size_t Device::LiveObjects() const
{
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const Object* o) { return !o->IsChild() && !o->implicit; }));
}

std::size_t Device::LiveObjects(D3DPOOL pool) const
{
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [&](const Object* o) {
        return !o->IsChild() && !o->implicit && o->Pool() == pool;
    }));
}

// ---------------------------------------------------------------------------------------------
// Device and frame

HRESULT Device::TestCooperativeLevel()
{
    Log("TestCooperativeLevel", "");
    REC_FAIL("TestCooperativeLevel");
    switch (loss_) {
    case Loss::None: return D3D_OK;
    case Loss::NotReset: return D3DERR_DEVICENOTRESET;
    case Loss::Lost:
        // The poll that brings the counter to zero still reports the loss. After LoseDevice(2) the
        // answers are DEVICELOST, DEVICELOST, then DEVICENOTRESET.
        if (lostPolls_ > 0 && --lostPolls_ == 0)
            loss_ = Loss::NotReset;
        return D3DERR_DEVICELOST;
    }
    return D3D_OK;
}

UINT Device::GetAvailableTextureMem()
{
    Log("GetAvailableTextureMem", "");
    const std::size_t left = videoMemory_ - std::min(videoMemory_, videoUsed_);
    // Rounds down to whole megabytes and caps the figure so that it fits a UINT. With 256 MB in
    // total and a single byte used, the answer is 255 MB.
    return static_cast<UINT>(std::min<std::size_t>(left & ~((std::size_t(1) << 20) - 1), 0xFFF00000u));
}

HRESULT Device::EvictManagedResources()
{
    // Logged only; the video memory account stays as it was.
    Log("EvictManagedResources", "");
    REC_FAIL("EvictManagedResources");
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d)
{
    Log("GetDirect3D", "");
    if (!d3d)
        return D3DERR_INVALIDCALL;
    *d3d = d3d_;
    // The caller receives its own reference and has to release it.
    d3d_->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    Log("GetDeviceCaps", "");
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    Log("GetDisplayMode", Num(swapChain));
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    if (params_.Windowed) {
        // The windowed case asks the Direct3D object, which also adds an entry to that object's
        // own log.
        d3d_->GetAdapterDisplayMode(adapter_, mode);
    } else {
        *mode = {params_.BackBufferWidth, params_.BackBufferHeight,
                 params_.FullScreen_RefreshRateInHz ? params_.FullScreen_RefreshRateInHz : 60,
                 params_.BackBufferFormat};
    }
    return D3D_OK;
}

HRESULT Device::GetSwapChain(UINT swapChain, IDirect3DSwapChain9** result)
{
    Log("GetSwapChain", Num(swapChain));
    if (swapChain != 0 || !result)
        return D3DERR_INVALIDCALL;
    *result = swapChain_;
    swapChain_->AddRef();
    return D3D_OK;
}

// Completes and checks presentation parameters for both CreateDevice and Reset. It may have
// changed p before it returns false, which is why both callers hand in a copy.
bool FillPresentParams(Direct3D& d3d, UINT adapter, HWND focusWindow, D3DPRESENT_PARAMETERS& p)
{
    if (p.Windowed) {
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            // This size is used when there is no window to measure.
            RECT client{0, 0, 640, 480};
            HWND window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow;
            if (window)
                GetClientRect(window, &client);
            // Each side is filled in on its own: a requested 800x0 in a 1024x768 client area
            // becomes 800x768. The lower bound of 1 covers a window whose client area is empty.
            if (p.BackBufferWidth == 0)
                p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
            if (p.BackBufferHeight == 0)
                p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            D3DDISPLAYMODE desktop{};
            d3d.GetAdapterDisplayMode(adapter, &desktop);
            p.BackBufferFormat = desktop.Format;
        }
    } else if (!d3d.ModeListed(adapter, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat)) {
        // Full screen gets no such help: size and format must match a listed mode exactly, so a
        // zero width fails unless the adapter lists one.
        return false;
    }
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > 3)
        return false;
    if (p.EnableAutoDepthStencil && !D3DFormatIsDepth(p.AutoDepthStencilFormat))
        return false;
    // Formats without a whole number of bytes per pixel, for which the helper returns 0, cannot
    // serve as a back buffer.
    return D3DFormatBytesPerPixel(p.BackBufferFormat) != 0;
}

bool Device::FillParams(D3DPRESENT_PARAMETERS& p) const { return FillPresentParams(*d3d_, adapter_, focusWindow_, p); }

// Everything that can refuse the reset is tested before anything is changed, so a failed call
// keeps bindings, surfaces and parameters and touches at most the loss state.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    Log("Reset", params ? Num(params->BackBufferWidth) + "," + Num(params->BackBufferHeight) + "," +
                              Num(params->BackBufferFormat) + "," + Num(params->Windowed)
                        : "null");
    REC_FAIL("Reset");
    if (!params)
        return D3DERR_INVALIDCALL;
    if (loss_ == Loss::Lost)
        return D3DERR_DEVICELOST;
    // The caller's structure is written back only on success, with the defaults filled in.
    D3DPRESENT_PARAMETERS next = *params;
    if (!ResetBlockers().empty() || !FillParams(next)) {
        // A failed reset leaves the device waiting for another.
        loss_ = Loss::NotReset;
        return D3DERR_INVALIDCALL;
    }
    recording_.reset();
    inScene_ = false;
    activeQueries.clear();
    Unbind();
    params_ = next;
    *params = next;
    // The back buffer object is resized, not replaced, so pointers to it still name the same
    // object after the reset.
    Surface* back = swapChain_->backBuffer;
    back->Resize(params_.BackBufferWidth, params_.BackBufferHeight, params_.BackBufferFormat);
    back->lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    back->multiSample = params_.MultiSampleType;
    if (params_.EnableAutoDepthStencil) {
        const D3DFORMAT f = params_.AutoDepthStencilFormat;
        if (!autoDepth_) {
            // Lockability is passed as false here because it is set from the format just below,
            // for new and existing surfaces alike.
            autoDepth_ = new Surface(this, nullptr, params_.BackBufferWidth, params_.BackBufferHeight, f,
                                     D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false, params_.MultiSampleType);
            autoDepth_->MakeImplicit();
        }
        autoDepth_->Resize(params_.BackBufferWidth, params_.BackBufferHeight, f);
        autoDepth_->lockable = f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D32F_LOCKABLE;
    } else if (autoDepth_) {
        // The member is cleared before the release, so autoDepth_ never points at a surface that
        // is going away.
        Surface* old = autoDepth_;
        autoDepth_ = nullptr;
        old->BindRelease();
    }
    ResetStates();
    loss_ = Loss::None;
    ++resets_;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND window, const void* dirty)
{
    Log("Present", RectText(sourceRect) + "," + RectText(destRect) + "," + (window ? "window" : "null") + "," +
                       (dirty ? "region" : "null"));
    REC_FAIL("Present");
    // Both loss states answer DEVICELOST here, and the poll counter does not move; only
    // TestCooperativeLevel advances it.
    if (loss_ != Loss::None)
        return D3DERR_DEVICELOST;
    ++presents_;
    // The front buffer keeps the back buffer's bytes; they are converted when read.
    const Surface* back = swapChain_->backBuffer;
    // Size, format and pitch are saved along with the bytes, because a later reset may give the
    // back buffer a different layout.
    swapChain_->frontWidth = back->width;
    swapChain_->frontHeight = back->height;
    swapChain_->frontFormat = back->format;
    swapChain_->frontPitch = back->pitch;
    swapChain_->front = back->bits;
    return D3D_OK;
}

// Recorded only: the front buffer keeps the bytes of the last Present, and the ramp is not applied.
HRESULT Device::PresentGammaChange()
{
    Log("PresentGammaChange", "");
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    Log("GetBackBuffer", Num(swapChain) + "," + Num(backBuffer) + "," + Num(type));
    REC_FAIL("GetBackBuffer");
    // Any index below BackBufferCount is accepted, but all of them lead to the one back buffer
    // surface: with a count of 3, index 2 returns the same object as index 0.
    if (swapChain != 0 || backBuffer >= params_.BackBufferCount || !surface)
        return D3DERR_INVALIDCALL;
    *surface = swapChain_->backBuffer;
    (*surface)->AddRef();
    return D3D_OK;
}

void Device::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp)
{
    Log("SetGammaRamp", Num(swapChain) + "," + Num(flags) + "," + (ramp ? "ramp" : "null"));
    // The ramp is only stored for GetGammaRamp. Other swap chains and a null ramp are logged and
    // ignored.
    if (swapChain == 0 && ramp)
        gamma_ = *ramp;
}

void Device::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp)
{
    Log("GetGammaRamp", Num(swapChain));
    if (swapChain == 0 && ramp)
        *ramp = gamma_;
}

HRESULT Device::BeginScene()
{
    Log("BeginScene", "");
    REC_FAIL("BeginScene");
    // Scenes do not nest. The draw calls depend on this flag through CheckDraw, and Reset clears
    // it.
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    Log("EndScene", "");
    REC_FAIL("EndScene");
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

}  // namespace Platform::Rec

namespace Platform {

// Gives null for a null pointer or for a device of another kind, so the result also serves as a
// test.
RecordingDevice* AsRecording(IDirect3DDevice9* device) { return dynamic_cast<RecordingDevice*>(device); }

}  // namespace Platform
