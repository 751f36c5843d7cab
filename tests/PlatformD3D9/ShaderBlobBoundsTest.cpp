// Code blobs read from files: the size check must read nothing past the file's bytes. Each blob is
// placed at the very end of a readable page with an unreadable page after it, so any byte read past
// the end faults instead of passing unnoticed.
#include "Platform/D3D9/D3DX.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Maps two pages, closes the second and puts the bytes so that the last one touches the border;
// the tests pass that pointer to D3DXGetShaderSize. With 4096-byte pages a 28-byte blob starts at
// offset 4068. Blob() builds the input with a header that may disagree with the text behind it,
// and a size of 0 means the blob was refused. The object owns the mapping, so pointers from Code()
// end with it.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<char>& bytes) {
        m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* p = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
        // After a failed mapping the data pointer stays null, so Ok() has to be asked before
        // Code() is used.
        if (!m_base) return;
        mprotect(m_base + m_page, m_page, PROT_NONE);
        // Counts back from the border between the pages. The bytes must fit in one page, or the
        // start would fall before the mapping.
        m_data = m_base + m_page - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
    }
    ~GuardedBytes() {
        if (m_base) munmap(m_base, 2 * m_page);
    }
    const DWORD* Code() const { return reinterpret_cast<const DWORD*>(m_data); }
    bool Ok() const { return m_base != nullptr; }

private:
    std::size_t m_page = 0;
    char* m_base = nullptr;
    char* m_data = nullptr;
};

// textLength goes into the header as given and is not checked against text, which lets a case
// claim 1000 characters and supply 4.
std::vector<char> Blob(DWORD kind, DWORD textLength, const std::string& text) {
    const D3DXSHADER_BLOB_HEADER header{D3DXSHADER_BLOB_MAGIC, kind, textLength};
    std::vector<char> bytes(sizeof header + text.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    if (!text.empty()) std::memcpy(bytes.data() + sizeof header, text.data(), text.size());
    return bytes;
}

struct BlobCase {
    const char* what;
    std::vector<char> bytes;
    UINT size;  // expected answer
};

TEST(ShaderBlobBounds, SizeOfAFileBlobReadsOnlyTheFile) {
    const std::string text = "void main(){}";  // 13 characters
    // The header takes 12 bytes, so 12 + 13 characters + 1 zero = 26, rounded up to a whole word:
    // 28. In the "shorter than claimed" case a zero sits at index 2 and index 8, where the
    // terminator belongs, holds 'h'. That string is given its length of 10 because it contains
    // zeros.
    const BlobCase cases[] = {
        {"whole blob with its zero", Blob(D3DXSHADER_KIND_VERTEX, 13, text + '\0'), 28},
        {"whole blob padded to a word", Blob(D3DXSHADER_KIND_PIXEL, 13, text + std::string(3, '\0')), 28},
        {"text fills the file, no zero (multiple of 4)", Blob(D3DXSHADER_KIND_VERTEX, 4, "abcd"), 0},
        {"header claims far more text than the file", Blob(D3DXSHADER_KIND_VERTEX, 1000, "abcd"), 0},
        {"header claims the largest text", Blob(D3DXSHADER_KIND_VERTEX, D3DXSHADER_MAX_TEXT, "abcdefgh"), 0},
        {"text shorter than claimed", Blob(D3DXSHADER_KIND_VERTEX, 8, std::string("ab\0cdefgh\0", 10)), 0},
        {"no text at all", Blob(D3DXSHADER_KIND_VERTEX, 0, ""), 0},
        {"header cut short", std::vector<char>(8, 'Z'), 0},
        {"not a blob", std::vector<char>(16, 'x'), 0},
    };
    for (const BlobCase& c : cases) {
        GuardedBytes guarded(c.bytes);
        // Stops the test before a null pointer could reach the size check.
        ASSERT_TRUE(guarded.Ok());
        EXPECT_EQ(D3DXGetShaderSize(guarded.Code(), c.bytes.size()), c.size) << c.what;
    }
}

TEST(ShaderBlobBounds, CompiledBlobsKeepTheirSize) {
    const char* text = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXCompileShader(text, UINT(std::strlen(text)), nullptr, nullptr, "main", "vs_2_0", 0, &code, nullptr,
                                nullptr),
              D3D_OK);
    const auto* words = static_cast<const DWORD*>(code->GetBufferPointer());
    // Checks that the bounded and the unbounded form agree on a blob the compiler made, and that
    // this size is the whole buffer.
    EXPECT_EQ(D3DXGetShaderSize(words, code->GetBufferSize()), D3DXGetShaderSize(words));
    EXPECT_EQ(D3DXGetShaderSize(words, code->GetBufferSize()), code->GetBufferSize());
    // Padding adds at most 3 bytes after the zero, so taking off the last word removes the zero as
    // well.
    EXPECT_EQ(D3DXGetShaderSize(words, code->GetBufferSize() - 4), 0u);  // cut: the zero is gone
    code->Release();
}

}  // namespace
