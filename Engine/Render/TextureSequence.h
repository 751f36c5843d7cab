// A numbered set of up to 512 frame textures, loose DDS files named by three-digit numbers in one
// folder. Frames keep only their name and path; each texture request goes through the registry.
#pragma once

#include "Comun/RefPtr.h"

#include <cstdint>

class CTexture;

class TextureSequenceFrame {
public:
    static constexpr int kNameLength = 64;
    static constexpr int kPathLength = 260;

    TextureSequenceFrame();
    TextureSequenceFrame(const char* name, const char* path);

    // Longer texts keep their first 63 (name) or 259 (path) characters.
    void Set(const char* name, const char* path);
    TRefPtr<CTexture> GetTexture() const;

    const char* GetName() const { return m_name; }
    const char* GetPath() const { return m_path; }
    float GetValue() const { return m_value; }

private:
    char m_name[kNameLength] = {};
    char m_path[kPathLength] = {};
    float m_value = 1.0f;
};

class TextureSequence {
public:
    static constexpr int kSlotCount = 512;

    TextureSequence();
    ~TextureSequence();
    TextureSequence(const TextureSequence&) = delete;
    TextureSequence& operator=(const TextureSequence&) = delete;

    TextureSequenceFrame* GetFrame(std::int32_t i) const;
    TRefPtr<CTexture> GetFrameTexture(std::int32_t i) const;
    void Clear();
    // Fills slots 0.. with the frames "Data\BioTypes\Summer\000.dds" onwards, up to the first
    // number whose file cannot be opened.
    void Load();

    const char* GetName() const { return m_name; }

private:
    char m_name[64] = {};
    TextureSequenceFrame* m_frames[kSlotCount] = {};
};
