// Objects of the recording back end. Only the Recording*.cpp files include this.
#pragma once

#include "Platform/D3D9/Recording.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Platform::Rec {

// Implements the Direct3D 9 interfaces in ordinary memory: surfaces, textures and buffers are byte
// vectors, and calls are kept as a readable log with counters beside it. Control starts at
// Direct3D::CreateDevice. The resulting Device creates the resources, and its setters store them
// in Bound slots, which state_ mirrors for inspection. Object supplies the two reference counts
// behind each of these classes, so a resource released by the caller survives while the device
// still has it bound. A reset depends on the answers objects give through BlocksReset, and float
// arguments stay raw in the log until somebody reads it.
class Device;

// Reference counting shared by every recording object. Public references are the caller's: while
// there is one, an object that holds its device keeps a reference on it. Internal references are
// the device's bindings: they keep the object alive without showing in the caller's count.
class Object {
public:
    Object(Device* device, bool holdsDevice);
    virtual ~Object();
    Object(const Object&) = delete;
    // A copy would duplicate the reference counts and the identity of an object that other code
    // refers to by address, so copying is ruled out for the whole hierarchy.
    Object& operator=(const Object&) = delete;

    ULONG DoAddRef();
    ULONG DoRelease();
    void BindRef();
    void BindRelease();
    // Turns a new object into one the device owns: no caller reference, one binding.
    void MakeImplicit();
    // A child surface reports its container's count instead of its own. If a texture has two
    // caller references, each of its level surfaces answers 2 as well, whatever their own
    // publicRefs_ holds.
    ULONG PublicRefs() const { return container_ ? container_->PublicRefs() : publicRefs_; }
    bool IsChild() const { return container_ != nullptr; }

    UINT id = 0;
    Device* device = nullptr;
    // Implicit objects (swap chain, back buffer, automatic depth surface) never block a reset.
    bool implicit = false;

    // What Reset cares about.
    virtual bool BlocksReset() const { return false; }
    // The pool of a resource; kNoPool for objects that are no pool resource.
    static constexpr D3DPOOL kNoPool = static_cast<D3DPOOL>(0xFFFFFFFFu);
    // kNoPool has to lie outside the real pools because D3DPOOL_DEFAULT is 0. A zero default would
    // make shaders, queries and other non-resources look like default-pool resources.
    virtual D3DPOOL Pool() const { return kNoPool; }
    virtual std::string Describe() const;
    // The IUnknown part and the Object part of one instance sit at different addresses, so an
    // Object pointer cannot simply be reinterpreted as an interface pointer. This virtual call
    // does the conversion, and ObjectOf goes the other way.
    virtual const IUnknown* Face() const = 0;
    // Bytes of video memory charged to the device.
    std::size_t videoBytes = 0;

protected:
    // A surface of a texture or swap chain forwards its counts to its container.
    Object* container_ = nullptr;

private:
    // Starts at 1 for the reference handed to whoever creates the object. The two counts together
    // decide the lifetime: a bound texture that the caller has released stands at 0 public and 1
    // internal, and stays alive until it is unbound.
    ULONG publicRefs_ = 1;
    ULONG internalRefs_ = 0;
    bool holdsDevice_ = false;
};

template <class I>
class Unknown : public I, public Object {
public:
    using Object::Object;
    ULONG AddRef() override { return DoAddRef(); }
    ULONG Release() override { return DoRelease(); }
    const IUnknown* Face() const override { return this; }
};

// Binding holder: keeps an internal reference on the object it points at.
template <class I>
class Bound {
public:
    Bound() = default;
    // ptr_ is still null when Set runs, so the copy takes a binding of its own. This is what makes
    // copying a whole StateSet correct without extra code.
    Bound(const Bound& other) { Set(other.ptr_); }
    // The declared copy operations suppress the implicit moves, so moving a Bound copies it: the
    // count rises by one and falls again when the source is destroyed or reassigned.
    Bound& operator=(const Bound& other)
    {
        if (this != &other)
            Set(other.ptr_);
        return *this;
    }
    // Setting null releases the binding, and does nothing if the holder is already empty.
    ~Bound() { Set(nullptr); }
    void Set(I* p);
    I* Get() const { return ptr_; }

private:
    I* ptr_ = nullptr;
};

