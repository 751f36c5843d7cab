// Program text becomes a code blob: the header and the prepared text. What can be checked without
// a GLSL compiler is checked here (version line, entry, braces, named constants); the device that
// creates the program compiles the text and reports the driver's messages.
#include "Platform/D3D9/D3DX.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One reference at creation; the object deletes itself when the last goes.
template <class Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    // The count is copied before the delete because m_refs goes away with the object; returning
    // m_refs after that would read freed memory. The object must not be touched once this returns
    // 0.
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at 1, so whoever receives the new object already owns a reference and must not call
    // AddRef for it.
    ULONG m_refs = 1;
};

class Buffer final : public Counted<ID3DXBuffer> {
public:
    // Storage is rounded up to whole DWORDs and zero-filled, while GetBufferSize keeps the asked
    // size: 5 bytes give 8 bytes of storage and a size of 5. MakeBlob relies on the zero fill for
    // the ending zero of its text.
    explicit Buffer(size_t bytes) : m_bytes((bytes + 3) / 4 * 4, 0), m_size(static_cast<DWORD>(bytes)) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return m_size; }

private:
    std::vector<unsigned char> m_bytes;
    DWORD m_size;
};

// Hands the caller a new buffer it has to release; a null errors pointer means the caller does not
// want the messages. The copied size includes the ending zero, so the buffer can be read as a C
// string.
void SetErrors(ID3DXBuffer** errors, const std::string& text)
{
    if (!errors)
        return;
    Buffer* buffer = new Buffer(text.size() + 1);
    std::memcpy(buffer->GetBufferPointer(), text.c_str(), text.size() + 1);
    *errors = buffer;
}

// Lays out the header followed directly by the text and one zero byte, which is the form
// D3DXCheckShaderBlob verifies. TextLength leaves the ending zero out. The caller owns the single
// reference.
ID3DXBuffer* MakeBlob(DWORD kind, const std::string& text)
{
    const size_t bytes = sizeof(D3DXSHADER_BLOB_HEADER) + text.size() + 1;
    Buffer* buffer = new Buffer(bytes);
    auto* header = static_cast<D3DXSHADER_BLOB_HEADER*>(buffer->GetBufferPointer());
    header->Magic = D3DXSHADER_BLOB_MAGIC;
    header->Kind = kind;
    header->TextLength = static_cast<DWORD>(text.size());
    // Copies the characters without a terminator; the extra byte counted in the size is still zero
    // from the Buffer constructor.
    std::memcpy(reinterpret_cast<char*>(header + 1), text.data(), text.size());
    return buffer;
}

// Looks at the first three characters and ignores the version, so "vs_2_0" and "vs_3_0" give the
// same kind. When it returns false, *kind is left as it was.
bool KindFromProfile(const char* profile, DWORD* kind)
{
    if (!profile)
        return false;
    if (std::strncmp(profile, "vs_", 3) == 0) {
        *kind = D3DXSHADER_KIND_VERTEX;
        return true;
    }
    if (std::strncmp(profile, "ps_", 3) == 0) {
        *kind = D3DXSHADER_KIND_PIXEL;
        return true;
    }
    return false;
}

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns a narrower view of the same characters, so the result lives no longer than its source.
// Carriage returns count as space, which lets lines ending in CR LF compare equal to plain ones.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Gives "(7): error: text" with a line break at the end, so several messages can be appended one
// after another to the same string.
std::string LineError(unsigned line, const std::string& message)
{
    return "(" + std::to_string(line) + "): error: " + message + "\n";
}

// The text with comments replaced by spaces (line breaks kept, so line numbers stay).
std::string StripComments(std::string_view text)
{
    // Characters are overwritten one for one and never removed, so an offset in the result is the
    // same offset in the original. FindVersionLine and D3DXParseShaderConstants depend on that to
    // go back to the uncommented text.
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            // Stops on the line break without erasing it; the outer loop then steps over it.
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            // A block comment that is never closed blanks everything up to the end of the text.
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] != '\n')
                    out[i] = ' ';
                ++i;
            }
            if (i < out.size())
                out[i] = out[i + 1] = ' ', ++i;
        }
    }
    return out;
}

// Where the version line starts and ends (end past its line break); false when the first
// meaningful line is not "#version 330 [core]".
bool FindVersionLine(std::string_view text, size_t* begin, size_t* end, unsigned* lineNumber)
{
    // Works on the blanked copy so that comments before the version line, or behind it on the same
    // line, do not count. The offsets it returns are used on the original source.
    const std::string plain = StripComments(text);
    size_t pos = 0;
    unsigned line = 1;
    while (pos < plain.size()) {
        size_t eol = plain.find('\n', pos);
        if (eol == std::string::npos)
            eol = plain.size();
        const std::string_view content = Trim(std::string_view(plain).substr(pos, eol - pos));
        if (!content.empty()) {
            // After trimming the match is exact: "#version 330 core" passes, while two spaces
            // before 330 do not.
            if (content != "#version 330" && content != "#version 330 core")
                return false;
            *begin = pos;
            *end = eol < plain.size() ? eol + 1 : eol;
            *lineNumber = line;
            return true;
        }
        pos = eol + 1;
        ++line;
    }
    return false;
}

