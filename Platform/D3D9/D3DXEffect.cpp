// Effects: technique sections compiled into program pairs; parameters kept in register form and
// written to the device when a pass begins or commits.
#include "Platform/D3D9/D3DXEffect.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Spaces, tabs and a carriage return are cut from both ends, so lines of a CRLF file parse like
// those of an LF file. The result is a view into the caller's text and stays valid no longer than
// that text.
std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Takes the next word off the front of the view and leaves the rest for the next call. At the end
// of the line it returns an empty view, which is what ends the word loop in Build. Trimming first
// also drops a trailing carriage return, so it never sticks to the last word.
std::string_view Word(std::string_view* s)
{
    *s = TrimView(*s);
    size_t n = 0;
    while (n < s->size() && (*s)[n] != ' ' && (*s)[n] != '\t')
        ++n;
    const std::string_view w = s->substr(0, n);
    s->remove_prefix(n);
    return w;
}

class ErrorBuffer final : public ID3DXBuffer {
public:
    explicit ErrorBuffer(std::string text) : m_text(std::move(text)) {}
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is copied to a local because the object, and m_refs with it, is gone after the
        // delete.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_text.data(); }
    // The size counts the terminating zero, so the buffer can be read as a C string: the text
    // "abc" reports 4.
    DWORD GetBufferSize() override { return DWORD(m_text.size() + 1); }

private:
    std::string m_text;
    ULONG m_refs = 1;
};

// The new buffer starts with one reference, which the caller owns and must release. A caller that
// passed null loses the text and nothing is allocated.
void SetErrors(ID3DXBuffer** errors, const std::string& text)
{
    if (errors)
        *errors = new ErrorBuffer(text);
}

// One named value shared by every program that declares the name. A sampler uses texture, the
// other kinds use values. A setter raises dirty, and BeginPass or CommitChanges clears it once the
// value has been written.
struct Parameter {
    std::string name;
    bool sampler = false;
    D3DXPARAMETER_CLASS cls = D3DXPC_VECTOR;
    UINT rows = 1, columns = 4, elements = 1, registers = 1;
    // Sized once in Bind to registers * 4 floats and never resized, so pointers from GetRegisters
    // stay good for the life of the effect.
    std::vector<float> values;  // 4 per register
    // Holds a reference of its own while not null; SetTexture swaps it and the destructor drops
    // it.
    IDirect3DBaseTexture9* texture = nullptr;
    bool dirty = false;
};

// Ties a parameter to the registers one program gave it. The register index lives here and not in
// Parameter, so the same name may sit at c0 in one program and at c10 in another.
struct Binding {
    // An index and not a pointer, because m_parameters still grows while later programs are
    // compiled and its elements move.
    size_t parameter;
    bool sampler;
    UINT index;
    UINT count;
};

struct Program {
    // Kept as the common base for both kinds. BeginPass casts it back, which holds because Compile
    // fills Technique::vertex with a vertex shader and Technique::pixel with a pixel shader.
    IUnknown* shader = nullptr;
    std::vector<Binding> bindings;
};

struct Technique {
    std::string name;
    Program vertex, pixel;
};

// What a handle stands for: a technique, a parameter or one element of an array parameter.
struct HandleRecord {
    std::string name;
    int technique = -1;
    int parameter = -1;
    int element = -1;
};

struct Section {
    std::string name, vertexEntry, pixelEntry;
    size_t firstLine;  // the technique line
    // Not known when the technique line is read: Build sets it at the next technique line, or to
    // the line count for the last section.
    size_t endLine;    // one past the section's last line
};

