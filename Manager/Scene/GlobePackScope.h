// The packs the campaign globe reads through while it is built or rebuilt after a battle: the
// campaign textures pack for every texture opened meanwhile (a loose slot: it is selected even
// when the game folder has no such pack) and the auxiliary models pack, opened only when the game
// folder has it. Both are let go when the scope ends, and only what the scope itself took.
#pragma once

class CGlobePackScope {
public:
    static constexpr int kTexturePackSlot = 37;
    static constexpr int kModelPackSlot = 35;

    CGlobePackScope();
    ~CGlobePackScope();
    CGlobePackScope(const CGlobePackScope&) = delete;
    CGlobePackScope& operator=(const CGlobePackScope&) = delete;

    // False when another selection was already in place (that one is kept) or the slot failed.
    bool HasTexturePack() const { return m_texturePack; }
    bool HasModelPack() const { return m_modelPack; }

private:
    bool m_texturePack = false;
    bool m_modelPack = false;
};