// Finds the counting part behind an interface pointer. Bound needs it because its slots are typed
// by interface, such as IDirect3DBaseTexture9, and those interfaces know nothing about internal
// references.
Object* ObjectOf(const IUnknown* face);

template <class I>
void Bound<I>::Set(I* p)
{
    // Rebinding the same object must leave its count alone. This test also covers null set over
    // null.
    if (p == ptr_)
        return;
    // The new object is bound before the old one is released. Take level 0 of a texture being
    // replaced by level 1 of the same texture: both forward to the texture, whose internal count
    // goes 1, 2, 1. In the opposite order it would touch 0, and the texture could be destroyed
    // while its surface is being bound.
    if (p)
        ObjectOf(p)->BindRef();
    I* old = ptr_;
    // ptr_ changes before BindRelease, since that call may destroy the old object. Code reached
    // from the destruction then finds the new pointer in this slot and not a dying one.
    ptr_ = p;
    if (old)
        ObjectOf(old)->BindRelease();
}

// ---------------------------------------------------------------------------------------------

class Surface : public Unknown<IDirect3DSurface9> {
public:
    // The container is the texture or swap chain whose counts this surface shares. With a null
    // container the surface counts for itself, as PublicRefs shows.
    Surface(Device* device, Object* container, UINT width, UINT height, D3DFORMAT format, DWORD usage,
            D3DPOOL pool, bool lockable, D3DMULTISAMPLE_TYPE multiSample);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // Locking without the log, for textures that lock their levels.
    HRESULT DoLock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags, bool checkLockable);
    HRESULT DoUnlock();
    void Resize(UINT width, UINT height, D3DFORMAT format);

    bool BlocksReset() const override;
    D3DPOOL Pool() const override { return pool_; }
    std::string Describe() const override;

    UINT width;
    UINT height;
    D3DFORMAT format;
    DWORD usage;
    // Bytes from the start of one row to the start of the next. Code that walks bits must step by
    // this value and not by width times pixel size, which need not be equal.
    UINT pitch = 0;
    std::vector<std::uint8_t> bits;
    // A flag and not a counter, so the surface can represent one outstanding lock at a time.
    bool locked = false;
    bool lockable;
    D3DMULTISAMPLE_TYPE multiSample;

    // Pixel access for clears and copies (32-bit ARGB, converted from and to the format).
    bool CanConvert() const;
    D3DCOLOR ReadPixel(UINT x, UINT y) const;
    void WritePixel(UINT x, UINT y, D3DCOLOR color);

private:
    D3DPOOL pool_;
};

class Texture : public Unknown<IDirect3DTexture9> {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Direct3D 9 requires default-pool resources to be released before a Reset, while managed and
    // system-memory ones survive it. The pool alone therefore decides the answer here.
    bool BlocksReset() const override { return pool_ == D3DPOOL_DEFAULT; }
    D3DPOOL Pool() const override { return pool_; }
    std::string Describe() const override;
    // Gives null for a level past the end, so callers must test the result. With three levels, 0
    // to 2 are valid and 3 returns null. The index is unsigned, which makes the upper bound the
    // one check needed.
    Surface* Level(UINT level) const { return level < levels_.size() ? levels_[level] : nullptr; }

private:
    // Plain pointers and not Bound holders. A level forwards its counts to this texture, so a
    // counted pointer to it would be a reference of the texture on itself and would keep it alive
    // forever.
    std::vector<Surface*> levels_;
    D3DPOOL pool_;
};

