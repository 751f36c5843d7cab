// What every window frame is made of and shares: where the frame pieces come from (the window
// model files, or a source a tool or test installs) and the generator of the tiles' variant
// digits. The variant digits come from a generator of the interface's own, seeded fixed, so that
// building a window never moves the game's randomizer (network games replay that one in step).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CDynamicObject;

namespace uInterface {

class Component;

// The variant digit (0..4) of each frame tile: one mix of a 32-bit state per tile name drawn.
class CFrameVariantGenerator {
public:
    static constexpr std::uint32_t kSeed = 0x5EED1234u;

    explicit CFrameVariantGenerator(std::uint32_t seed = kSeed) : m_state(seed) {}
    // One draw: the next mixed value modulo 5.
    int Draw();
    void Reset(std::uint32_t seed = kSeed) {
        m_state = seed;
        m_draws = 0;
    }
    std::uint64_t GetDrawCount() const { return m_draws; }

private:
    std::uint32_t m_state;
    std::uint64_t m_draws = 0;
};

class CWindowSkin {
public:
    // An unscaled, unplaced model of a frame piece by its name, or null when there is none.
    using ModelSource = std::function<std::unique_ptr<CDynamicObject>(const char* name)>;

    // Created on first use; the campaign interface deletes it when it goes (Release).
    static CWindowSkin& GetInstance();
    static CWindowSkin* PeekInstance();
    static void Release();

    CWindowSkin() = default;
    CWindowSkin(const CWindowSkin&) = delete;
    CWindowSkin& operator=(const CWindowSkin&) = delete;

    // Null puts the window model files back.
    void SetModelSource(ModelSource source) { m_source = std::move(source); }
    bool HasModelSource() const { return static_cast<bool>(m_source); }

    // A frame piece for the window: scaled by 0.5 and placed at the owner's 3D position, as
    // Component::LoadWindowModel gives the files. Null with one log line when the piece is missing.
    std::unique_ptr<CDynamicObject> LoadPiece(Component& owner, const char* name);

    // A copy of the interface quad, for the widgets that take their quad from the skin.
    std::unique_ptr<CDynamicObject> CloneQuad() const;

    CFrameVariantGenerator& Variants() { return m_variants; }
    int DrawVariant() { return m_variants.Draw(); }

private:
    ModelSource m_source;
    CFrameVariantGenerator m_variants;
};

}  // namespace uInterface