// Braces, brackets and parentheses balance (comments left out).
bool Balanced(const std::string& plain, std::string* errors)
{
    // A stack of openers still waiting for their partner, each with the line it was opened on so
    // that a missing close can be reported there.
    std::vector<std::pair<char, unsigned>> open;
    unsigned line = 1;
    for (char c : plain) {
        if (c == '\n')
            ++line;
        if (c == '{' || c == '(' || c == '[')
            open.emplace_back(c, line);
        if (c == '}' || c == ')' || c == ']') {
            // The closer must match the opener on top. For "(]" the ']' wants '[', finds '(' and
            // is reported at the line of the ']'.
            const char want = c == '}' ? '{' : c == ')' ? '(' : '[';
            if (open.empty() || open.back().first != want) {
                *errors += LineError(line, std::string("unbalanced '") + c + "'");
                return false;
            }
            open.pop_back();
        }
    }
    // Several may be left open; the one reported is the last opened.
    if (!open.empty()) {
        *errors += LineError(open.back().second, std::string("'") + open.back().first + "' is never closed");
        return false;
    }
    return true;
}

// Searches for the name as a whole word with '(' after it and the word void before it, allowing
// space between them. A plain call such as "shade();" is skipped because no void precedes it.
// Expects text without comments, so a commented-out function is not found.
bool HasFunction(const std::string& plain, const std::string& name)
{
    for (size_t at = plain.find(name); at != std::string::npos; at = plain.find(name, at + 1)) {
        if (at > 0 && IsIdent(plain[at - 1]))
            continue;
        size_t after = at + name.size();
        if (after < plain.size() && IsIdent(plain[after]))
            continue;
        while (after < plain.size() && std::isspace(static_cast<unsigned char>(plain[after])))
            ++after;
        if (after >= plain.size() || plain[after] != '(')
            continue;
        size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(plain[before - 1])))
            --before;
        // Compares the four characters before the space, then makes sure they are a word of their
        // own: "void main(" passes, with before equal to 4 and nothing in front, but "avoid main("
        // fails on the 'a'.
        if (before >= 4 && plain.compare(before - 4, 4, "void") == 0 && (before == 4 || !IsIdent(plain[before - 5])))
            return true;
    }
    return false;
}

// Used for macro names and for the entry name, both of which are pasted into the program text. The
// order of the tests keeps a null or empty name from being read further.
bool ValidName(const char* name)
{
    if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name)))
        return false;
    for (const char* c = name; *c; ++c)
        if (!IsIdent(*c))
            return false;
    return true;
}

// The blob text of a source: kind define and macros after the version line, entry wrapper after
// the text. Empty with errors when the text cannot be a program.
std::string Prepare(std::string_view source, DWORD kind, const D3DXMACRO* defines, const char* entry,
                    std::string* errors)
{
    // The blanked copy is used for the checks, but the output is built from the source with its
    // comments, because the register numbers of the uniforms are written in those comments.
    size_t begin = 0, end = 0;
    unsigned versionLine = 0;
    if (!FindVersionLine(source, &begin, &end, &versionLine)) {
        *errors += LineError(1, "the program must start with \"#version 330\"");
        return {};
    }
    const std::string plain = StripComments(source);
    if (!Balanced(plain, errors))
        return {};
    if (!HasFunction(plain, entry)) {
        *errors += LineError(1, std::string("entry function 'void ") + entry + "()' not found");
        return {};
    }
    // Everything through the version line goes first, since GLSL allows nothing but comments and
    // space ahead of #version; the defines can come only after it.
    std::string text(source.substr(0, end));
    if (end == source.size() || source[end - 1] != '\n')
        text += '\n';
    // Lets one source hold both programs behind #ifdef. Conditions sees this define too, so the
    // uniforms of the other kind are left out of the table.
    text += kind == D3DXSHADER_KIND_VERTEX ? "#define ZR_VERTEX 1\n" : "#define ZR_PIXEL 1\n";
    // The list ends at the entry with a null Name, and a null list means no macros. A null
    // Definition yields a macro with an empty value.
    for (const D3DXMACRO* m = defines; m && m->Name; ++m) {
        if (!ValidName(m->Name)) {
            *errors += LineError(1, std::string("bad macro name '") + m->Name + "'");
            return {};
        }
        std::string value = m->Definition ? m->Definition : "";
        // A line break would end the #define, and the rest of the value would become program text.
        if (value.find('\n') != std::string::npos) {
            *errors += LineError(1, std::string("macro '") + m->Name + "' spans lines");
            return {};
        }
        text += std::string("#define ") + m->Name + " " + value + "\n";
    }
    text += "#line " + std::to_string(versionLine + 1) + "\n";
    text.append(source.substr(end));
    // GLSL starts at main, so another entry is called from a generated one. The leading line break
    // keeps the wrapper out of a // comment that ends the source without a line break of its own.
    if (std::strcmp(entry, "main") != 0)
        text += std::string("\nvoid main() { ") + entry + "(); }\n";
    return text;
}

