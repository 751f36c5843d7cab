// A node of a technology diagram: an icon named by a technology's key ("camuflaje" .. "n_bomb")
// that owns the bars connecting it to other nodes. Its state (0 available, 1 queued, 2 being
// researched, 3 owned) picks its picture and the bars' texture at the next frame.
#pragma once

#include <string>
#include <vector>

#include "Interface3D/PulsableIcon.h"

namespace uInterface {

class FichaTecnologia : public PulsableIcon {
public:
    // The id a card keeps until its name is a technology's key.
    static constexpr int kUnknownTechnology = 42;

    FichaTecnologia(Composed* parent, const char* name, float sizeX, float sizeY, int technology);
    ~FichaTecnologia() override;

    // Applied by the next frame; several calls in one frame leave the last.
    virtual void SetState(int state);
    // The id of the card's key (unchanged for any other name) and the texture base name.
    virtual void LookUpTechnology();
    virtual int GetTechnologyId() const { return m_technology; }
    virtual int GetState() const { return m_state; }
    virtual void AddRelatedId(int id) { m_related.push_back(id); }
    // The bar stays its parent's; the card gives it the grey texture and remembers it.
    virtual void AddLine(Component* line);
    virtual int GetRelatedCount() const { return static_cast<int>(m_related.size()); }
    virtual int GetLineCountAttached() const { return static_cast<int>(m_lines.size()); }
    virtual int GetLineCount() const { return m_lineCount; }
    virtual void SetLineCount(int count) { m_lineCount = count; }
    virtual const std::vector<Component*>& GetLines() const { return m_lines; }

    void SetName(const char* name) override;
    void LoadResources() override;
    void Update() override;

    int GetTechnology() const { return m_technology; }
    bool IsStatePending() const { return m_pending; }
    const std::string& GetTextureBaseName() const { return m_textureBase; }
    // The file shown now and the bars' texture.
    const std::string& GetShownName() const { return m_shownName; }
    const std::string& GetLineTextureName() const { return m_lineTexture; }

    // The id of a technology key; -1 for any other name.
    static int TechnologyOfKey(const std::string& key);

private:
    void Show(const std::string& file, const TRefPtr<CTexture>& texture);
    void TextureLines(const char* file, const TRefPtr<CTexture>& texture);

    int m_technology = kUnknownTechnology;
    std::string m_textureBase = "RawMaterial01";
    int m_state = 0;
    bool m_pending = false;
    int m_lineCount = 0;
    std::vector<Component*> m_lines;
    std::vector<int> m_related;
    std::string m_shownName;
    std::string m_lineTexture;
    TRefPtr<CTexture> m_greyLine;
    TRefPtr<CTexture> m_interiorLine;
    TRefPtr<CTexture> m_available;
    TRefPtr<CTexture> m_owned;
    TRefPtr<CTexture> m_queued;
    TRefPtr<CTexture> m_researching;
};

}  // namespace uInterface