class CubeTexture : public Unknown<IDirect3DCubeTexture9> {
public:
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CubeTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return levelCount_; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    bool BlocksReset() const override { return pool_ == D3DPOOL_DEFAULT; }
    D3DPOOL Pool() const override { return pool_; }
    std::string Describe() const override;

private:
    Surface* FaceLevel(UINT face, UINT level) const;
    // Levels of one face lie next to each other. With four levels, face 2 at level 1 is entry 2 *
    // 4 + 1 = 9, and six faces make 24 entries. The pointers are uncounted for the same reason as
    // a texture's levels.
    std::vector<Surface*> faces_;  // face * levels + level
    // Stored separately because the size of faces_ is faces times levels. It is also the stride of
    // the index, so it must agree with how faces_ was filled.
    UINT levelCount_;
    D3DPOOL pool_;
};

// Storage and lock state common to vertex and index buffers. It is a plain member of both and has
// no reference count, so its lifetime is that of the COM object around it.
class Buffer {
public:
    // The byte vector is created at full length and zero-filled, so contents read before the first
    // write are defined.
    Buffer(UINT length, DWORD usage, D3DPOOL pool) : bytes(length), usage(usage), pool(pool) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    std::vector<std::uint8_t> bytes;
    DWORD usage;
    D3DPOOL pool;
    bool locked = false;
};

class VertexBuffer : public Unknown<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    bool BlocksReset() const override { return buffer.pool == D3DPOOL_DEFAULT; }
    D3DPOOL Pool() const override { return buffer.pool; }
    std::string Describe() const override;
    Buffer buffer;
    // The vertex format code given at creation. Zero is the Direct3D 9 way of saying the buffer
    // has no fixed-function format and its layout comes from a declaration.
    DWORD fvf;
};

class IndexBuffer : public Unknown<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    bool BlocksReset() const override { return buffer.pool == D3DPOOL_DEFAULT; }
    D3DPOOL Pool() const override { return buffer.pool; }
    std::string Describe() const override;
    Buffer buffer;
    // Decides how many indices the bytes hold: 600 bytes are 300 indices in D3DFMT_INDEX16 but 150
    // in D3DFMT_INDEX32.
    D3DFORMAT format;
};

class VertexDeclaration : public Unknown<IDirect3DVertexDeclaration9> {
public:
    VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    std::string Describe() const override;
    // Because the terminator is stored too, a layout of three real elements has size 4. Loops over
    // the real elements must stop one entry early.
    std::vector<D3DVERTEXELEMENT9> elements;  // with the end element
};

// Carries no bytecode: the constructor takes just the device and the class adds no fields. A
// shader here is an identity that can be bound, compared and named in the log. PixelShader follows
// the same pattern.
class VertexShader : public Unknown<IDirect3DVertexShader9> {
public:
    explicit VertexShader(Device* device);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    std::string Describe() const override;
};

class PixelShader : public Unknown<IDirect3DPixelShader9> {
public:
    explicit PixelShader(Device* device);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    std::string Describe() const override;
};

// The states a state block covers and their values.
struct StateSet {
    // In the maps of this struct the presence of a key says that the state is covered, and the
    // value is what it is set to. A render state stored as 0 is therefore different from one that
    // is absent, which the block leaves untouched.
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;    // (stage, type)
    std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;  // (sampler, type)
    std::map<DWORD, D3DMATRIX> transforms;
    // A key with an empty Bound is meaningful: the block covers that stage and its value is no
    // texture. Looking up a stage with operator[] would add such an entry by accident.
    std::map<DWORD, Bound<IDirect3DBaseTexture9>> textures;
    std::map<DWORD, std::array<float, 4>> clipPlanes;
    // Keyed by register, with the four floats of that register as the value. An upload of two
    // registers starting at 10 becomes the entries 10 and 11, so uploads that overlap merge
    // register by register.
    std::map<UINT, std::array<float, 4>> vertexConstants;
    std::map<UINT, std::array<float, 4>> pixelConstants;
    // Buffer, offset and stride travel together because SetStreamSource sets all three in one
    // call.
    struct Stream {
        Bound<IDirect3DVertexBuffer9> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };
    std::map<UINT, Stream> streams;
    // The optional members follow the rule of the maps: no value means not covered, so a zero
    // viewport, rectangle or FVF remains a recordable value.
    std::optional<D3DVIEWPORT9> viewport;
    std::optional<RECT> scissor;
    std::optional<DWORD> fvf;
    // Needed beside the pointer because null is itself a legitimate setting. False means the
    // declaration is not covered, while true with an empty Bound means it is covered and set to
    // none. The index buffer and both shaders use the same pair.
    bool hasDeclaration = false;
    Bound<IDirect3DVertexDeclaration9> declaration;
    bool hasIndices = false;
    Bound<IDirect3DIndexBuffer9> indices;
    bool hasVertexShader = false;
    Bound<IDirect3DVertexShader9> vertexShader;
    bool hasPixelShader = false;
    Bound<IDirect3DPixelShader9> pixelShader;
};