// How a GLSL type maps to registers. The registers field counts one array element: a vec3 takes a
// whole register although it fills three components, and a mat3 takes three.
struct TypeInfo {
    const char* name;
    D3DXPARAMETER_CLASS cls;
    UINT rows, columns, registers;
    // Picks the register letter, 's' or 'c', as well as the register set and the limit it is
    // checked against.
    bool sampler;
};
// Types not listed here, int and bool among them, are refused by ParseUniform.
constexpr TypeInfo kTypes[] = {
    {"float", D3DXPC_SCALAR, 1, 1, 1, false},
    {"vec2", D3DXPC_VECTOR, 1, 2, 1, false},
    {"vec3", D3DXPC_VECTOR, 1, 3, 1, false},
    {"vec4", D3DXPC_VECTOR, 1, 4, 1, false},
    {"mat2", D3DXPC_MATRIX_COLUMNS, 2, 2, 2, false},
    {"mat3", D3DXPC_MATRIX_COLUMNS, 3, 3, 3, false},
    {"mat4", D3DXPC_MATRIX_COLUMNS, 4, 4, 4, false},
    {"sampler2D", D3DXPC_OBJECT, 1, 1, 1, true},
    {"samplerCube", D3DXPC_OBJECT, 1, 1, 1, true},
    {"sampler3D", D3DXPC_OBJECT, 1, 1, 1, true},
    {"sampler2DShadow", D3DXPC_OBJECT, 1, 1, 1, true},
};

// Cuts the next token off the front of *s: a run of identifier characters, or one single other
// character. "lights[4];" comes apart as "lights", "[", "4", "]", ";". At the end of the text the
// token is empty.
std::string_view NextToken(std::string_view* s)
{
    *s = Trim(*s);
    size_t n = 0;
    if (!s->empty() && !IsIdent(s->front()))
        n = 1;
    else
        while (n < s->size() && IsIdent((*s)[n]))
            ++n;
    const std::string_view token = s->substr(0, n);
    s->remove_prefix(n);
    return token;
}

bool ParseUnsigned(std::string_view s, UINT* value)
{
    // Six digits at most, so the value stays below 1000000 and neither this sum nor the register
    // count computed from it can overflow a UINT.
    if (s.empty() || s.size() > 6)
        return false;
    UINT v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 10 + UINT(c - '0');
    }
    *value = v;
    return true;
}

// One uniform declaration line (comment included); false with an error for forms not supported.
bool ParseUniform(std::string_view line, std::string_view comment, unsigned lineNumber, DWORD kind,
                  D3DXSHADER_CONSTANT* out, std::string* errors)
{
    std::string_view rest = line;
    // The caller has already checked that the line starts with the word uniform, so the token is
    // dropped.
    NextToken(&rest);  // "uniform"
    std::string_view type = NextToken(&rest);
    // A precision word may stand before the type; it has no effect on the registers.
    if (type == "lowp" || type == "mediump" || type == "highp")
        type = NextToken(&rest);
    const TypeInfo* info = nullptr;
    for (const TypeInfo& t : kTypes)
        if (type == t.name)
            info = &t;
    if (!info) {
        *errors += LineError(lineNumber, "uniform type '" + std::string(type) + "' has no register form");
        return false;
    }
    const std::string_view name = NextToken(&rest);
    if (name.empty() || !IsIdent(name.front()) || std::isdigit(static_cast<unsigned char>(name.front()))) {
        *errors += LineError(lineNumber, "uniform without a name");
        return false;
    }
    UINT elements = 1;
    std::string_view token = NextToken(&rest);
    if (token == "[") {
        // The operands run from left to right and each NextToken moves on, so the number is read
        // before the "]". A size given by a macro name, as in "[COUNT]", is refused because macros
        // are not expanded here.
        if (!ParseUnsigned(NextToken(&rest), &elements) || elements == 0 || NextToken(&rest) != "]") {
            *errors += LineError(lineNumber, "uniform '" + std::string(name) + "': array size must be a number");
            return false;
        }
        token = NextToken(&rest);
    }
    // Nothing may follow the ';'. "uniform vec4 a, b;" stops here on the ',', because one register
    // comment can serve only one name.
    if (token != ";" || !Trim(rest).empty()) {
        *errors += LineError(lineNumber, "uniform '" + std::string(name) +
                                             "': declare one uniform a line, without initialiser");
        return false;
    }
    const size_t at = comment.find("register(");
    if (at == std::string_view::npos) {
        *errors += LineError(lineNumber, "uniform '" + std::string(name) + "' has no register (// register(" +
                                             (info->sampler ? "s" : "c") + "N))");
        return false;
    }
    // 9 is the length of "register(", so reg starts at the register letter.
    std::string_view reg = comment.substr(at + 9);
    const size_t close = reg.find(')');
    UINT index = 0;
    const char want = info->sampler ? 's' : 'c';
    // For "c12)" the bracket is at 3 and the two digits from 1 on give 12. "c)" has it at 1 and
    // fails the close < 2 test.
    if (close == std::string_view::npos || close < 2 || reg[0] != want || !ParseUnsigned(reg.substr(1, close - 1), &index)) {
        *errors += LineError(lineNumber, "uniform '" + std::string(name) + "': register must be '" + want + "N'");
        return false;
    }
    out->Name = std::string(name);
    out->Type = std::string(type);
    out->RegisterSet = info->sampler ? D3DXRS_SAMPLER : D3DXRS_FLOAT4;
    out->RegisterIndex = index;
    // An array takes consecutive registers: mat4 m[2] at c8 covers c8 to c15.
    out->RegisterCount = info->registers * elements;
    out->Class = info->cls;
    out->Rows = info->rows;
    out->Columns = info->columns;
    out->Elements = elements;
    const UINT limit = info->sampler ? D3DXSHADER_SAMPLERS
                       : kind == D3DXSHADER_KIND_VERTEX ? D3DXSHADER_VERTEX_REGISTERS
                                                        : D3DXSHADER_PIXEL_REGISTERS;
    // Testing index first keeps limit - index from wrapping below zero. If the limit were 32, a
    // mat4 at 28 would fit (4 > 4 is false) and one at 29 would not (4 > 3).
    if (index >= limit || out->RegisterCount > limit - index) {
        *errors += LineError(lineNumber, "uniform '" + out->Name + "' does not fit below " + want +
                                             std::to_string(limit));
        return false;
    }
    return true;
}

