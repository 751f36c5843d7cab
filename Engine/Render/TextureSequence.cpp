/*
 * Keeps a fixed row of texture slots filled from numbered files in one folder. Load empties the
 * row, then adds a frame per file until a number is missing. Frames are owned by the sequence and
 * store only text; the texture itself is requested from CTexture on each GetFrameTexture call,
 * which gives null for an empty or out-of-range slot.
 */
#include "Engine/Render/TextureSequence.h"

#include "Comun/FastFile.h"
#include "Engine/Render/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Longer text is cut to capacity - 1 characters and always terminated; null counts as empty.
// Capacity must be at least 1.
void CopyCapped(char* destination, std::size_t capacity, const char* text) {
    if (!text) text = "";
    const std::size_t length = std::min(std::strlen(text), capacity - 1);
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

}  // namespace

TextureSequenceFrame::TextureSequenceFrame() = default;

TextureSequenceFrame::TextureSequenceFrame(const char* name, const char* path) { Set(name, path); }

void TextureSequenceFrame::Set(const char* name, const char* path) {
    CopyCapped(m_name, sizeof m_name, name);
    CopyCapped(m_path, sizeof m_path, path);
}

TRefPtr<CTexture> TextureSequenceFrame::GetTexture() const { return CTexture::GetTexture(m_path, TEXLOAD_MIPMAPS); }

TextureSequence::TextureSequence() = default;

TextureSequence::~TextureSequence() { Clear(); }

TextureSequenceFrame* TextureSequence::GetFrame(std::int32_t i) const {
    if (i < 0 || i >= kSlotCount) return nullptr;
    return m_frames[i];
}

TRefPtr<CTexture> TextureSequence::GetFrameTexture(std::int32_t i) const {
    TextureSequenceFrame* frame = GetFrame(i);
    return frame ? frame->GetTexture() : nullptr;
}

void TextureSequence::Clear() {
    m_name[0] = '\0';
    for (TextureSequenceFrame*& frame : m_frames) {
        delete frame;
        frame = nullptr;
    }
}

void TextureSequence::Load() {
    Clear();
    CopyCapped(m_name, sizeof m_name, "No named");
    const char* folder = "Data\\BioTypes\\Summer\\";
    for (int i = 0; i < kSlotCount; ++i) {
        char file[TextureSequenceFrame::kPathLength];
        std::snprintf(file, sizeof file, "%s%03i.dds", folder, i);
        CFastFile probe;
        // The first gap ends the sequence: with 000.dds, 001.dds and 003.dds, only slots 0 and 1
        // are filled.
        if (!probe.Open(nullptr, file, 0)) break;
        auto* frame = new TextureSequenceFrame;
        frame->Set(file, file);
        m_frames[i] = frame;
    }
}
