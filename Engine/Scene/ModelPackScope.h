// The packs a model is read through: a texture pack selected on the shared texture file
// and a model pack open in the resource manager. Each is taken only when nobody holds it already
// and the game folder has the pack (a folder of loose files still reads); the scope lets go of
// what it took, and only that.
#pragma once

class CModelPackScope {
public:
    // A slot of -1 is not taken. A texture slot whose pack is not shipped reads through its chain.
    CModelPackScope(int textureSlot, int modelSlot);
    ~CModelPackScope();
    CModelPackScope(const CModelPackScope&) = delete;
    CModelPackScope& operator=(const CModelPackScope&) = delete;

    bool HasTexturePack() const { return m_texturePack; }
    bool HasModelPack() const { return m_modelPack; }

    // The packs of the battle's buildings (by group 0..3) and of its scenario elements and special
    // control objects.
    static constexpr int kBuildingModels = 16;
    static constexpr int kBuildingTextures = 17;  // + group; falls back to 21
    static constexpr int kElementModels = 2;
    static constexpr int kElementTextures = 10;

private:
    bool m_texturePack = false;
    bool m_modelPack = false;
};