// Conditional sections: which lines the compiler will see.
struct Conditions {
    // parent tells whether the text around the #if is seen, taken whether a branch of this chain
    // was already chosen, and active whether the current branch is seen. The innermost level
    // stands last on the stack.
    struct Level {
        bool parent, taken, active;
    };
    std::vector<Level> stack;
    // Names only, without values, gathered from the #define lines met so far; the lines that
    // Prepare inserted are among them.
    std::set<std::string> defined;

    bool Active() const { return stack.empty() || stack.back().active; }
    bool Evaluate(std::string_view expr) const
    {
        expr = Trim(expr);
        bool negate = false;
        if (!expr.empty() && expr.front() == '!') {
            negate = true;
            expr = Trim(expr.substr(1));
        }
        bool value = true;  // expressions not understood count as true
        // Together with the '!' above this covers "#if 0" and "#if !0"; "#if 1" falls to the
        // default of true.
        if (expr == "0")
            value = false;
        else if (expr.substr(0, 7) == "defined") {
            // Keeps the identifier characters after the word, so "defined(ZR_VERTEX)" and "defined
            // ZR_VERTEX" both give ZR_VERTEX.
            std::string name;
            for (char c : expr.substr(7))
                if (IsIdent(c))
                    name += c;
            value = defined.count(name) != 0;
        }
        return negate ? !value : value;
    }
    // The parent state has to be read before the push, while the top of the stack is still the
    // surrounding level. Sections inside a skipped one are pushed too, so that their #endif takes
    // off the right level.
    void Push(bool condition)
    {
        const bool parent = Active();
        stack.push_back({parent, condition, parent && condition});
    }
    // Handles a directive line; false for one that does not concern conditions.
    bool Directive(std::string_view line, unsigned* nextLine)
    {
        std::string_view rest = Trim(line);
        if (rest.empty() || rest.front() != '#')
            return false;
        rest = Trim(rest.substr(1));
        std::string_view word = NextToken(&rest);
        std::string_view arg = Trim(rest);
        if (word == "ifdef" || word == "ifndef") {
            std::string_view r = arg;
            // An insertion order matters here: the test sees the defines above this line, not
            // those below it.
            const bool has = defined.count(std::string(NextToken(&r))) != 0;
            Push(word == "ifdef" ? has : !has);
        } else if (word == "if") {
            Push(Evaluate(arg));
        } else if (word == "elif" && !stack.empty()) {
            Level& l = stack.back();
            // A later branch counts only while none was taken. With "#if 0", "#elif 1", "#else"
            // the elif becomes active and sets taken, which turns the else off.
            l.active = l.parent && !l.taken && Evaluate(arg);
            l.taken = l.taken || l.active;
        } else if (word == "else" && !stack.empty()) {
            Level& l = stack.back();
            l.active = l.parent && !l.taken;
            l.taken = true;
        } else if (word == "endif" && !stack.empty()) {
            stack.pop_back();
        } else if (word == "define" && Active()) {
            // Defines in skipped text must not count, or a later #ifdef would choose the wrong
            // branch.
            std::string_view r = arg;
            defined.insert(std::string(NextToken(&r)));
        } else if (word == "undef" && Active()) {
            std::string_view r = arg;
            defined.erase(std::string(NextToken(&r)));
        } else if (word == "line" && Active()) {
            // Replaces the number the caller had prepared for the following line; without a
            // readable number that one stays.
            UINT n = 0;
            std::string_view r = arg;
            if (ParseUnsigned(NextToken(&r), &n))
                *nextLine = n;
        }
        return true;
    }
};