class Effect final : public ID3DXEffect {
public:
    Effect(IDirect3DDevice9* device, std::string name) : m_device(device), m_name(std::move(name))
    {
        // The effect keeps the device alive until its destructor has released the programs and
        // textures.
        m_device->AddRef();
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // Runs once, straight after construction. It splits the text into lines, finds the sections,
    // compiles two programs for each, then makes the handles. On false the effect may hold the
    // techniques finished so far, and the caller frees them by releasing it.
    bool Build(std::string_view text, const D3DXMACRO* defines, std::string* errors)
    {
        std::vector<std::string_view> lines;
        // The bound is <= so that text after the last newline, even when empty, still counts as a
        // line: "a\nb" gives two lines and "a\n" gives "a" and an empty one. The last step moves
        // pos to size + 1 and ends the loop.
        for (size_t pos = 0; pos <= text.size();) {
            size_t eol = text.find('\n', pos);
            if (eol == std::string_view::npos)
                eol = text.size();
            lines.push_back(text.substr(pos, eol - pos));
            pos = eol + 1;
        }
        std::vector<Section> sections;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string_view rest = lines[i];
            // The whole first word must match, so "// technique" and "techniques" are left as
            // ordinary program text.
            if (Word(&rest) != "technique")
                continue;
            Section s;
            s.name = std::string(Word(&rest));
            s.firstLine = i;
            // The vertex= and pixel= words may come in either order; if one is repeated, the last
            // wins. Spaces around the equals sign are not accepted, since they would split the
            // word.
            for (std::string_view w = Word(&rest); !w.empty(); w = Word(&rest)) {
                if (w.substr(0, 7) == "vertex=")
                    s.vertexEntry = std::string(w.substr(7));
                else if (w.substr(0, 6) == "pixel=")
                    s.pixelEntry = std::string(w.substr(6));
                else {
                    *errors += "line " + std::to_string(i + 1) + ": unknown technique word '" + std::string(w) + "'\n";
                    return false;
                }
            }
            if (s.name.empty() || s.vertexEntry.empty() || s.pixelEntry.empty()) {
                *errors += "line " + std::to_string(i + 1) +
                           ": a technique line reads 'technique <name> vertex=<entry> pixel=<entry>'\n";
                return false;
            }
            // Names must be unique because GetTechniqueByName returns the first record that
            // matches.
            for (const Section& other : sections)
                if (other.name == s.name) {
                    *errors += "line " + std::to_string(i + 1) + ": technique '" + s.name + "' defined twice\n";
                    return false;
                }
            if (!sections.empty())
                sections.back().endLine = i;
            sections.push_back(std::move(s));
        }
        if (sections.empty()) {
            *errors += "the effect has no technique\n";
            return false;
        }
        sections.back().endLine = lines.size();
        // Lines before the first technique line are shared by all techniques.
        const size_t shared = sections.front().firstLine;

        for (const Section& s : sections) {
            std::string program;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Every line adds its newline even when its text is left out, which keeps compiler
                // messages on the line numbers of the file. With 30 lines and technique lines at
                // indices 10 and 20, the second program keeps the text of 0 to 9 and 21 to 29, and
                // 10 to 20 are blank.
                if (i < shared || (i > s.firstLine && i < s.endLine))
                    program.append(lines[i]);
                program += '\n';
            }
            Technique t;
            t.name = s.name;
            if (!Compile(program, defines, s, D3DXSHADER_KIND_VERTEX, &t.vertex, errors) ||
                !Compile(program, defines, s, D3DXSHADER_KIND_PIXEL, &t.pixel, errors)) {
                if (t.vertex.shader)
                    t.vertex.shader->Release();
                return false;
            }
            m_techniques.push_back(std::move(t));
        }
        // Handles are made after all programs are compiled, because only then is the parameter
        // list shared by the techniques complete.
        for (size_t i = 0; i < m_techniques.size(); ++i) {
            HandleRecord r;
            r.name = m_techniques[i].name;
            r.technique = int(i);
            AddHandle(std::move(r));
        }
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            HandleRecord r;
            r.name = m_parameters[i].name;
            r.parameter = int(i);
            // Copied first because the order in which the arguments of emplace are evaluated is
            // not fixed: AddHandle may have moved the name out of r already.
            const std::string name = r.name;
            m_parameterHandles.emplace(name, AddHandle(std::move(r)));
        }
        return true;
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        // The caller receives its own reference and must release it.
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }

    D3DXHANDLE GetTechniqueByName(const char* name) override
    {
        if (!name)
            return nullptr;
        for (const HandleRecord& r : m_handles)
            if (r.technique >= 0 && r.name == name)
                return r.name.c_str();
        return nullptr;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        // Parameters have no children here, so a lookup under a parent finds nothing.
        if (parent || !name)
            return nullptr;
        const auto it = m_parameterHandles.find(name);
        return it == m_parameterHandles.end() ? nullptr : it->second;
    }

    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override
    {
        const HandleRecord* r = Find(parameter);
        // Techniques and handles that already name an element are refused, as elements do not
        // nest.
        if (!r || r->parameter < 0 || r->element >= 0)
            return nullptr;
        const Parameter& p = m_parameters[size_t(r->parameter)];
        if (index >= p.elements)
            return nullptr;
        const std::string name = p.name + "[" + std::to_string(index) + "]";
        // An element's record is made on the first request and reused after that, so asking again
        // gives the same handle and the list does not grow with each frame.
        for (const HandleRecord& e : m_handles)
            if (e.parameter == r->parameter && e.element == int(index))
                return e.name.c_str();
        HandleRecord e;
        e.name = name;
        e.parameter = r->parameter;
        e.element = int(index);
        return AddHandle(std::move(e));
    }

    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        const HandleRecord* r = Find(technique);
        // The technique cannot change between Begin and End, so BeginPass, CommitChanges and
        // EndPass all work on the same one.
        if (!r || r->technique < 0 || m_begun)
            return D3DERR_INVALIDCALL;
        m_current = r->technique;
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override
    {
        // Goes through the name to return the very handle a lookup gives, so callers may compare
        // the pointers.
        return m_current < 0 ? nullptr : GetTechniqueByName(m_techniques[size_t(m_current)].name.c_str());
    }

    HRESULT Begin(UINT* passes, DWORD) override
    {
        // Fails until SetTechnique has succeeded once, which is why BeginPass can index
        // m_techniques with m_current unchecked.
        if (m_current < 0 || m_begun)
            return D3DERR_INVALIDCALL;
        m_begun = true;
        if (passes)
            *passes = 1;
        return D3D_OK;
    }

    HRESULT BeginPass(UINT pass) override
    {
        if (!m_begun || m_inPass || pass != 0)
            return D3DERR_INVALIDCALL;
        Technique& t = m_techniques[size_t(m_current)];
        m_device->SetVertexShader(static_cast<IDirect3DVertexShader9*>(t.vertex.shader));
        m_device->SetPixelShader(static_cast<IDirect3DPixelShader9*>(t.pixel.shader));
        // Everything the two programs use is written, dirty or not, because the registers may hold
        // values from another technique or another user of the device.
        Upload(t.vertex, D3DXSHADER_KIND_VERTEX, false);
        Upload(t.pixel, D3DXSHADER_KIND_PIXEL, false);
        // Cleared only after both uploads: a parameter used by both programs would otherwise miss
        // the pixel registers. Flags of parameters this technique does not use go too, which loses
        // nothing, since the next BeginPass writes without looking at them.
        for (Parameter& p : m_parameters)
            p.dirty = false;
        m_inPass = true;
        return D3D_OK;
    }

    HRESULT CommitChanges() override
    {
        if (!m_inPass)
            return D3DERR_INVALIDCALL;
        // Counts each accepted call, even one that finds nothing dirty to write.
        ++m_commits;
        Technique& t = m_techniques[size_t(m_current)];
        Upload(t.vertex, D3DXSHADER_KIND_VERTEX, true);
        Upload(t.pixel, D3DXSHADER_KIND_PIXEL, true);
        for (Parameter& p : m_parameters)
            p.dirty = false;
        return D3D_OK;
    }

    HRESULT EndPass() override
    {
        if (!m_inPass)
            return D3DERR_INVALIDCALL;
        // Only the programs are unbound; constants and textures stay on the device as the pass
        // left them.
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_inPass = false;
        return D3D_OK;
    }

    HRESULT End() override
    {
        if (!m_begun)
            return D3DERR_INVALIDCALL;
        // A pass still open is closed first, so the programs do not stay bound after End.
        if (m_inPass)
            EndPass();
        m_begun = false;
        return D3D_OK;
    }

    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return SetFloatArray(parameter, &value, 1); }

    // Spreads a packed float list over registers of four floats. Values beyond the parameter's
    // registers are dropped, and registers the list does not reach keep what they held.
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        Parameter* p = nullptr;
        float* out = nullptr;
        UINT registers = 0;
        if (!values || !Writable(parameter, &p, &out, &registers))
            return D3DERR_INVALIDCALL;
        // A matrix register takes four floats from the list, other classes as many as the type has
        // columns, so an array of three-component vectors is passed without padding.
        const UINT perRegister = p->cls == D3DXPC_MATRIX_COLUMNS ? 4 : p->columns;
        // With 3 columns and 4 values, register 0 gets values 0 to 2 and register 1 gets value 3
        // and two zeros. The fourth float of each register is not touched.
        for (UINT i = 0, reg = 0; i < count && reg < registers; i += perRegister, ++reg)
            for (UINT k = 0; k < perRegister; ++k)
                out[reg * 4 + k] = i + k < count ? values[i + k] : 0.0f;
        p->dirty = true;
        return D3D_OK;
    }

    HRESULT SetVector(D3DXHANDLE parameter, const float* value) override
    {
        return SetVectorArray(parameter, value, 1);
    }

    HRESULT SetVectorArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        Parameter* p = nullptr;
        float* out = nullptr;
        UINT registers = 0;
        // Null is accepted with a count of 0; nothing is copied then, though the parameter still
        // becomes dirty.
        if ((!values && count) || !Writable(parameter, &p, &out, &registers))
            return D3DERR_INVALIDCALL;
        // The source must hold four floats per vector whatever the declared type. A count above
        // the registers left is cut to them.
        std::copy(values, values + size_t(std::min(count, registers)) * 4, out);
        p->dirty = true;
        return D3D_OK;
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const float* value) override { return SetMatrixArray(parameter, value, 1); }

    // Register k of a matrix holds its column k, so the program's matrix is the one given.
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        Parameter* p = nullptr;
        float* out = nullptr;
        UINT registers = 0;
        if (!values || !Writable(parameter, &p, &out, &registers))
            return D3DERR_INVALIDCALL;
        // A parameter that is not a matrix takes each matrix as 4 by 4, so an array of vec4 can be
        // filled four registers at a time.
        const UINT columns = p->cls == D3DXPC_MATRIX_COLUMNS ? p->columns : 4;
        const UINT rows = p->cls == D3DXPC_MATRIX_COLUMNS ? p->rows : 4;
        UINT reg = 0;
        // The register counter runs on across matrices and stops at the end of the parameter. Two
        // matrices given to six vec4 registers store all of the first and columns 0 and 1 of the
        // second. Each source matrix is 16 floats even when the parameter is smaller.
        for (UINT m = 0; m < count; ++m) {
            const float* M = values + size_t(m) * 16;
            // Register k collects M[k], M[4 + k], M[8 + k] and M[12 + k]; for a matrix of three
            // rows the last of these becomes 0.
            for (UINT k = 0; k < columns && reg < registers; ++k, ++reg)
                for (UINT r = 0; r < 4; ++r)
                    out[reg * 4 + r] = r < rows ? M[r * 4 + k] : 0.0f;
        }
        p->dirty = true;
        return D3D_OK;
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        const HandleRecord* r = Find(parameter);
        if (!r || r->parameter < 0)
            return D3DERR_INVALIDCALL;
        Parameter& p = m_parameters[size_t(r->parameter)];
        if (!p.sampler)
            return D3DERR_INVALIDCALL;
        // The new reference is taken before the old one is dropped; setting the same texture again
        // could otherwise destroy it in between. Null is allowed and clears the sampler at the
        // next upload.
        if (texture)
            texture->AddRef();
        if (p.texture)
            p.texture->Release();
        p.texture = texture;
        p.dirty = true;
        return D3D_OK;
    }

    // For an element handle the count runs to the end of the array, as it does for the setters.
    // The pointer is to the effect's own storage, not to a copy.
    const float* GetRegisters(D3DXHANDLE parameter, UINT* count) override
    {
        Parameter* p = nullptr;
        float* out = nullptr;
        UINT registers = 0;
        if (!Writable(parameter, &p, &out, &registers))
            return nullptr;
        if (count)
            *count = registers;
        return out;
    }

    UINT GetCommitCount() override { return m_commits; }
    const char* GetName() override { return m_name.c_str(); }

