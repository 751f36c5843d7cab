/*
 * Keeps a technology card's picture and its connecting bars in step with its research state. The
 * name decides both the technology id and the texture base, so the constructor and SetName look it
 * up before loading the textures. SetState only notes the request; Update applies it on the next
 * visible frame by switching between textures that are already loaded.
 */
#include "Manager/Interface/TechnologyCard.h"

#include "Interface3D/Imagen3D.h"
#include "Interface3D/WindowTextures.h"
#include "Manager/Tables/TechnologyTable.h"

namespace uInterface {

namespace {

constexpr const char* kGreyLine = "color_gris.dds";
constexpr const char* kInteriorLine = "interior.dds";

TRefPtr<CTexture> LoadWindowFile(const std::string& file) { return LoadInterfaceTexture(WindowTexturePath(file)); }

}  // namespace

int FichaTecnologia::TechnologyOfKey(const std::string& key) {
    // The keys are the technology table's own short names.
    for (int id = 0; id < MANTechnologies::kCount; ++id)
        if (key == MANTechnologies::GetName(id)) return id;
    return -1;
}

FichaTecnologia::FichaTecnologia(Composed* parent, const char* name, float sizeX, float sizeY, int technology)
    : PulsableIcon(parent, name, "", sizeX, sizeY), m_technology(technology) {
    m_type = UI_TYPE_FICHATECNOLOGIA;
    LookUpTechnology();
    LoadResources();
}

FichaTecnologia::~FichaTecnologia() = default;

void FichaTecnologia::LookUpTechnology() {
    const int id = TechnologyOfKey(m_name);
    if (id >= 0) m_technology = id;
    m_textureBase = m_name == "light" ? "RawMaterial02" : "RawMaterial01";
}

void FichaTecnologia::SetName(const char* name) {
    PulsableIcon::SetName(name);
    LookUpTechnology();
    LoadResources();
}

void FichaTecnologia::LoadResources() {
    SetBase(m_textureBase.c_str());
    // The quad at the card's size and the base's four looks ("%s", "_b", "_c", "_d").
    PulsableIcon::LoadResources();
    m_greyLine = LoadWindowFile(kGreyLine);
    m_interiorLine = LoadWindowFile(kInteriorLine);
    // These two looks come from the base class, so they can be fetched only after its
    // LoadResources has run.
    m_available = TRefPtr<CTexture>(GetLookTexture(LOOK_HOVER));
    m_owned = TRefPtr<CTexture>(GetLookTexture(LOOK_NORMAL));
    m_queued = LoadWindowFile(m_textureBase + "_c.dds");
    m_researching = LoadWindowFile(m_textureBase + "_r.dds");
    // Reloading ends on the available picture and leaves m_state alone; unless a change is still
    // pending, an owned card needs SetState(3) again to look owned.
    Show(m_textureBase + "_b.dds", m_available);
}

void FichaTecnologia::Show(const std::string& file, const TRefPtr<CTexture>& texture) {
    m_shownName = file;
    SetTexture(texture.Get());
}

void FichaTecnologia::TextureLines(const char* file, const TRefPtr<CTexture>& texture) {
    m_lineTexture = file;
    for (Component* line : m_lines)
        if (auto* bar = dynamic_cast<Imagen3D*>(line)) bar->ShowTexture(texture);
}

void FichaTecnologia::SetState(int state) {
    m_state = state;
    m_pending = true;
}

// The card keeps a bare pointer that TextureLines follows later, so a bar has to outlive the
// card's last state change.
void FichaTecnologia::AddLine(Component* line) {
    if (!line) return;
    m_lines.push_back(line);
    m_lineTexture = kGreyLine;
    if (auto* bar = dynamic_cast<Imagen3D*>(line)) bar->ShowTexture(m_greyLine);
}

void FichaTecnologia::Update() {
    // A hidden card keeps its pending state and applies it once it is visible again.
    if (!m_visible) return;
    Composed::Update();
    if (m_pending) {
        switch (m_state) {
            case 0:
                Show(m_textureBase + "_b.dds", m_available);
                TextureLines(kGreyLine, m_greyLine);
                break;
            case 1:
                Show(m_textureBase + "_c.dds", m_queued);
                TextureLines(kInteriorLine, m_interiorLine);
                break;
            // States 2 and 3 leave the bars alone: a card that was queued first keeps the interior
            // texture on them.
            case 2:
                Show(m_textureBase + "_r.dds", m_researching);
                break;
            case 3:
                Show(m_textureBase + ".dds", m_owned);
                break;
            default:
                break;
        }
        m_pending = false;
    }
    FaceCamera();
}

}  // namespace uInterface