class StateBlock : public Unknown<IDirect3DStateBlock9> {
public:
    StateBlock(Device* device, StateSet states);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;
    bool BlocksReset() const override;
    std::string Describe() const override;
    // The Bound members keep captured resources alive as long as the block exists, without adding
    // to the reference counts the caller sees.
    StateSet states;
};

class Query : public Unknown<IDirect3DQuery9> {
public:
    Query(Device* device, D3DQUERYTYPE type);
    // Device::activeQueries stores plain pointers, so a query must have left that set by the time
    // it is gone. Otherwise the device would be left with a dangling entry.
    ~Query() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DQUERYTYPE GetType() override { return type_; }
    DWORD GetDataSize() override;
    HRESULT Issue(DWORD issueFlags) override;
    HRESULT GetData(void* data, DWORD size, DWORD getDataFlags) override;
    std::string Describe() const override;

    bool counting = false;
    bool ended = false;
    DWORD samples = 0;
    int pollsLeft = 0;

private:
    D3DQUERYTYPE type_;
};

class SwapChain : public Unknown<IDirect3DSwapChain9> {
public:
    SwapChain(Device* device, const D3DPRESENT_PARAMETERS& params);
    ~SwapChain() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion, DWORD flags) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;
    std::string Describe() const override;

    // Uncounted, since the surface forwards its counts to this swap chain and a counted pointer
    // would form a cycle.
    Surface* backBuffer = nullptr;
    // What the last Present showed: the back buffer's bytes at that time.
    std::vector<std::uint8_t> front;
    // The snapshot has its own size, pitch and format because the back buffer can be resized or
    // change format after the Present. Reading front with the back buffer's current pitch could
    // then run across rows or past the end. Zero sizes and D3DFMT_UNKNOWN stand for nothing shown
    // yet.
    UINT frontWidth = 0;
    UINT frontHeight = 0;
    UINT frontPitch = 0;
    D3DFORMAT frontFormat = D3DFMT_UNKNOWN;
};

class Direct3D;

// Ties the pieces together as registry of live objects, holder of the bindings, log and test
// control panel. Setters act on the live slots, or on the open StateSet while a state block is
// being recorded. Anything that changes a binding must keep state_ in step, because State() hands
// out that mirror and not the Bound slots.
class Device : public Unknown<RecordingDevice> {
public:
    Device(Direct3D* d3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
           const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, std::size_t videoMemory);
    ~Device() override;

