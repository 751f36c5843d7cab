// The map-mode selector and the live campaign behind it.
#include "Manager/Scene/InformationFilter.h"

#include <cmath>

#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Manager/Scene/InformationFilterRenderers.h"
#include "Manager/Turn.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Indexed by mode number, so the order must match the numbers given to SwitchOn and RenderMode.
// Entries 0 to 7 belong to the cycle; 8 to 13 are reached through SelectFilter or the test keys.
constexpr const char* kModeNames[CMANInformationFilter::kModeCount] = {
    "ALL INFO OF THE TERRITORIES", "AFFINITY IN TERRITORIES", "POTENTIAL IN TERRITORIES",
    "Airports",                    "Harbours",                "Starting Situation",
    "Wealth Rate",                 "TAXES IN TERRITORIES",    "BUILDINGS IN TERRITORIES",
    "NAME OF TERRITORIES",         "TYPE OF TERRITORIES",     "STATUS OF TERRITORIES",
    "VALUE OF TERRITORIES",        "TERRITORY ZONES",
};

constexpr float kCaptionX = 0.4f;
constexpr float kCaptionY = 0.8f;
constexpr float kCaptionNameY = 0.825f;
constexpr float kCaptionHeight = 0.02f;

// One shared object, built on the first call, so a filter constructed early still finds it ready.
// The filter and its renderers only point to it and never delete it.
IInformationFilterWorld& LiveWorld() {
    static IInformationFilterWorld world;
    return world;
}

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

// Looked up again on each call instead of being kept, so a change of scene is followed at once.
// Null without a scene, and each caller has its own answer for that case.
const C_Camera* SceneCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene != nullptr ? scene->GetCamera() : nullptr;
}

}  // namespace

// ---- The live campaign

int IInformationFilterWorld::GetPlayerNation() const { return Factions()->GetPlayerFactionIndex(); }