private:
    // Private, so the object can be destroyed only through Release.
    ~Effect() override
    {
        for (Technique& t : m_techniques) {
            if (t.vertex.shader)
                t.vertex.shader->Release();
            if (t.pixel.shader)
                t.pixel.shader->Release();
        }
        for (Parameter& p : m_parameters)
            if (p.texture)
                p.texture->Release();
        // Released last, after the programs and textures that were used with it.
        m_device->Release();
    }

    // The handle is the address of the name held in the stored record, so it must be taken after
    // the move into m_handles.
    D3DXHANDLE AddHandle(HandleRecord record)
    {
        m_handles.push_back(std::move(record));
        D3DXHANDLE h = m_handles.back().name.c_str();
        m_byHandle.emplace(h, m_handles.size() - 1);
        return h;
    }

    // Looks the handle up by address and never reads the characters. A plain string with a
    // parameter's name is therefore not a handle; it must first go through GetParameterByName.
    const HandleRecord* Find(D3DXHANDLE handle) const
    {
        if (!handle)
            return nullptr;
        const auto it = m_byHandle.find(handle);
        return it == m_byHandle.end() ? nullptr : &m_handles[it->second];
    }

    // The registers a value handle writes: a whole parameter or one element to the parameter's end.
    bool Writable(D3DXHANDLE handle, Parameter** parameter, float** out, UINT* registers)
    {
        const HandleRecord* r = Find(handle);
        if (!r || r->parameter < 0)
            return false;
        Parameter& p = m_parameters[size_t(r->parameter)];
        if (p.sampler)
            return false;
        // For an array of three mat4 there are 12 registers, 4 per element: element 1 starts at
        // register 4 and has 8 left, so a longer write runs on into element 2.
        const UINT perElement = p.registers / std::max(1u, p.elements);
        const UINT first = r->element < 0 ? 0 : UINT(r->element) * perElement;
        *parameter = &p;
        *out = p.values.data() + size_t(first) * 4;
        *registers = p.registers - first;
        return true;
    }

    // Compiles one entry of the text, creates the device's program from the blob and binds its
    // constants to parameters. The blob and the table are needed only here and are released before
    // it returns; the created program stays in out for the caller to own.
    bool Compile(const std::string& text, const D3DXMACRO* defines, const Section& s, DWORD kind, Program* out,
                 std::string* errors)
    {
        const bool vertex = kind == D3DXSHADER_KIND_VERTEX;
        const std::string where = "technique '" + s.name + (vertex ? "' vertex: " : "' pixel: ");
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* messages = nullptr;
        ID3DXConstantTable* table = nullptr;
        const HRESULT hr = D3DXCompileShader(text.c_str(), UINT(text.size()), defines, nullptr,
                                             vertex ? s.vertexEntry.c_str() : s.pixelEntry.c_str(),
                                             vertex ? "vs_3_0" : "ps_3_0", 0, &code, &messages, &table);
        if (FAILED(hr)) {
            *errors += where + (messages ? static_cast<const char*>(messages->GetBufferPointer()) : "compile failed\n");
            if (messages)
                messages->Release();
            return false;
        }
        // Messages that come with a successful compile are dropped; only failures reach the
        // caller.
        if (messages)
            messages->Release();
        bool ok = true;
        const DWORD* blob = static_cast<const DWORD*>(code->GetBufferPointer());
        HRESULT created;
        if (vertex) {
            IDirect3DVertexShader9* shader = nullptr;
            created = m_device->CreateVertexShader(blob, &shader);
            out->shader = shader;
        } else {
            IDirect3DPixelShader9* shader = nullptr;
            created = m_device->CreatePixelShader(blob, &shader);
            out->shader = shader;
        }
        code->Release();
        if (FAILED(created) || !out->shader) {
            *errors += where + "the device refused the program\n";
            ok = false;
        }
        // The loop is skipped when the program was refused and stops at the first failed Bind, but
        // the table is released either way.
        for (UINT i = 0; ok && i < table->GetConstantCount(); ++i) {
            D3DXCONSTANT_DESC desc{};
            UINT n = 1;
            if (FAILED(table->GetConstantDesc(table->GetConstant(nullptr, i), &desc, &n)))
                continue;
            ok = Bind(desc, out, where, errors);
        }
        table->Release();
        return ok;
    }

    // Finds or creates the parameter with the constant's name, then records where this program
    // wants it. This is how programs of all techniques come to share one stored value.
    bool Bind(const D3DXCONSTANT_DESC& desc, Program* program, const std::string& where, std::string* errors)
    {
        const bool sampler = desc.RegisterSet == D3DXRS_SAMPLER;
        size_t index = m_parameters.size();
        for (size_t i = 0; i < m_parameters.size(); ++i)
            if (m_parameters[i].name == desc.Name)
                index = i;
        if (index == m_parameters.size()) {
            Parameter p;
            p.name = desc.Name;
            p.sampler = sampler;
            p.cls = desc.Class;
            p.rows = desc.Rows;
            p.columns = desc.Columns;
            p.elements = desc.Elements;
            p.registers = desc.RegisterCount;
            // Values start at zero, so a parameter that is never set uploads zeros. Default values
            // in the program text are not read here.
            p.values.assign(size_t(desc.RegisterCount) * 4, 0.0f);
            m_parameters.push_back(std::move(p));
        } else {
            const Parameter& p = m_parameters[index];
            // The count must agree because Upload reads b.count registers from the shared values,
            // and the class because the setters lay out data by it. The register index may differ.
            if (p.sampler != sampler || p.registers != desc.RegisterCount || p.cls != desc.Class) {
                *errors += where + "parameter '" + p.name + "' is declared differently by two programs\n";
                return false;
            }
        }
        program->bindings.push_back({index, sampler, desc.RegisterIndex, desc.RegisterCount});
        return true;
    }

    // Writes whole parameters: changing one element of an array sends all its registers. A sampler
    // whose texture was never set passes null to the device.
    void Upload(const Program& program, DWORD kind, bool onlyDirty)
    {
        for (const Binding& b : program.bindings) {
            const Parameter& p = m_parameters[b.parameter];
            if (onlyDirty && !p.dirty)
                continue;
            if (b.sampler)
                m_device->SetTexture(b.index, p.texture);
            else if (kind == D3DXSHADER_KIND_VERTEX)
                m_device->SetVertexShaderConstantF(b.index, p.values.data(), b.count);
            else
                m_device->SetPixelShaderConstantF(b.index, p.values.data(), b.count);
        }
    }

    IDirect3DDevice9* m_device;
    std::string m_name;
    ULONG m_refs = 1;
    std::vector<Technique> m_techniques;
    std::vector<Parameter> m_parameters;
    // A deque because adding at its end does not move the records already there. Handles point
    // into their name strings, and a short string may keep its characters inside the record
    // itself.
    std::deque<HandleRecord> m_handles;
    // Keyed by void pointer so that the address is what gets hashed and compared.
    std::unordered_map<const void*, size_t> m_byHandle;
    std::unordered_map<std::string, D3DXHANDLE> m_parameterHandles;
    int m_current = -1;
    bool m_begun = false;
    bool m_inPass = false;
    UINT m_commits = 0;
};

}  // namespace