    // Bookkeeping the objects use.
    void Register(Object* object);
    void Unregister(Object* object);
    void Log(std::string name, std::string args);
    // Logs "head[v0,v1,...]tail" but keeps the values raw until the log is read: formatting
    // every constant upload as text would cost more than the drawing it records.
    void LogFloats(const char* name, std::string head, const float* values, std::size_t count,
                   std::string tail = {});
    std::string Id(const IUnknown* object) const;
    // REC_FAIL passes an uninitialised HRESULT and returns it when this yields true, so *hr must
    // be written before returning true. The macro makes the calling method leave at once, which
    // means it belongs ahead of any side effect that an injected failure should prevent.
    bool TakeFailure(std::string_view method, HRESULT* hr);
    bool ChargeVideoMemory(Object* object, std::size_t bytes);
    // Takes the block by mutable reference because a capture overwrites the stored values.
    // Applying reads them and changes the device, hence the const reference in OnStateBlockApply.
    void OnStateBlockCapture(StateBlock& block);
    void OnStateBlockApply(const StateBlock& block);
    D3DCOLOR ClearColorOf(const Surface& surface) const;

    // IDirect3DDevice9
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetSwapChain(UINT swapChain, IDirect3DSwapChain9** result) override;
    // Direct3D 9 refuses a reset while default-pool resources are outstanding. BlocksReset lets
    // each object answer for itself, and ResetBlockers exposes the culprits as text so a test can
    // name the leaked resource.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destPoint) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    // Accepts the common base interface, so 2D and cube textures share the same slots and one
    // replaces the other.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offsetInBytes, UINT* stride) override;
    HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
    HRESULT GetStreamSourceFreq(UINT stream, UINT* setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    // The count is in registers of four floats and not in floats. A call with start 10 and count 2
    // reads eight floats and covers registers 10 and 11.
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT count) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;
    HRESULT ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height) override;
    HRESULT PresentGammaChange() override;

    // RecordingDevice
    const std::vector<RecordedCall>& Calls() const override
    {
        // Pending float calls must be turned into text before the list is handed out. The result
        // refers to the live vector, so later device calls or ClearCalls change what the caller is
        // looking at.
        FormatPending();
        return calls_;
    }
    std::vector<std::string> CallLines() const override;
    std::vector<std::string> CallLines(std::string_view name) const override;
    std::size_t CountCalls(std::string_view name) const override;
    void ClearCalls() override
    {
        // The three containers have to be emptied together. Pending entries hold indices into
        // calls_ and pendingValues_, and one left behind would later be formatted into an
        // unrelated call or read past the end.
        calls_.clear();
        pending_.clear();
        pendingValues_.clear();
    }
    void SetLogging(bool on) override { logging_ = on; }
    void LoseDevice(int lostPolls) override;
    void AllowReset() override;
    // Also true in the NotReset state: the device counts as lost until it is back at None, not
    // merely until it can be reset.
    bool IsLost() const override { return loss_ != Loss::None; }
    std::vector<std::string> ResetBlockers() const override;
    std::size_t LiveObjects() const override;
    std::size_t LiveObjects(D3DPOOL pool) const override;
    // Bindings are left out, so the number is comparable to what a caller expects from its own
    // AddRef and Release calls plus the references of objects that hold the device.
    ULONG RefCount() const override { return PublicRefs(); }
    void FailNext(std::string_view method, HRESULT hr, int count) override;
    UINT DrawCalls() const override { return drawCalls_; }
    UINT PrimitivesDrawn() const override { return primitives_; }
    UINT Presents() const override { return presents_; }
    UINT Resets() const override { return resets_; }
    const RecordedState& State() const override { return state_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const override { return params_; }
    DWORD BehaviorFlags() const override { return behaviorFlags_; }
    bool InScene() const override { return inScene_; }
    bool IsRecordingStateBlock() const override { return recording_ != nullptr; }
    UINT IdOf(const IUnknown* object) const override;
    void SetOcclusionAnswer(bool use, DWORD samples) override
    {
        // The switch is separate from the number because 0 visible samples is a valid answer and
        // could not double as a sign for off.
        useOcclusionAnswer_ = use;
        occlusionAnswer_ = samples;
    }
    void SetQueryPollsBeforeReady(int polls) override { queryPolls_ = polls; }

    std::string Describe() const override { return "Device"; }

    // Starts at 1, which keeps 0, the default of Object::id, distinct from any number handed out
    // at the start.
    UINT nextId = 1;
    std::set<Query*> activeQueries;
    int queryPolls() const { return queryPolls_; }
    bool useOcclusionAnswer() const { return useOcclusionAnswer_; }
    DWORD occlusionAnswer() const { return occlusionAnswer_; }

private:
    // Mirrors the stages of Direct3D 9 device loss. Lost means the device can be neither used nor
    // reset yet, NotReset means a Reset may now be attempted, and None is normal operation.
    enum class Loss { None, Lost, NotReset };

    void BuildImplicitObjects();
    void ResetStates();
    void Unbind();
    // The bindings and state_ are two copies of one truth. After the Bound slots change in bulk,
    // the mirror has to be brought into line or State() would report objects that are no longer
    // bound.
    void SyncStateMirror();
    bool FillParams(D3DPRESENT_PARAMETERS& params) const;
    HRESULT CheckDraw(const char* what);
    void CountDraw(UINT primitives);
    // The recording state block while BeginStateBlock is open, else null.
    StateSet* Recorder() { return recording_.get(); }
    StateSet FullSet(D3DSTATEBLOCKTYPE type);
    void Capture(StateSet& set);
    void ApplySet(const StateSet& set);

    Direct3D* d3d_;
    UINT adapter_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS params_{};
    D3DCAPS9 caps_{};
    std::size_t videoMemory_;
    std::size_t videoUsed_ = 0;

    // A logged call whose float arguments are not text yet.
    struct PendingFloats {
        // An index and not a pointer, because calls_ may reallocate as more calls are appended
        // before the text is produced.
        std::size_t call;
        std::string head;
        // Values of successive calls are packed end to end. If the first upload logs 4 floats and
        // the second 8, their entries are first 0 with count 4 and first 4 with count 8.
        std::size_t first;  // into pendingValues_
        std::size_t count;
        std::string tail;
        // Remembers that the caller passed a null pointer. Copied values cannot express that, and
        // an empty range would look the same as a valid pointer with a count of zero.
        bool null;
    };
    // Const because readers of the log are const, which is why the three log containers are
    // mutable. Reading argument text from calls_ without calling this first would miss the float
    // values.
    void FormatPending() const;

    // Plain pointers that own nothing, so an object must be unregistered before it is destroyed.
    // Members are destroyed in reverse order of declaration, which means this set outlives the
    // bindings further down and is still usable while they release their objects.
    std::set<Object*> objects_;
    mutable std::vector<RecordedCall> calls_;
    mutable std::vector<PendingFloats> pending_;
    mutable std::vector<float> pendingValues_;
    bool logging_ = true;
    // A pair has no repeat counter, so a failure requested several times takes one entry per
    // occurrence.
    std::vector<std::pair<std::string, HRESULT>> failures_;

    Loss loss_ = Loss::None;
    int lostPolls_ = 0;
    bool inScene_ = false;
    UINT drawCalls_ = 0;
    UINT primitives_ = 0;
    UINT presents_ = 0;
    UINT resets_ = 0;
    bool useOcclusionAnswer_ = false;
    DWORD occlusionAnswer_ = 0;
    int queryPolls_ = 0;

    // These two plain pointers do not release anything by themselves. The implicit objects live on
    // the internal reference given by MakeImplicit, which has to be dropped explicitly when they
    // are replaced or the device ends.
    SwapChain* swapChain_ = nullptr;
    Surface* autoDepth_ = nullptr;
    D3DGAMMARAMP gamma_{};

    // The live state: bindings hold internal references; state_ mirrors them for State().
    RecordedState state_;
    std::array<Bound<IDirect3DBaseTexture9>, D3DMAXSAMPLERS> textures_;
    // Direct3D 9 allows four simultaneous render targets. Indices from the caller must be checked
    // against the array before use, as std::array does not check operator[].
    std::array<Bound<IDirect3DSurface9>, 4> renderTargets_;
    Bound<IDirect3DSurface9> depthStencil_;
    Bound<IDirect3DVertexDeclaration9> declaration_;
    std::array<Bound<IDirect3DVertexBuffer9>, 16> streams_;
    // The Direct3D 9 default for a stream's frequency is 1, while value-initialising the array
    // would give 0. The lambda runs once per device to fill all sixteen entries with 1.
    std::array<UINT, 16> streamFreq_ = [] {
        std::array<UINT, 16> ones{};
        ones.fill(1u);
        return ones;
    }();
    Bound<IDirect3DIndexBuffer9> indices_;
    Bound<IDirect3DVertexShader9> vertexShader_;
    Bound<IDirect3DPixelShader9> pixelShader_;
    // Its being non-null is the recording state itself: Recorder and IsRecordingStateBlock both
    // look at this pointer. It must be moved out or reset when recording ends, or setters would
    // keep writing into the set.
    std::unique_ptr<StateSet> recording_;
};