// The existence test comes first, so a question asked without a campaign gets null, the same
// answer as for an empty slot.
C_MANTerritory* IInformationFilterWorld::GetTerritory(int id) const {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

bool IInformationFilterWorld::IsHiddenFromPlayer(const C_MANTerritory* territory) const {
    return Factions()->IsTerritoryHiddenFromPlayer(territory);
}

bool IInformationFilterWorld::HasRelationState0(int a, int b) const { return Factions()->HasFactionStatus0(a, b); }

bool IInformationFilterWorld::HasTreatyWith(int a, int b) const { return Factions()->CheckTreatyWith(a, b); }

// A negative player index means there is no player nation to ask about, so the answer is false
// before HasSpyOfNation is reached.
bool IInformationFilterWorld::IsSpiedByPlayer(const C_MANTerritory* territory) const {
    const int player = GetPlayerNation();
    return territory != nullptr && player >= 0 && territory->HasSpyOfNation(player, false);
}

// An unknown nation counts as having no credits. QueuePicture relies on this: an unpaid element
// with a cost above 0 then shows greyed.
float IInformationFilterWorld::GetNationCredits(int nation) const {
    const CMANFaction* faction = Factions()->GetFaction(nation);
    return faction != nullptr ? faction->GetCredits() : 0.0f;
}

// The null test is needed because building a std::string from a null pointer is undefined.
std::string IInformationFilterWorld::GetText(int textId) const {
    const char* text = CTexto::GetInstancePtr()->GetText(textId);
    return text != nullptr ? text : "";
}

bool IInformationFilterWorld::IsPlayerTurn() const {
    return CMANTurn::IsCreated() && CMANTurn::GetInstancePtr()->IsPlayerTurn();
}

bool IInformationFilterWorld::IsInterfaceBusy() const {
    return MANInterfaceManager::IsCreated() && MANInterfaceManager::GetInstancePtr()->IsBusy();
}

bool IInformationFilterWorld::IsTesting() const { return C_Config::GetInstancePtr()->PRUEBAS; }

bool IInformationFilterWorld::IsActionPressed(int action) const {
    return CampaignServices::Session().IsActionPressed(action);
}

vector3<float> IInformationFilterWorld::GetCameraEye() const {
    const C_Camera* camera = SceneCamera();
    return camera != nullptr ? camera->GetPosition() : vector3<float>{};
}

// Straight-line length from eye to target. Without a camera the default globe distance stands in,
// so callers still get a usable value.
float IInformationFilterWorld::GetCameraDistance() const {
    const C_Camera* camera = SceneCamera();
    if (camera == nullptr) return GetGlobeCameraConstants().defDistance;
    const vector3<float> d = camera->GetPosition() - camera->GetTarget();
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float IInformationFilterWorld::GetMaxCameraDistance() const { return GetGlobeCameraConstants().maxDistance; }

// x and y are written only on success. The camera projects to whole pixels, so the floats carry no
// fraction.
bool IInformationFilterWorld::ProjectToPixels(const vector3<float>& point, float& x, float& y) const {
    const C_Camera* camera = SceneCamera();
    if (camera == nullptr) return false;
    int px = 0, py = 0;
    if (!camera->ProjectToPixels(&point, &px, &py)) return false;
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return true;
}

// 0 without a video device; whoever divides by the size must test for that first, as DrawAllInfo
// does.
int IInformationFilterWorld::GetScreenWidth() const {
    const C_Video* video = C_Video::PeekInstance();
    return video != nullptr ? video->GetWidth() : 0;
}

int IInformationFilterWorld::GetScreenHeight() const {
    const C_Video* video = C_Video::PeekInstance();
    return video != nullptr ? video->GetHeight() : 0;
}

// On failure x and y keep what the caller put in them; DrawAllInfo uses this by starting both at
// -1.
bool IInformationFilterWorld::GetMousePixels(float& x, float& y) const {
    POINT point{};
    if (!GetCursorPos(&point)) return false;
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
    return true;
}

int IInformationFilterWorld::GetTerritoryUnderCursor() const {
    return CampaignServices::GlobeInput().GetTerritoryUnderCursor();
}

// Without a campaign the answer is 0, the same number as kPoliticalColouring.
int IInformationFilterWorld::GetColouringMode() const {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetDisplayMode() : 0;
}

void IInformationFilterWorld::SetColouringMode(int mode) {
    // Without a campaign there is nothing to colour; the table starts political anyway.
    if (CMANGlobeTerritories::IsCreated()) CMANGlobeTerritories::GetInstancePtr()->SetDisplayMode(mode);
}

// Without an interface manager the call does nothing, so the filter can be switched or released
// when there is no button to repaint.
void IInformationFilterWorld::SetFilterButtonPicture(int picture) {
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->SetFilterButtonPicture(picture);
}

void IInformationFilterWorld::CloseToolTip() { CampaignServices::Interface().HideToolTip(); }

// ---- The selector

CMANInformationFilter::CMANInformationFilter()
    : m_world(&LiveWorld()), m_renderers(std::make_unique<CMANInformationFilterRenderers>(m_world)) {}

// Defined here and not in the header because the unique_ptr needs the complete renderers type to
// delete it, and the header only forward-declares it.
CMANInformationFilter::~CMANInformationFilter() = default;

const char* CMANInformationFilter::GetModeName(int mode) {
    return mode >= 0 && mode < kModeCount ? kModeNames[mode] : "";
}

// The renderers hold their own pointer to the world, so both must change together. The world is
// not owned and has to outlive its use here; the mode and the active state stay as they were.
void CMANInformationFilter::SetWorld(IInformationFilterWorld* world) {
    m_world = world != nullptr ? world : &LiveWorld();
    m_renderers->SetWorld(m_world);
}

// m_mode keeps its last value. That is harmless, because both ways of switching on, SwitchOn and
// the toggle key, set it again.
void CMANInformationFilter::SwitchOff() {
    m_active = false;
    m_world->SetColouringMode(kPoliticalColouring);
    m_world->SetFilterButtonPicture(0);
}

// Mode 0 keeps the political colouring, while the other modes hand the colours to the filter.
// Button picture 0 means off, so the pictures are shifted by one: mode 7 shows picture 8.
void CMANInformationFilter::SwitchOn(int mode) {
    m_active = true;
    m_mode = mode;
    m_world->SetColouringMode(mode == 0 ? kPoliticalColouring : kMapModeColouring);
    m_world->SetFilterButtonPicture(mode + 1);
}

void CMANInformationFilter::SelectFilter(int mode) {
    if (mode < 0 || mode >= kModeCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANInformationFilter::SelectFilter", "Modo de filtro no valido: %d", mode);
        return;
    }
    // m_active has to be tested too, because m_mode survives switching off: after mode 3 was
    // turned off, choosing 3 again must turn it on.
    if (m_active && mode == m_mode)
        SwitchOff();
    else
        SwitchOn(mode);
}

// Off is one of the stops of the cycle: from mode 7 the next step is off, and the one after that
// is mode 0.
void CMANInformationFilter::NextFilter() {
    if (!m_active) {
        SwitchOn(0);
        return;
    }
    // A test-only mode beyond the cycle counts as past its end too.
    if (m_mode + 1 >= kCycledModes)
        SwitchOff();
    else
        SwitchOn(m_mode + 1);
}

void CMANInformationFilter::PreviousFilter() {
    if (!m_active) {
        SwitchOn(kCycledModes - 1);
        return;
    }
    // Only the lower end is tested, so a test-only mode steps down like the others: 10 goes to 9,
    // and 0 goes off.
    if (m_mode - 1 < 0)
        SwitchOff();
    else
        SwitchOn(m_mode - 1);
}

void CMANInformationFilter::TurnOff() {
    if (m_active) SwitchOff();
}

void CMANInformationFilter::ProcessKeys() {
    if (!m_world->IsPlayerTurn() || m_world->IsInterfaceBusy()) return;
    // The toggle comes back on at mode 0, whichever mode showed before, with the same colouring
    // and button picture as SwitchOn(0).
    if (m_world->IsActionPressed(kActionToggle)) {
        m_active = !m_active;
        m_mode = 0;
        m_world->SetColouringMode(kPoliticalColouring);
        m_world->SetFilterButtonPicture(m_active ? 1 : 0);
    }
    // The lowest pressed key wins and the rest are ignored for this frame. The toggle has already
    // acted, so pressing it together with the mode 0 key while off switches on and straight off
    // again.
    for (int i = 0; i < kCycledModes; ++i) {
        if (m_world->IsActionPressed(kActionFirstMode + i)) {
            SelectFilter(i);
            break;
        }
    }
    // The test keys wrap round all fourteen modes. Adding kModeCount - 1 instead of subtracting 1
    // keeps the value from going negative: from mode 0, (0 + 13) % 14 gives 13.
    if (m_active && m_world->IsTesting()) {
        if (m_world->IsActionPressed(kActionNextTest)) m_mode = (m_mode + 1) % kModeCount;
        if (m_world->IsActionPressed(kActionPreviousTest)) m_mode = (m_mode + kModeCount - 1) % kModeCount;
    }
}

// A busy interface only hides the view. The mode stays active and shows again once the interface
// is free.
void CMANInformationFilter::Render() {
    if (!m_active || m_world->IsInterfaceBusy()) return;
    if (m_world->IsTesting()) {
        IInformationFilterCanvas& canvas = m_renderers->GetCanvas();
        canvas.DrawGlyphText(kCaptionX, kCaptionY, kCaptionHeight, 0xFFFFFFFFu, GLYPHFONT_ALIGN_LEFT, false,
                             "INFORMATION FILTER ACTIVE:");
        canvas.DrawGlyphText(kCaptionX, kCaptionNameY, kCaptionHeight, 0xFFFFFFFFu, GLYPHFONT_ALIGN_LEFT, false,
                             GetModeName(m_mode));
    }
    m_renderers->RenderMode(m_mode);
}

void CMANInformationFilter::ReleaseResources() {
    // A new campaign starts on the political map: a mode left on from the last one would
    // suspend the owner colours of the next.
    m_world->SetColouringMode(kPoliticalColouring);
    // Unlike TurnOff, this reset does not depend on the filter being active, since the mode number
    // and the renderers' cached resources must go in either case.
    m_active = false;
    m_mode = 0;
    m_world->SetFilterButtonPicture(0);
    m_renderers->ReleaseResources();
}