// The named constants of one compiled program.
class ConstantTable final : public Counted<ID3DXConstantTable> {
public:
    // No method changes the list afterwards. The name pointers given out as handles therefore stay
    // valid for as long as the table lives.
    ConstantTable(DWORD kind, std::vector<D3DXSHADER_CONSTANT> constants) : m_kind(kind), m_constants(std::move(constants)) {}

    UINT GetConstantCount() override { return UINT(m_constants.size()); }
    // A handle is the pointer to the constant's own name characters. Constants have no members
    // here, so a parent other than null finds nothing.
    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
    {
        if (parent || index >= m_constants.size())
            return nullptr;
        return m_constants[index].Name.c_str();
    }
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override
    {
        if (parent || !name)
            return nullptr;
        const D3DXSHADER_CONSTANT* c = Find(name);
        return c ? c->Name.c_str() : nullptr;
    }
    // count works both ways: on entry the room in desc, on return 1. With a null desc or a count
    // of 0 just the number is returned.
    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        const D3DXSHADER_CONSTANT* c = Find(handle);
        if (!c || !count)
            return D3DERR_INVALIDCALL;
        if (desc && *count >= 1) {
            desc->Name = c->Name.c_str();
            desc->RegisterSet = c->RegisterSet;
            desc->RegisterIndex = c->RegisterIndex;
            desc->RegisterCount = c->RegisterCount;
            desc->Class = c->Class;
            desc->Rows = c->Rows;
            desc->Columns = c->Columns;
            desc->Elements = c->Elements;
            // Size of the packed values, not of the registers: a vec3 gives 1 * 1 * 3 * 4 = 12
            // bytes although it occupies a register of 16, and a mat4 gives 64.
            desc->Bytes = c->RegisterSet == D3DXRS_SAMPLER ? 4 : c->Elements * c->Rows * c->Columns * 4;
        }
        *count = 1;
        return D3D_OK;
    }
    UINT GetSamplerIndex(D3DXHANDLE handle) override
    {
        const D3DXSHADER_CONSTANT* c = Find(handle);
        return c && c->RegisterSet == D3DXRS_SAMPLER ? c->RegisterIndex : UINT(-1);
    }
    // ParseUniform refuses initialisers, so there are no default values to send.
    HRESULT SetDefaults(IDirect3DDevice9* device) override { return device ? D3D_OK : D3DERR_INVALIDCALL; }
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE handle, float value) override
    {
        return SetFloatArray(device, handle, &value, 1);
    }
    // Each element takes its components from the values in turn; matrices take whole registers.
    HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) override
    {
        const D3DXSHADER_CONSTANT* c = Writable(device, handle, values);
        if (!c)
            return D3DERR_INVALIDCALL;
        // For a vec3 array the values 1 to 6 become the registers (1, 2, 3, 0) and (4, 5, 6, 0).
        // For a float array each value gets a register of its own.
        const UINT perRegister = c->Class == D3DXPC_MATRIX_COLUMNS ? 4 : c->Columns;
        std::vector<float> regs;
        // Stops when the constant's registers are filled, so surplus values are not read. A last
        // register that is only partly supplied is padded with zeros.
        for (UINT i = 0; i < count && regs.size() / 4 < c->RegisterCount; i += perRegister) {
            float r[4] = {0, 0, 0, 0};
            for (UINT k = 0; k < perRegister && i + k < count; ++k)
                r[k] = values[i + k];
            regs.insert(regs.end(), r, r + 4);
        }
        return Write(device, *c, regs);
    }
    HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE handle, INT value) override
    {
        // Constants are held as floats, so whole numbers beyond 16777216 may be rounded.
        return SetFloat(device, handle, float(value));
    }
    HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE handle, BOOL value) override
    {
        return SetFloat(device, handle, value ? 1.0f : 0.0f);
    }
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE handle, const float* value) override
    {
        return SetVectorArray(device, handle, value, 1);
    }
    HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) override
    {
        const D3DXSHADER_CONSTANT* c = Writable(device, handle, values);
        if (!c)
            return D3DERR_INVALIDCALL;
        // values must hold four floats per vector for the full count, even for those Write cuts
        // off, because all are copied first.
        return Write(device, *c, std::vector<float>(values, values + size_t(count) * 4));
    }
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE handle, const float* value) override
    {
        return SetMatrixArray(device, handle, value, 1);
    }
    // Register k of a matrix holds its column k.
    HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) override
    {
        return Matrices(device, handle, values, count, false);
    }
    HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE handle, const float* value) override
    {
        return Matrices(device, handle, value, 1, true);
    }