// The entry object, which answers adapter and format questions from its settings and creates
// devices. It keeps a log of its own, separate from the one in Device.
class Direct3D : public Unknown<RecordingDirect3D> {
public:
    explicit Direct3D(const RecordingSettings& settings);

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

    // Returned directly, unlike the device's list: this class has no pending floats, so its
    // entries are complete as soon as they are logged.
    const std::vector<RecordedCall>& Calls() const override { return calls_; }
    std::vector<std::string> CallLines() const override;
    void ClearCalls() override { calls_.clear(); }
    // Hands out the stored adapters for modification, so a test can change them between calls.
    // Adding or removing adapters can invalidate references taken earlier.
    std::vector<RecordingAdapter>& Adapters() override { return settings_.adapters; }
    RecordingSettings& Settings() override { return settings_; }
    ULONG RefCount() const override { return PublicRefs(); }
    std::string Describe() const override { return "Direct3D"; }

    bool ModeListed(UINT adapter, UINT width, UINT height, D3DFORMAT format) const;

private:
    void Log(std::string name, std::string args);
    // Held by value, so edits made through Settings() or Adapters() do not reach the object that
    // was passed to the constructor.
    RecordingSettings settings_;
    std::vector<RecordedCall> calls_;
};

std::size_t TextureBytes(const Texture& texture);
// Fills the sizes and format a request leaves to the device; false when it cannot be honoured.
bool FillPresentParams(Direct3D& d3d, UINT adapter, HWND focusWindow, D3DPRESENT_PARAMETERS& params);