HRESULT D3DXCreateEffectFromMemory(IDirect3DDevice9* device, const char* name, const void* data, UINT length,
                                   const D3DXMACRO* defines, ID3DXInclude*, DWORD, void*, ID3DXEffect** effect,
                                   ID3DXBuffer** errors)
{
    // Both outputs are cleared before any check, so after a failure the caller finds null instead
    // of a stale pointer.
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    if (!device || !data || !effect) {
        SetErrors(errors, "invalid call: device, text and effect are needed\n");
        return D3DERR_INVALIDCALL;
    }
    // The text ends at the first zero byte or at length, whichever comes first, so the data needs
    // no terminator.
    const std::string_view text(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), length));
    Effect* made = new (std::nothrow) Effect(device, name ? name : "");
    if (!made)
        return E_OUTOFMEMORY;
    std::string messages;
    if (!made->Build(text, defines, &messages)) {
        // Drops the only reference, which destroys the effect along with the techniques already
        // built and its hold on the device.
        made->Release();
        SetErrors(errors, messages);
        return E_FAIL;
    }
    *effect = made;
    return D3D_OK;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, void* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors)
{
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    if (!path) {
        SetErrors(errors, "invalid call: no file\n");
        return D3DERR_INVALIDCALL;
    }
    // Binary mode keeps the bytes as they are in the file; carriage returns are dealt with when
    // words are read.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetErrors(errors, std::string("cannot read ") + path + "\n");
        return D3DERR_NOTFOUND;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Exactly 1048576 bytes still pass. The limit also keeps the size within UINT for the call
    // below.
    if (text.size() > D3DXSHADER_MAX_TEXT) {
        SetErrors(errors, std::string(path) + ": effect text too long\n");
        return E_FAIL;
    }
    std::string name(path);
    // Either separator counts, so "shaders/Tree.fx" becomes "Tree.fx"; a path without one is used
    // whole.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return D3DXCreateEffectFromMemory(device, name.c_str(), text.data(), UINT(text.size()), defines, include, flags,
                                      pool, effect, errors);
}