private:
    const D3DXSHADER_CONSTANT* Find(D3DXHANDLE handle) const
    {
        if (!handle)
            return nullptr;
        // Handles from this table are found by address. The second pass compares the text, so a
        // plain name can be passed as a handle as well, and so can a handle from another table
        // that has the same constant name.
        for (const D3DXSHADER_CONSTANT& c : m_constants)
            if (c.Name.c_str() == handle)
                return &c;
        for (const D3DXSHADER_CONSTANT& c : m_constants)
            if (c.Name == handle)
                return &c;
        return nullptr;
    }
    // The shared entry check of the setters: samplers are refused because they have no float
    // registers to write.
    const D3DXSHADER_CONSTANT* Writable(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values) const
    {
        const D3DXSHADER_CONSTANT* c = Find(handle);
        if (!device || !values || !c || c->RegisterSet == D3DXRS_SAMPLER)
            return nullptr;
        return c;
    }
    HRESULT Matrices(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count, bool transpose)
    {
        const D3DXSHADER_CONSTANT* c = Writable(device, handle, values);
        if (!c)
            return D3DERR_INVALIDCALL;
        // A vector array takes a matrix as four registers, like a mat4.
        const UINT columns = c->Class == D3DXPC_MATRIX_COLUMNS ? c->Columns : 4;
        // A mat3 still reads its source as a 4x4 matrix but sends three registers, each with a
        // zero as its fourth component.
        const UINT rows = c->Class == D3DXPC_MATRIX_COLUMNS ? c->Rows : 4;
        std::vector<float> regs;
        for (UINT m = 0; m < count && regs.size() / 4 < c->RegisterCount; ++m) {
            // Each source matrix is 16 floats, whatever the size of the constant.
            const float* M = values + size_t(m) * 16;
            for (UINT k = 0; k < columns; ++k)
                for (UINT r = 0; r < 4; ++r)
                    regs.push_back(r >= rows ? 0.0f : transpose ? M[k * 4 + r] : M[r * 4 + k]);
        }
        return Write(device, *c, regs);
    }
    // Writes whole registers from the constant's first one, cut to the constant's registers.
    HRESULT Write(IDirect3DDevice9* device, const D3DXSHADER_CONSTANT& c, const std::vector<float>& regs) const
    {
        // The cut keeps a value from spilling into the constant next to it: a matrix sent to a
        // vec4[3] arrives with its first three registers.
        const UINT count = std::min<UINT>(UINT(regs.size() / 4), c.RegisterCount);
        if (count == 0)
            return D3D_OK;
        return m_kind == D3DXSHADER_KIND_VERTEX ? device->SetVertexShaderConstantF(c.RegisterIndex, regs.data(), count)
                                                : device->SetPixelShaderConstantF(c.RegisterIndex, regs.data(), count);
    }

    DWORD m_kind;
    std::vector<D3DXSHADER_CONSTANT> m_constants;
};

// Parses and checks the uniforms, and creates the table if one is wanted; a null table asks for
// the check alone. On failure *table is not touched, so callers set it to null beforehand.
HRESULT MakeTable(const std::string& text, DWORD kind, ID3DXConstantTable** table, std::string* errors)
{
    std::vector<D3DXSHADER_CONSTANT> constants;
    if (!D3DXParseShaderConstants(text.data(), text.size(), kind, &constants, errors))
        return E_FAIL;
    if (table)
        *table = new ConstantTable(kind, std::move(constants));
    return D3D_OK;
}

}  // namespace

bool D3DXParseShaderConstants(const char* text, std::size_t length, DWORD kind,
                              std::vector<D3DXSHADER_CONSTANT>* constants, std::string* errors)
{
    // The list is replaced, whereas messages are added to what errors already holds. All uniforms
    // are looked at before failing, so one call reports every bad declaration it meets.
    constants->clear();
    std::string problems;
    Conditions conditions;
    const std::string_view all(text, length);
    const std::string plain = StripComments(all);
    unsigned lineNumber = 1;
    size_t pos = 0;
    while (pos <= plain.size()) {
        size_t eol = plain.find('\n', pos);
        if (eol == std::string::npos)
            eol = plain.size();
        // code comes from the blanked copy and raw from the original, at the same offsets: one
        // tells what is declared, the other still has the register comment.
        const std::string_view code = Trim(std::string_view(plain).substr(pos, eol - pos));
        const std::string_view raw = all.substr(pos, eol - pos);
        unsigned next = lineNumber + 1;
        // Directive has to run first and on skipped lines too, or nested #if and #endif would no
        // longer pair up. The last test keeps a word like "uniforms" from matching.
        if (!conditions.Directive(code, &next) && conditions.Active() && code.substr(0, 7) == "uniform" &&
            (code.size() == 7 || !IsIdent(code[7]))) {
            // What follows the code on the original line is passed on as the comment, for example
            // " // register(c4)".
            const size_t codeEnd = raw.find(code) + code.size();
            D3DXSHADER_CONSTANT c;
            if (ParseUniform(code, raw.substr(std::min(codeEnd, raw.size())), lineNumber, kind, &c, &problems))
                constants->push_back(std::move(c));
        }
        // Takes the number after a #line directive when there was one, so messages name the lines
        // of the source before the insertions.
        lineNumber = next;
        pos = eol + 1;
    }
    // Two constants sharing a register would overwrite each other.
    for (size_t i = 0; i < constants->size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            // Ranges overlap when each starts before the other ends: c0 to c3 and c3 clash, c0 to
            // c3 and c4 do not. The sets are compared too, so s0 and c0 may exist together.
            const D3DXSHADER_CONSTANT &a = (*constants)[i], &b = (*constants)[j];
            if (a.Name == b.Name)
                problems += LineError(1, "uniform '" + a.Name + "' is declared twice");
            else if (a.RegisterSet == b.RegisterSet && a.RegisterIndex < b.RegisterIndex + b.RegisterCount &&
                     b.RegisterIndex < a.RegisterIndex + a.RegisterCount)
                problems += LineError(1, "uniforms '" + b.Name + "' and '" + a.Name + "' share registers");
        }
    if (errors)
        *errors += problems;
    // One problem voids the whole list; the caller gets a complete set of constants or none.
    if (!problems.empty())
        constants->clear();
    return problems.empty();
}