// Text of log arguments.
std::string Hex(DWORD value);
// The 64-bit parameter takes signed and unsigned 32-bit arguments without wrapping: a base vertex
// index of -1 and a UINT of 4294967295 both keep their value.
std::string Num(std::int64_t value);
std::string Flt(float value);
std::string RectText(const RECT* rect);
std::string Floats(const float* values, std::size_t count);

// What the Recording*.cpp files share.
inline Surface* SurfaceOf(IDirect3DSurface9* face) { return dynamic_cast<Surface*>(face); }
inline RECT FullRect(const Surface* s)
{
    // Right and bottom are exclusive, as is usual for RECT: a 640 by 480 surface gives 0, 0, 640,
    // 480. The surface is dereferenced without a test, so it must not be null.
    return RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
}
void FillRect(Surface* s, const RECT& r, D3DCOLOR color);

template <class T>
std::string OutId(const Device& d, T** out)
{
    // Two tests are needed because the caller may pass no output pointer at all, or the output may
    // still be null after a failed call. The order matters: *out is read after out is known to be
    // non-null.
    return (out && *out) ? d.Id(*out) : "null";
}

// Returns the failure a test injected for the method, if any.
#define REC_FAIL(name)                                                                                         \
    do {                                                                                                       \
        HRESULT injected_;                                                                                     \
        if (TakeFailure(name, &injected_))                                                                     \
            return injected_;                                                                                  \
    } while (0)

}  // namespace Platform::Rec