// Returns a pointer into the blob itself, valid as long as the blob is, or null with the reason in
// *problem when that is given. It has no size to go by, so the caller must know that a header can
// be read from code.
const char* D3DXCheckShaderBlob(const DWORD* code, DWORD kind, std::string* problem)
{
    auto refuse = [problem](const char* why) -> const char* {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (!code)
        return refuse("no code");
    const auto* header = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code);
    if (header->Magic != D3DXSHADER_BLOB_MAGIC)
        return refuse("not a program blob (bad magic)");
    if (header->Kind != kind)
        return refuse(header->Kind == D3DXSHADER_KIND_VERTEX   ? "a vertex program where a pixel program is expected"
                      : header->Kind == D3DXSHADER_KIND_PIXEL ? "a pixel program where a vertex program is expected"
                                                               : "unknown program kind");
    if (header->TextLength == 0 || header->TextLength > D3DXSHADER_MAX_TEXT)
        return refuse("program text length out of bounds");
    const char* text = reinterpret_cast<const char*>(header + 1);
    // Stops at the first zero: a blob claiming more text than it holds is caught at its end.
    for (DWORD i = 0; i < header->TextLength; ++i)
        if (text[i] == '\0')
            return refuse("program text is shorter than its header says");
    // A text of exactly the stated length has its zero here. With the loop above this fixes the
    // length from both sides.
    if (text[header->TextLength] != '\0')
        return refuse("program text is longer than its header says");
    return text;
}

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(bytes);
    return *buffer ? D3D_OK : E_OUTOFMEMORY;
}

// Order of work: check the arguments, prepare the text, parse its uniforms, test the size, then
// make the blob. The include and flags arguments are not used. On success the caller owns the blob
// and, if asked for, the table.
HRESULT D3DXCompileShader(const char* source, UINT sourceLength, const D3DXMACRO* defines, ID3DXInclude*,
                          const char* functionName, const char* profile, DWORD, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    // Outputs are cleared before the first check, so a failed call leaves no stale pointer behind.
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (constantTable)
        *constantTable = nullptr;
    DWORD kind = 0;
    if (!source || !shader || !ValidName(functionName) || !KindFromProfile(profile, &kind)) {
        SetErrors(errors, "invalid call: source, code buffer, entry name and a vs_/ps_ profile are needed\n");
        return D3DERR_INVALIDCALL;
    }
    // The text ends at sourceLength or at the first zero, whichever comes sooner, so the source
    // may but need not be terminated.
    const std::string_view text(source, strnlen(source, sourceLength));
    std::string messages;
    const std::string prepared = Prepare(text, kind, defines, functionName, &messages);
    ID3DXConstantTable* table = nullptr;
    // An empty text is the sign that Prepare failed, and messages then has the reason. The table
    // is built from the prepared text because its defines decide which uniforms count.
    if (prepared.empty() || FAILED(MakeTable(prepared, kind, &table, &messages))) {
        SetErrors(errors, messages);
        return E_FAIL;
    }
    // The same limit that D3DXCheckShaderBlob applies, tested here so that no blob is produced
    // which it would refuse. The table exists by now and has to be released.
    if (prepared.size() > D3DXSHADER_MAX_TEXT) {
        table->Release();
        SetErrors(errors, "program text too long\n");
        return E_FAIL;
    }
    *shader = MakeBlob(kind, prepared);
    if (constantTable)
        *constantTable = table;
    else
        table->Release();
    return D3D_OK;
}

// Expects a line naming the kind, then the GLSL version line and a program whose entry is main.
// Uniforms are checked but no table is returned; D3DXGetShaderConstantTable can build it from the
// blob.
HRESULT D3DXAssembleShader(const char* source, UINT sourceLength, const D3DXMACRO* defines, ID3DXInclude*, DWORD,
                           ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (!source || !shader) {
        SetErrors(errors, "invalid call\n");
        return D3DERR_INVALIDCALL;
    }
    const std::string_view text(source, strnlen(source, sourceLength));
    // The first non-blank line names the kind: vs_2_0, ps.1.1, ...
    size_t pos = 0;
    unsigned line = 1;
    std::string_view first;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        first = Trim(text.substr(pos, eol - pos));
        // Without a final line break this is one past the end of the text, which is why the later
        // cuts use std::min.
        pos = eol + 1;
        if (!first.empty())
            break;
        ++line;
    }
    DWORD kind = 0;
    // Six characters is the length of "vs_2_0" and "ps.1.1". The size test comes first, so the
    // characters at 2 and 3 exist when they are read.
    const bool named = first.size() >= 6 && (first.substr(0, 2) == "vs" || first.substr(0, 2) == "ps") &&
                       (first[2] == '_' || first[2] == '.') && std::isdigit(static_cast<unsigned char>(first[3]));
    if (!named) {
        SetErrors(errors, LineError(line, "the first line must name the program kind (vs_2_0 or ps_2_0)"));
        return E_FAIL;
    }
    kind = first[0] == 'v' ? D3DXSHADER_KIND_VERTEX : D3DXSHADER_KIND_PIXEL;
    // The kind line becomes blank so the line numbers stay those of the file.
    std::string body(text.substr(0, std::min(pos, text.size())));
    // Line breaks stay and the rest becomes spaces, so FindVersionLine skips this part while still
    // counting its lines.
    for (char& c : body)
        if (c != '\n')
            c = ' ';
    body.append(text.substr(std::min(pos, text.size())));
    std::string messages;
    const std::string prepared = Prepare(body, kind, defines, "main", &messages);
    if (prepared.empty() || FAILED(MakeTable(prepared, kind, nullptr, &messages)) ||
        prepared.size() > D3DXSHADER_MAX_TEXT) {
        // Prepare and MakeTable leave a message when they fail; no message means that the size
        // test was the one that failed.
        SetErrors(errors, messages.empty() ? "program text too long\n" : messages);
        return E_FAIL;
    }
    *shader = MakeBlob(kind, prepared);
    return D3D_OK;
}

HRESULT D3DXGetShaderConstantTable(const DWORD* code, ID3DXConstantTable** constantTable)
{
    if (!constantTable)
        return D3DERR_INVALIDCALL;
    *constantTable = nullptr;
    // Tested before the header's other fields are used, so that foreign data is turned away on its
    // first DWORD.
    if (!code || code[0] != D3DXSHADER_BLOB_MAGIC) {
        std::fprintf(stderr, "D3DXGetShaderConstantTable: not a program blob\n");
        return D3DERR_INVALIDCALL;
    }
    const DWORD kind = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code)->Kind;
    std::string problem;
    // The blob's own kind is passed in, so the comparison of kinds holds by itself and vertex and
    // pixel blobs are both accepted.
    const char* text = D3DXCheckShaderBlob(code, kind, &problem);
    if (!text) {
        std::fprintf(stderr, "D3DXGetShaderConstantTable: %s\n", problem.c_str());
        return D3DERR_INVALIDCALL;
    }
    std::string errors;
    // The text in the blob already contains the defines and the #line directive, so this gives the
    // same constants and line numbers as the compile did.
    if (FAILED(MakeTable(text, kind, constantTable, &errors))) {
        std::fprintf(stderr, "D3DXGetShaderConstantTable: %s", errors.c_str());
        return E_FAIL;
    }
    return D3D_OK;
}

// For a blob in a block of known size: it makes sure the stated text lies inside the block before
// the other overload scans it. Returns 0 for anything that is not a blob.
UINT D3DXGetShaderSize(const DWORD* code, std::size_t bytes)
{
    if (!code || bytes < sizeof(D3DXSHADER_BLOB_HEADER))
        return 0;
    D3DXSHADER_BLOB_HEADER header{};
    // Reads a local copy of the header; the size test above ensures that this many bytes are there
    // and that bytes - sizeof header cannot wrap.
    std::memcpy(&header, code, sizeof header);
    // The text and its ending zero must be inside the bytes before anything scans it.
    if (header.Magic != D3DXSHADER_BLOB_MAGIC || header.TextLength == 0 || header.TextLength > D3DXSHADER_MAX_TEXT ||
        header.TextLength >= bytes - sizeof header)
        return 0;
    return D3DXGetShaderSize(code);
}

// Scans the text without knowing where the memory ends, so the caller must vouch for a complete
// blob or use the overload that takes the byte count.
UINT D3DXGetShaderSize(const DWORD* code)
{
    if (!code || code[0] != D3DXSHADER_BLOB_MAGIC)
        return 0;
    const DWORD kind = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code)->Kind;
    if (!D3DXCheckShaderBlob(code, kind, nullptr))
        return 0;
    const auto* header = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code);
    // Header, text and ending zero, rounded up to whole DWORDs: a text of 5 characters needs 6
    // bytes with its zero and counts as 8. Buffer rounds its storage the same way, so copying this
    // many bytes out of a blob made here stays inside it.
    return static_cast<UINT>((sizeof(D3DXSHADER_BLOB_HEADER) + header->TextLength + 1 + 3) / 4 * 4);
}
