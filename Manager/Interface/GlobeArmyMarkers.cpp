/*
 * Draws what stands beside the armies on the campaign globe: ground shadows, selection rings, unit
 * pips, rank insignia, flags, status icons and route arrows. Init loads the shared models, and
 * CreateArmyMarker adds a record per army slot that owns that army's pips, insignia, flag and
 * arrows. On each frame Update has to run before Render: it turns the leader's model position into
 * an anchor stored in the record, and the later placing and drawing steps read that anchor. Models
 * are held as integer instances of the model host, where a negative value means none, and the
 * small helpers for placing, drawing and deleting skip such values.
 */
#include "Manager/Interface/GlobeArmyMarkers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Scene/DynamicObject.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/NationFlagMarker.h"
#include "Manager/OrderArrows.h"
#include "Config/Config.h"
#include "Services/Log.h"

// The object is made on first use and the same one is returned afterwards. Making it loads no
// model; that waits for Init.
CMANGlobeArmyMarkers& MANInterfaceManager::GetArmyMarkers() {
    if (!m_armyMarkers.markers) m_armyMarkers.markers = new CMANGlobeArmyMarkers();
    return *m_armyMarkers.markers;
}

// Owns the markers object. Its destructor deletes the remaining instances through the model host,
// so the host has to outlive this holder.
MANInterfaceManager::ArmyMarkersHolder::~ArmyMarkersHolder() { delete markers; }

namespace {

constexpr float kDegree = 0.017453292f;
constexpr float kPi = 3.14159265f;
constexpr float kPipScale = 0.016f;
constexpr float kInsigniaScale = 0.045f;
// The nation flags share the campaign flag's bones and wave clips, so they are 3.2 units tall;
// this stands them a little above an army's pips.
constexpr float kFlagScale = 0.04f;
constexpr float kRingScale = 0.15f;
// A fraction of the leader model's box diagonal, so the pips stand further out from bigger models:
// a diagonal of 0.9 puts them 0.5 away.
constexpr float kPipForward = 0.5555556f;
constexpr float kPipLift = 0.1f;
constexpr float kInsigniaSide = 0.03f;
constexpr float kInsigniaSpacing = 0.025f;
constexpr float kRepairSide = 0.06f;
// Multiplied by 2 when the upgrade icon stands alone (0.06, the repair icon's own place) and by
// 3.5 beside a repair icon (0.105).
constexpr float kUpgradeSide = 0.03f;
constexpr float kHeroLift = 0.171f;
// Multiplies a position measured from the globe's centre, which pushes it outwards by a
// ten-thousandth: at a radius of 100 the ring or shadow lies 0.01 higher.
constexpr float kOnSurface = 1.0001f;
constexpr float kShadowAmbient = 0.05f;
constexpr int kRingPass = 3;
constexpr int kMarkerPass = 2;
const vector3<float> kIconScale{0.0375f, 0.0375f, 0.0525f};

// Indexed by EShadow, as is the scale table below, so both must keep the enum's order. The two
// aircraft shadows share one file and differ in scale, 0.25 against 0.125.
const char* const kShadowFiles[CMANGlobeArmyMarkers::SHADOW_COUNT] = {"ShadowInfantry.E3D", "ShadowPlanes.E3D",
                                                                      "ShadowPlanes.E3D", "ShadowVehicles.E3D"};
const float kShadowScales[CMANGlobeArmyMarkers::SHADOW_COUNT] = {0.1f, 0.25f, 0.125f, 0.27f};
// Indexed by the RING_ values. The first two rings use the same file but are separate instances,
// because they can be shown under two armies at once.
const char* const kRingFiles[CMANGlobeArmyMarkers::RING_COUNT] = {"Seleccion.E3D", "Seleccion.E3D",
                                                                  "Seleccion_Amarillo.E3D", "Seleccion_Azul.E3D"};
constexpr const char* kPipFile = "UnitsNumber.E3D";
constexpr const char* kRepairFile = "icon_RepareUnit.E3D";
constexpr const char* kUpgradeFile = "icon_UpgradeUnit.E3D";
constexpr const char* kHeroFile = "icon_HeroArmy.E3D";

// Dereferenced without a test, so a model host must be registered before Init or anything else
// that loads, places or draws.
IMANModelHost& Host() { return *GetMANModelHost(); }

// Unsigned on purpose of the arithmetic: elapsed times are differences of two readings, and
// unsigned subtraction still gives the right span when the value has wrapped past 2^32.
std::uint32_t Now() { return static_cast<std::uint32_t>(CampaignServices::GlobeInput().GetGameClockMs()); }

vector3<float> Uniform(float s) { return vector3<float>{s, s, s}; }

vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// Turned about the local Y axis (Euler angles (0, angle, 0)).
_TQUATERNION TurnedAboutY(const _TQUATERNION& q, float angle) {
    _TQUATERNION yaw;
    yaw.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, angle);
    return MultiplyQuaternions(q, yaw);
}

// v rotated by the unit quaternion q.
vector3<float> Rotate(const _TQUATERNION& q, const vector3<float>& v) {
    // The short form of q v q*, valid for unit quaternions: v + w t + u x t, with t = 2 (u x v). A
    // quarter turn about Y, q = (0, 0.7071, 0, 0.7071), applied to (0, 0, 1) gives t = (1.4142, 0,
    // 0), then (0, 0, 1) + (1, 0, 0) + (0, 0, -1) = (1, 0, 0).
    const vector3<float> u{q.x, q.y, q.z};
    const vector3<float> t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// A failed load comes back negative and is stored as it is by the callers; the marker is then
// simply not shown.
int Load(const char* file, float scale) {
    const int instance =
        Host().LoadModel(std::string(CMANGlobeArmyMarkers::kModelFolder) + file, CMANGlobeArmyMarkers::kTextureFolder,
                         CMANGlobeArmyMarkers::kLoadMode);
    if (instance >= 0) Host().SetScale(instance, Uniform(scale));
    return instance;
}

int LoadIcon(const char* file) {
    const int instance = Load(file, 1.0f);
    if (instance >= 0) Host().SetScale(instance, kIconScale);
    return instance;
}

// Takes the handle by reference and resets it to -1, so deleting twice does nothing and an
// on-demand icon is loaded again when next needed.
void Delete(int& instance) {
    if (instance >= 0) Host().DeleteInstance(instance);
    instance = -1;
}

void Draw(int instance, int pass) {
    if (instance >= 0) Host().Draw(instance, pass);
}

CMANArmyManager* Armies() { return CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr; }

// Without a faction manager the answer is -1, which matches no nation numbered from zero, so no
// army counts as the player's.
int PlayerNation() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

C_MANTerritory* Territory(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// Gives a default vector when the territory or its centre is missing, so callers get a value in
// every case and must check the territory themselves if the difference matters.
vector3<float> Centre(int territoryId) {
    C_MANTerritory* territory = Territory(territoryId);
    const vector3<float>* centre = territory ? territory->GetCenter3DLocation() : nullptr;
    return centre ? *centre : vector3<float>{};
}

// False while there is no faction manager, which makes the route arrows red.
bool IsOpenToPlayer(int territoryId) {
    return CMANFactionManager::IsCreated() &&
           CMANFactionManager::GetInstancePtr()->CanPlayerEnterTerritory(territoryId);
}

// The instance of the model the army shows (its leader's); -1 when none.
int ModelOf(const CMANArmy& army) {
    const CMANBaseUnit* leader = army.GetLeaderUnit();
    return leader && leader->HasModel() ? leader->GetModelInstance() : -1;
}

vector3<float> ModelPosition(const CMANArmy& army) { return army.GetModelPosition(); }

_TQUATERNION ModelRotation(const CMANArmy& army) {
    const int model = ModelOf(army);
    return model >= 0 ? Host().GetRotation(model) : _TQUATERNION{};
}

// Where the army's route leaves from: where it rests in its territory, else its model.
vector3<float> RouteStart(const CMANArmy& army) {
    const vector3<float>& rest = army.GetRestPosition();
    // A rest position of exactly (0, 0, 0) is read as not set, since that is the centre of the
    // globe and not a place on its surface.
    if (rest.x != 0.0f || rest.y != 0.0f || rest.z != 0.0f) return rest;
    return ModelPosition(army);
}

float BoxDiagonal(int instance) {
    const T_BBox8 box = Host().GetModelWorldBox(instance);
    // Takes the lowest and highest value per axis, so the order of the eight corners does not
    // matter. Corners spanning 3 by 4 by 12 give a diagonal of 13.
    vector3<float> lo = box.corner[0], hi = box.corner[0];
    for (const auto& c : box.corner) {
        lo = vector3<float>{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = vector3<float>{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    return (hi - lo).Length();
}

// Empty entries in the unit list are skipped, and an army without units counts as having none
// alive.
bool HasLivingUnits(const CMANArmy& army) {
    for (const auto& unit : army.GetUnits())
        if (unit && unit->GetLife() > 0.0f) return true;
    return false;
}

bool IsShownUncarried(const CMANArmy& army) { return army.IsShown() && !army.IsTransported(); }

void Place(int instance, const _TQUATERNION& rotation, const vector3<float>& position) {
    if (instance < 0) return;
    Host().SetRotation(instance, rotation);
    Host().SetPosition(instance, position);
}

// Draws the instance at a place with its scale enlarged, then gives the scale back.
void DrawEnlarged(int instance, const vector3<float>& position, float factor) {
    if (instance < 0) return;
    Host().SetPosition(instance, position);
    // The scale is read from the host, not from the constants above, so the same helper serves
    // pips and insignia. The new position is not undone: it lasts until the instance is placed
    // again, as Update does for armies with a model.
    const vector3<float> scale = Host().GetScale(instance);
    Host().SetScale(instance, scale * factor);
    Host().Draw(instance, kMarkerPass);
    Host().SetScale(instance, scale);
}

void SetAmbient(float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    CampaignServices::GlobeInput().SetDeviceColour(rgba);
}

// Reads the device colour when constructed. Giving it back is an explicit call, so a drawing
// function that changes the ambient has to reach Restore before it returns.
struct TSavedAmbient {
    float rgba[4];
    TSavedAmbient() { CampaignServices::GlobeInput().GetDeviceColour(rgba); }
    void Restore() const { SetAmbient(rgba[0], rgba[1], rgba[2], 1.0f); }
};

IMANMarkerRenderStates g_defaultStates;
IMANMarkerRenderStates* g_states = nullptr;

}  // namespace

// ---- names and tables ------------------------------------------------------------------------------

int CMANGlobeArmyMarkers::InsigniaNation(int nation) {
    // Nations above the last one with its own insignia files borrow that nation's, and negative
    // ones use nation 0, so a file name can be formed for any number.
    return nation > kLastInsigniaNation ? kLastInsigniaNation : std::max(nation, 0);
}

// Two digits of nation, then one for the file: nation 0 gives "rango001.e3d" for the first and
// "rango002.e3d" for the second. A value of which other than 2 counts as 1.
std::string CMANGlobeArmyMarkers::InsigniaFile(int nation, int which) {
    char name[32];
    std::snprintf(name, sizeof name, "rango%02d%d.e3d", InsigniaNation(nation), which == 2 ? 2 : 1);
    return name;
}

// The class decides, and the unit type matters for aircraft alone. Bombs and ships share the
// vehicle shadow, and an unlisted class falls back to infantry.
CMANGlobeArmyMarkers::EShadow CMANGlobeArmyMarkers::ShadowFor(int unitClass, int unitType) {
    switch (unitClass) {
    case MAN_UNIT_CLASS_VEHICLE:
    case MAN_UNIT_CLASS_BOMB:
    case MAN_UNIT_CLASS_NAVAL:
        return SHADOW_VEHICLES;
    case MAN_UNIT_CLASS_AERIAL:
        return unitType == kSmallAircraftType ? SHADOW_SMALL_PLANES : SHADOW_PLANES;
    default:
        return SHADOW_INFANTRY;
    }
}

// A closed territory wins over the number: its arrow is red whether it shows the current move or a
// later turn.
int CMANGlobeArmyMarkers::RouteColour(bool open, bool numbered) {
    if (!open) return CMANArrows3D::kRed;
    return numbered ? CMANArrows3D::kBlue : CMANArrows3D::kGreen;
}

// Keeps the bare pointer without owning it, so the object must live as long as it is set. Passing
// null goes back to the default states.
void CMANGlobeArmyMarkers::SetRenderStates(IMANMarkerRenderStates* states) { g_states = states; }
IMANMarkerRenderStates& CMANGlobeArmyMarkers::RenderStates() { return g_states ? *g_states : g_defaultStates; }

// ---- entry arrows ------------------------------------------------------------------------------------

CMANEntryArrows::CMANEntryArrows() = default;
CMANEntryArrows::~CMANEntryArrows() = default;

void CMANEntryArrows::Build(const std::shared_ptr<CMANArmy>& army) {
    // For a missing or non-naval army the function leaves before touching anything, so arrows
    // built earlier and their count stay as they were.
    if (!army || !army->IsNavalArmy()) return;
    const std::vector<std::int32_t>& targets = army->GetLandNeighbours();
    const vector3<float> from = ModelPosition(*army);
    const CMANFactionManager* factions =
        CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Arrows are reused by index and the two vectors grow together but do not shrink. After
        // five targets and then three, five arrows exist and m_shownCount keeps the last two from
        // being drawn.
        if (i >= m_arrows.size()) {
            m_arrows.push_back(std::make_unique<CMANArrows3D>(0));
            m_baseScales.push_back(vector3<float>{});
        }
        CMANArrows3D& arrow = *m_arrows[i];
        const C_MANTerritory* territory = Territory(targets[i]);
        if (!territory) {
            C_Log::GetInstancePtr()->LogNormal(1, "CMANEntryArrows::Build: no territory %d", targets[i]);
            // The slot is hidden rather than dropped, so that arrow i still belongs to target i.
            arrow.SetVisible(false);
            continue;
        }
        arrow.SetEndpoints(from, Centre(targets[i]));
        // Without a faction manager no passage counts as free and the arrows are red.
        const bool free = factions && factions->HasFreePassage(army->GetNation(), territory->GetOwner());
        arrow.SetColour(free ? CMANArrows3D::kGreen : CMANArrows3D::kRed);
        arrow.SetTerritory(targets[i]);
        arrow.SetVisible(true);
        // Pulse overwrites the arrow's scale, so the full scale is kept here as the base it works
        // from.
        m_baseScales[i] = arrow.GetScale();
    }
    m_pulseStart = Now();
    m_shownCount = static_cast<int>(targets.size());
}

float CMANEntryArrows::PulseAlpha(std::uint32_t t) {
    // A triangle wave over one second: alpha is 0.5 at t = 0, 0.75 at 250, 1.0 at 500, 0.75 again
    // at 750 and 0.5 at 1000. Later times count as 0.
    if (t > 1000u) t = 0;
    else if (t > 500u) t = 1000u - t;
    return static_cast<float>(t + 500u) * 0.001f;
}

void CMANEntryArrows::Pulse() {
    if (m_shownCount == 0) return;
    const std::uint32_t now = Now();
    std::uint32_t t = now - m_pulseStart;
    // After a second the wave starts afresh from now. A late frame at 1300 ms begins at 0 and not
    // at 300.
    if (t > 1000u) {
        m_pulseStart = now;
        t = 0;
    }
    const float alpha = PulseAlpha(t);
    for (std::size_t i = 0; i < m_arrows.size(); ++i) {
        const vector3<float>& b = m_baseScales[i];
        // Computed from the stored base on each call; halving the arrow's current scale instead
        // would shrink it a little more every frame.
        m_arrows[i]->SetScale(vector3<float>{b.x * 0.5f, b.y, b.z});
        m_arrows[i]->SetAlpha(alpha);
    }
}

void CMANEntryArrows::Render() {
    // Bounded by the arrows that exist, so the count can never index past the vector.
    const int shown = std::min(m_shownCount, static_cast<int>(m_arrows.size()));
    for (int i = 0; i < shown; ++i) m_arrows[i]->Render();
}

// ---- records -------------------------------------------------------------------------------------------

CMANGlobeArmyMarkers::TArmyMarker::TArmyMarker() {
    // Instance 0 is a valid handle, so unused entries must start at -1; otherwise the destructor
    // would delete a model that belongs to something else.
    insignia.fill(-1);
    pips.fill(-1);
}

// Frees what the record owns. The repair, upgrade and hero icons are not among it: they are kept
// per army slot outside the record and remain for the next army in that slot.
CMANGlobeArmyMarkers::TArmyMarker::~TArmyMarker() {
    for (int& pip : pips) Delete(pip);
    for (int& mark : insignia) Delete(mark);
    pathMarkers.clear();
    if (flag) flag->Show(false);
    flag.reset();
}

CMANGlobeArmyMarkers::CMANGlobeArmyMarkers() {
    m_arrowModels.fill(-1);
    m_digitModels.fill(-1);
    for (auto& pair : m_nationInsignia) pair.fill(-1);
    m_shadows.fill(-1);
    m_rings.fill(-1);
    // The slot vector gets its full size here and keeps it: Release empties the entries without
    // shrinking it, and the loops over kArmySlots index it directly.
    m_armyMarkers.resize(kArmySlots);
}

CMANGlobeArmyMarkers::~CMANGlobeArmyMarkers() { Release(); }

void CMANGlobeArmyMarkers::Init() {
    // Lets go of earlier models first, so calling Init again does not leave the old instances
    // behind in the host.
    Release();
    for (int i = 0; i < SHADOW_COUNT; ++i) m_shadows[i] = Load(kShadowFiles[i], kShadowScales[i]);
    for (int i = 0; i < RING_COUNT; ++i) m_rings[i] = Load(kRingFiles[i], kRingScale);
    // Only the slots are made here; Update loads an icon when an army first needs it. A list that
    // is not empty also tells Update and RenderArmy that icons may be used.
    m_repairIcons.assign(kArmySlots, -1);
    m_upgradeIcons.assign(kArmySlots, -1);
    m_heroIcons.assign(kArmySlots, -1);
    for (int n = 0; n < kNations; ++n)
        for (int which = 0; which < 2; ++which)
            m_nationInsignia[n][which] = Load(InsigniaFile(n, which + 1).c_str(), kInsigniaScale);
    for (int c = 0; c < 3; ++c)
        m_arrowModels[c] = Host().LoadModel(CMANArrows3D::kArrowFiles[c], kTextureFolder, kLoadMode);
    for (int d = 0; d < 10; ++d)
        m_digitModels[d] = Host().LoadModel(CMANArrows3D::DigitFile(d), kTextureFolder, kLoadMode);
    m_spinAngle = 0.0f;
    // Starts the spin from the present; with 0 the first Update would count the whole game clock
    // as elapsed time.
    m_lastSpinTime = Now();
    m_entryArrows = std::make_unique<CMANEntryArrows>();
    // The setting is copied once, so a change in the configuration takes effect at the next Init.
    m_shadowsEnabled = C_Config::GetInstancePtr()->RENDER_MGR_SHADOWS;
}

// Can run before Init or twice in a row: handles at -1 are skipped and empty lists have nothing to
// delete. Losing m_entryArrows also turns off the entry arrows until the next Init.
void CMANGlobeArmyMarkers::Release() {
    m_entryArrows.reset();
    for (int id = 0; id < kArmySlots; ++id) ReleaseRecord(id);
    for (auto* icons : {&m_repairIcons, &m_upgradeIcons, &m_heroIcons}) {
        for (int& icon : *icons) Delete(icon);
        icons->clear();
    }
    for (int& model : m_shadows) Delete(model);
    for (int& model : m_rings) Delete(model);
    for (auto& pair : m_nationInsignia)
        for (int& model : pair) Delete(model);
    for (int& model : m_arrowModels) Delete(model);
    for (int& model : m_digitModels) Delete(model);
    m_spinAngle = 0.0f;
    m_lastSpinTime = 0;
    m_shadowsEnabled = true;
}

// Null covers both an id outside the slots and a slot without a record, so callers need a single
// test.
CMANGlobeArmyMarkers::TArmyMarker* CMANGlobeArmyMarkers::Record(int armyId) const {
    if (armyId < 0 || armyId >= kArmySlots) return nullptr;
    return m_armyMarkers[armyId].get();
}

const CMANGlobeArmyMarkers::TArmyMarker* CMANGlobeArmyMarkers::GetMarker(int armyId) const { return Record(armyId); }

int CMANGlobeArmyMarkers::GetInsigniaModel(int nation, int which) const {
    // which counts from 1 while the table counts from 0. Unlike InsigniaNation, a nation out of
    // range is refused with -1 and not clamped.
    if (nation < 0 || nation >= kNations || which < 1 || which > 2) return -1;
    return m_nationInsignia[nation][which - 1];
}

void CMANGlobeArmyMarkers::ReleaseRecord(int armyId) {
    if (armyId >= 0 && armyId < kArmySlots) m_armyMarkers[armyId].reset();
}

void CMANGlobeArmyMarkers::CreateArmyMarker(const std::shared_ptr<CMANArmy>& army) {
    if (!army || army->GetNumUnits() < 1) return;
    const int id = army->GetIdArmy();
    if (id < 0 || id >= kArmySlots) {
        C_Log::GetInstancePtr()->LogNormal(1, "CMANGlobeArmyMarkers::CreateArmyMarker: army id %d outside the slots",
                                           id);
        return;
    }
    // A record made again lets go of everything the old one held, not just its routes.
    ReleaseRecord(id);
    auto marker = std::make_unique<TArmyMarker>();
    marker->nation = army->GetNation();
    // The full set of kPips is loaded whatever the army's size. RenderArmy draws as many as there
    // are units, so the record need not be rebuilt when units join or fall.
    for (int& pip : marker->pips) pip = Load(kPipFile, kPipScale);
    // Marks 0 to 2 use the first file and later ones the second. As the first marks up to the rank
    // are drawn, a rank of 3 or less shows the first kind alone and a higher one adds the second.
    for (int i = 0; i < kInsignia; ++i)
        marker->insignia[i] = Load(InsigniaFile(marker->nation, i < 3 ? 1 : 2).c_str(), kInsigniaScale);
    marker->flag = std::make_unique<CMANNationFlagMarker>(marker->nation);
    if (marker->flag->GetObjectId() >= 0) Host().SetScale(marker->flag->GetObjectId(), Uniform(kFlagScale));
    if (!army->IsShown()) marker->flag->Show(false);
    // Stored only once it is complete; the slot was emptied above, so nothing is overwritten here.
    m_armyMarkers[id] = std::move(marker);
}

void CMANGlobeArmyMarkers::CreateMissingArmyMarkers() {
    const CMANArmyManager* armies = Armies();
    if (!armies) return;
    for (int id = 0; id < kArmySlots; ++id) {
        // Existing records are left untouched, routes included, which is what sets this apart from
        // calling CreateArmyMarker for each army.
        if (m_armyMarkers[id]) continue;
        const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
        if (army && army->GetNumUnits() > 0) CreateArmyMarker(army);
    }
}

void CMANGlobeArmyMarkers::DestroyArmyMarker(int armyId) { ReleaseRecord(armyId); }

// Acts on the flag, pips and insignia that exist now. The value is not remembered, so a record
// made again starts with freshly loaded models.
void CMANGlobeArmyMarkers::SetArmyOpacity(int armyId, float opacity) {
    TArmyMarker* marker = Record(armyId);
    if (!marker) return;
    if (marker->flag) marker->flag->SetAlpha(opacity);
    for (int pip : marker->pips)
        if (pip >= 0) Host().SetAlpha(pip, opacity);
    for (int mark : marker->insignia)
        if (mark >= 0) Host().SetAlpha(mark, opacity);
}

// ---- routes ------------------------------------------------------------------------------------------

bool CMANGlobeArmyMarkers::MakeRouteMarker(TArmyMarker& marker, int number, const vector3<float>& from,
                                           const vector3<float>& to, int territory) {
    auto arrow = std::make_unique<CMANArrows3D>(number);
    arrow->SetVisible(true);
    arrow->SetEndpoints(from, to);
    arrow->SetTerritory(territory);
    arrow->SetColour(RouteColour(IsOpenToPlayer(territory), arrow->GetNumber() > 0));
    marker.pathMarkers.push_back(std::move(arrow));
    return true;
}

void CMANGlobeArmyMarkers::CreatePathMarkers(const std::shared_ptr<CMANArmy>& army, bool startAtModel) {
    // Routes are shown for the player's armies alone; for another nation nothing is built.
    if (!army || army->GetNation() != PlayerNation()) return;
    TArmyMarker* marker = Record(army->GetIdArmy());
    if (!marker) return;
    marker->pathMarkers.clear();

    // A carried army has no route of its own here. It gets one unnumbered arrow from its carrier
    // to its model, or none if the carrier cannot be found.
    if (army->IsTransported()) {
        const CMANArmyManager* armies = Armies();
        const CMANBaseUnit* transport = army->GetCarrierUnit();
        const std::shared_ptr<CMANArmy> carrier =
            armies && transport ? armies->GetArmyOfUnit(transport).lock() : nullptr;
        if (carrier) MakeRouteMarker(*marker, 0, ModelPosition(*carrier), ModelPosition(*army), army->GetTerritId());
        return;
    }

    const MANArmyPath* path = army->GetPath();
    const int length = path ? static_cast<int>(path->size()) : 0;
    // Territory ids begin at 1, so a destination of 0 or less means that the army is going
    // nowhere. The old arrows are already cleared by then.
    if (length == 0 || army->GetDestination() <= 0) return;
    const int step = static_cast<int>(army->GetPathIndex());
    if (step < 0 || step >= length) {
        C_Log::GetInstancePtr()->LogNormal(1, "CMANGlobeArmyMarkers::CreatePathMarkers: army %d path step %d of %d",
                                           army->GetIdArmy(), step, length);
        return;
    }

    // The move of the current turn, without number.
    const int first = (*path)[step];
    // The arrow runs to the next territory's centre when the path has at least two entries and
    // startAtModel is false; otherwise it ends at the army's model.
    const vector3<float> firstEnd = length >= 2 && !startAtModel ? Centre(first) : ModelPosition(*army);
    MakeRouteMarker(*marker, 0, RouteStart(*army), firstEnd, first);
    // A bomb army shows its single move and no later turns.
    if (army->IsBombArmy()) return;

    // One leg per later turn of travel, numbered from 2.
    const bool air = army->IsAirArmy();
    const int nation = army->GetNation();
    // Takes an index into the path, not a territory id. An entry whose territory cannot be found
    // counts as one where the army cannot land.
    const auto canLand = [&](int entry) {
        const C_MANTerritory* territory = Territory((*path)[entry]);
        return territory && territory->CanLandAirUnits(nation);
    };
    // At least 1: with a range of 0 the leg would end where it starts and the loop below would not
    // move on.
    const int range = std::max(1, army->GetMovesPerTurn());
    int m = step;
    int number = 2;
    // m is the entry where a leg starts and e where it ends. With step 0, eight entries and a
    // range of 3, the legs are 0 to 3 (number 2), 3 to 6 (number 3) and 6 to 7 (number 4), the
    // last cut from 9 to the final entry.
    while (m < length - 1) {
        if (air) {
            // An air army has to start a leg where it can land, so m backs up to the nearest such
            // entry. If there is none down to entry 0, the arrows made so far stay and no more are
            // added.
            while (!canLand(m)) {
                if (m == 0) return;
                --m;
            }
        }
        int e = m + range;
        bool last = false;
        if (e >= length) {
            e = length - 1;
            last = true;
        }
        if (air) {
            // Backs the end up in the same way: from entry 0 with a range of 4, if entry 4 has no
            // landing place but 3 does, the leg is 0 to 3 and the next one starts at 3.
            while (!canLand(e)) {
                if (e == 0) return;
                --e;
            }
            // No landing place past the leg's start: the route cannot go on from here.
            if (e <= m) return;
        }
        const vector3<float> from = m == 0 && startAtModel ? ModelPosition(*army) : Centre((*path)[m]);
        MakeRouteMarker(*marker, number, from, Centre((*path)[e]), (*path)[e]);
        ++number;
        // When e was cut to the path's end the route stops here, even if an air leg was then
        // backed up: the entries beyond e have just been found unfit for landing.
        if (last) break;
        m = e;
    }
}

void CMANGlobeArmyMarkers::ClearPathMarkers(int armyId) {
    if (TArmyMarker* marker = Record(armyId)) marker->pathMarkers.clear();
}

// Each call takes one more off the numbers of the land and naval routes, so it stands for one turn
// passing and calling it twice counts two.
void CMANGlobeArmyMarkers::RefreshPathMarkers() {
    const CMANArmyManager* armies = Armies();
    if (!armies) return;
    for (int id = 0; id < kArmySlots; ++id)
        if (const std::shared_ptr<CMANArmy> army = armies->GetArmy(id)) AdvanceArmyPathMarkers(army);
}

void CMANGlobeArmyMarkers::AdvanceArmyPathMarkers(const std::shared_ptr<CMANArmy>& army) {
    if (!army || army->GetNation() != PlayerNation()) return;
    TArmyMarker* marker = Record(army->GetIdArmy());
    if (!marker) return;
    // A reference into the record, which stays valid through CreatePathMarkers below because that
    // call refills this same vector and does not replace the record.
    auto& markers = marker->pathMarkers;
    if (army->IsAirArmy()) {
        // Air routes are built anew because their legs depend on where the army can land now. The
        // arrow of the current move is then hidden and the numbers drop by one, so the leg
        // numbered 2 becomes 1.
        CreatePathMarkers(army, false);
        if (!markers.empty()) markers[0]->SetVisible(false);
        for (auto& arrow : markers) arrow->DecrementNumber();
        return;
    }
    const MANArmyPath* path = army->GetPath();
    const int length = path ? static_cast<int>(path->size()) : 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        CMANArrows3D& arrow = *markers[i];
        // Other routes keep their arrows and count down. A leg that reaches 0 takes the colours of
        // a current move, and one that falls below 0 is hidden.
        arrow.DecrementNumber();
        if (path && static_cast<int>(i) < length)
            arrow.SetColour(RouteColour(IsOpenToPlayer((*path)[i]), arrow.GetNumber() != 0));
        if (arrow.GetNumber() < 0) arrow.SetVisible(false);
    }
    const std::size_t step = army->GetPathIndex();
    if (step < markers.size()) markers[step]->SetVisible(false);
}

void CMANGlobeArmyMarkers::RecolourPathMarkers() {
    const CMANArmyManager* armies = Armies();
    if (!armies) return;
    const int player = PlayerNation();
    for (int id = 0; id < kArmySlots; ++id) {
        TArmyMarker* marker = m_armyMarkers[id].get();
        if (!marker) continue;
        const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
        if (!army || army->GetNation() != player) continue;
        for (auto& arrow : marker->pathMarkers) {
            const int territory = arrow->GetTerritory();
            // Uses the territory stored in the arrow, so it works without the path and leaves
            // places and numbers alone. Arrows whose id is outside the valid range keep their
            // colour.
            if (territory < 1 || territory > kTerritoryIds) continue;
            arrow->SetColour(RouteColour(IsOpenToPlayer(territory), arrow->GetNumber() > 0));
        }
    }
}

void CMANGlobeArmyMarkers::ShowEntryArrows(bool show, const std::shared_ptr<CMANArmy>& army,
                                           const std::shared_ptr<CMANArmy>& /*second*/) {
    // Null before Init and after Release, when there are no arrows to show or hide.
    if (!m_entryArrows) return;
    if (show)
        m_entryArrows->Build(army);
    else
        m_entryArrows->Hide();
}

namespace {

// Gives an empty pointer for an unknown army or without a manager. The overloads by id pass it on,
// and the functions taking the army return at once on it.
std::shared_ptr<CMANArmy> ArmyOfId(int armyId) {
    const CMANArmyManager* armies = Armies();
    return armies ? armies->GetArmy(armyId) : nullptr;
}

}  // namespace

void CMANGlobeArmyMarkers::CreateArmyMarker(int armyId) { CreateArmyMarker(ArmyOfId(armyId)); }

void CMANGlobeArmyMarkers::CreatePathMarkers(int armyId, bool startAtModel) {
    CreatePathMarkers(ArmyOfId(armyId), startAtModel);
}

void CMANGlobeArmyMarkers::AdvanceArmyPathMarkers(int armyId) { AdvanceArmyPathMarkers(ArmyOfId(armyId)); }

void CMANGlobeArmyMarkers::ShowEntryArrows(bool show, int armyId, int secondId) {
    ShowEntryArrows(show, ArmyOfId(armyId), ArmyOfId(secondId));
}

// ---- per frame -----------------------------------------------------------------------------------

void CMANGlobeArmyMarkers::PlaceRing(int ring, const CMANArmy& army) {
    // The spin is applied on top of the model's rotation, so the ring turns in the plane on which
    // the army stands.
    Place(m_rings[ring], TurnedAboutY(ModelRotation(army), m_spinAngle), ModelPosition(army) * kOnSurface);
}

// Needs an army with a model, which Update checks first. The anchor and rotation stored here place
// the flag, icons and insignia too, not just the pips.
void CMANGlobeArmyMarkers::PlacePips(TArmyMarker& marker, const CMANArmy& army) {
    const int model = ModelOf(army);
    // The half turn makes the local Z axis point to the model's opposite side, so the pips stand
    // on the side of its negative Z and face that way.
    const _TQUATERNION rotation = TurnedAboutY(Host().GetRotation(model), -kPi);
    const vector3<float> forward = Normalised(Rotate(rotation, vector3<float>{0.0f, 0.0f, 1.0f}));
    vector3<float> at = ModelPosition(army) + forward * (BoxDiagonal(model) * kPipForward);
    // The normalised position is the direction away from the globe's centre, which serves as up at
    // that place.
    at = at + Normalised(at) * kPipLift;
    marker.anchor = at;
    marker.anchorRotation = rotation;
    const vector3<float> up = Normalised(at);
    // Stacks the pips outwards from the anchor, pip 0 on it and pip 3 three spacings above.
    for (int j = 0; j < kPips; ++j) Place(marker.pips[j], rotation, at + up * (kPipSpacing * static_cast<float>(j)));
}

void CMANGlobeArmyMarkers::Update() {
    const std::uint32_t now = Now();
    // One degree for each full 10 ms since the last Update, so 50 ms turn the ring by 5 degrees.
    const std::uint32_t steps = (now - m_lastSpinTime) / 10u;
    m_lastSpinTime = now;
    // Wrapped, so a long session never loses the angle's precision.
    m_spinAngle = CMANArrows3D::WrapAngle(m_spinAngle + static_cast<float>(steps) * kDegree);

    CMANArmyManager* armies = Armies();
    if (armies) {
        const std::shared_ptr<CMANArmy> selected = armies->GetSelectedArmy();
        // The other rings are placed only while an army is selected, which matches Render, where
        // none is drawn without a selection.
        if (selected && selected->GetNumUnits() >= 1) {
            PlaceRing(RING_SELECTION, *selected);
            if (const auto merge = armies->GetMergeTarget()) PlaceRing(RING_MERGE, *merge);
            if (const auto load = armies->GetTransportTarget()) PlaceRing(RING_LOAD, *load);
            if (const auto spy = armies->GetDragHit()) PlaceRing(RING_SPY, *spy);
        }

        // Pips; records of emptied slots go.
        for (int id = 0; id < kArmySlots; ++id) {
            // This pass must come before the others below: it sets the anchors they read and drops
            // the records of armies that are gone.
            TArmyMarker* marker = m_armyMarkers[id].get();
            if (!marker) continue;
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            if (!army) {
                // The record is destroyed here, so marker must not be used again in this pass.
                ReleaseRecord(id);
                continue;
            }
            // Without a leader model the record keeps its former anchor, and what hangs on it
            // stays where it was.
            if (ModelOf(*army) >= 0) PlacePips(*marker, *army);
        }

        const bool icons = !m_repairIcons.empty();
        // Repair and upgrade icons.
        for (int id = 0; icons && id < kArmySlots; ++id) {
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            const TArmyMarker* marker = m_armyMarkers[id].get();
            if (!army || !IsShownUncarried(*army) || !marker) continue;
            // An army with nobody left alive gives its icon models back; they are loaded again if
            // the slot needs them later.
            if (!HasLivingUnits(*army)) {
                Delete(m_repairIcons[id]);
                Delete(m_upgradeIcons[id]);
                continue;
            }
            // 1 asks for the repair icon, 2 for the upgrade icon and 3 for both, side by side.
            const int state = army->GetRepairUpgradeState();
            const vector3<float> side = Normalised(Rotate(marker->anchorRotation, vector3<float>{1.0f, 0.0f, 0.0f}));
            bool repairPlaced = false;
            if (state == 1 || state == 3) {
                if (m_repairIcons[id] < 0) m_repairIcons[id] = LoadIcon(kRepairFile);
                Place(m_repairIcons[id], marker->anchorRotation, marker->anchor + side * kRepairSide);
                repairPlaced = true;
            }
            if (state == 2 || state == 3) {
                if (m_upgradeIcons[id] < 0) m_upgradeIcons[id] = LoadIcon(kUpgradeFile);
                const float k = repairPlaced ? 3.5f : 2.0f;
                Place(m_upgradeIcons[id], marker->anchorRotation, marker->anchor + side * (kUpgradeSide * k));
            }
        }
        // Hero icons.
        for (int id = 0; icons && id < kArmySlots; ++id) {
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            const TArmyMarker* marker = m_armyMarkers[id].get();
            if (!army || !IsShownUncarried(*army) || !marker) continue;
            if (!HasLivingUnits(*army)) {
                Delete(m_heroIcons[id]);
                continue;
            }
            // The icon stays loaded when the last character leaves, which is why RenderArmy tests
            // the count again before drawing it.
            if (army->CountCharacterUnits() > 0) {
                if (m_heroIcons[id] < 0) m_heroIcons[id] = LoadIcon(kHeroFile);
                Place(m_heroIcons[id], marker->anchorRotation, marker->anchor + Normalised(marker->anchor) * kHeroLift);
            }
        }
        // Insignia and flags.
        for (int id = 0; id < kArmySlots; ++id) {
            TArmyMarker* marker = m_armyMarkers[id].get();
            if (!marker) continue;
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            const vector3<float> side = Normalised(Rotate(marker->anchorRotation, vector3<float>{1.0f, 0.0f, 0.0f}));
            const vector3<float> up = Normalised(marker->anchor);
            // Clamped to the number of marks, as in RenderArmy, so the marks drawn are the ones
            // placed here. The third mark (i = 2) stands 0.05 above the first.
            const int level = army ? std::clamp(army->GetRank(), 0, kInsignia) : 0;
            for (int i = 0; i < level; ++i)
                Place(marker->insignia[i], marker->anchorRotation,
                      marker->anchor + side * kInsigniaSide + up * (kInsigniaSpacing * static_cast<float>(i)));
        }
        for (int id = 0; id < kArmySlots; ++id) {
            TArmyMarker* marker = m_armyMarkers[id].get();
            if (marker && marker->flag) marker->flag->PlaceAt(marker->anchor, marker->anchorRotation);
        }
        for (int id = 0; id < kArmySlots; ++id) {
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            if (!army) continue;
            TArmyMarker* marker = m_armyMarkers[id].get();
            if (!marker) {
                // Catches armies that have no record yet. It comes after the placing passes, so
                // the new pips get their place in the next Update.
                if (army->GetNumUnits() >= 1) CreateArmyMarker(army);
            } else if (marker->flag) {
                marker->flag->Show(IsShownUncarried(*army));
            }
        }
    }
    if (m_entryArrows) m_entryArrows->Pulse();
}

// Expects an army manager, which Render has checked. There is one model per kind of shadow, shared
// by the armies of that kind, so it has to be placed and drawn for one army before it moves to the
// next.
void CMANGlobeArmyMarkers::RenderShadows() {
    const CMANArmyManager* armies = Armies();
    const std::shared_ptr<CMANArmy> selected = armies->GetSelectedArmy();
    IMANMarkerRenderStates& states = RenderStates();
    const TSavedAmbient saved;
    SetAmbient(kShadowAmbient, kShadowAmbient, kShadowAmbient, 1.0f);
    // The shadows lie almost on the globe's surface, so the depth test is off to keep that surface
    // from hiding parts of them. It is set back to on at the end, while the alpha test gets its
    // former value.
    states.SetZEnable(false);
    const bool alphaTest = states.GetAlphaTest();
    states.SetAlphaTest(true);
    for (int id = 0; id < kArmySlots; ++id) {
        const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
        // The selected army has no shadow; the selection ring lies under it instead.
        if (!army || army == selected || !army->IsShown() || !HasLivingUnits(*army)) continue;
        const int model = ModelOf(*army);
        if (model < 0) continue;
        // Not null here, because ModelOf gives a model only when there is a leader.
        const CMANBaseUnit* leader = army->GetLeaderUnit();
        const int unitClass = leader->GetUnitClass();
        const int shadow = m_shadows[ShadowFor(unitClass, leader->GetUnitType())];
        if (shadow < 0) continue;
        const vector3<float> at = ModelPosition(*army);
        vector3<float> place = at * kOnSurface;
        // An aircraft's model is up in the air, so its shadow is moved back towards the globe by
        // kShadowDrop.
        if (unitClass == MAN_UNIT_CLASS_AERIAL) place = place - Normalised(at) * kShadowDrop;
        Place(shadow, Host().GetRotation(model), place);
        Draw(shadow, kRingPass);
    }
    states.SetZEnable(true);
    states.SetAlphaTest(alphaTest);
    saved.Restore();
}

void CMANGlobeArmyMarkers::RenderRings() {
    CMANArmyManager* armies = Armies();
    const int player = PlayerNation();
    const TSavedAmbient saved;
    RenderStates().SetAlphaTest(true);
    SetAmbient(1.0f, 1.0f, 1.0f, 1.0f);
    // Drawn in full light, while the rings of possible targets after it use the dim shadow
    // ambient.
    Draw(m_rings[RING_SELECTION], kRingPass);
    SetAmbient(kShadowAmbient, kShadowAmbient, kShadowAmbient, 1.0f);
    if (const auto merge = armies->GetMergeTarget(); merge && merge->GetNation() == player) {
        Draw(m_rings[RING_MERGE], kRingPass);
        CAdvisorManager::GetInstance().AddMessage(kMergeAdvice, 1, 1, 0);
        ++m_mergeAdvicePosts;
    }
    if (const auto load = armies->GetTransportTarget(); load && load->GetNation() == player)
        Draw(m_rings[RING_LOAD], kRingPass);
    // The reverse of the two tests above: this ring is for armies of other nations, the merge and
    // load rings for the player's own.
    if (const auto spy = armies->GetDragHit(); spy && spy->GetNation() != player) Draw(m_rings[RING_SPY], kRingPass);
    saved.Restore();
}

void CMANGlobeArmyMarkers::RenderArmy(int armyId, const CMANArmy& army, bool selected) {
    TArmyMarker* marker = m_armyMarkers[armyId].get();
    if (!marker) {
        C_Log::GetInstancePtr()->LogNormal(1, kMissingRecordLog, armyId);
        ++m_missingRecordLogs;
        return;
    }
    // The flag goes with the army's own drawing; the host skips it while hidden.
    if (marker->flag) Draw(marker->flag->GetObjectId(), kMarkerPass);
    const vector3<float> up = Normalised(marker->anchor);
    const vector3<float> side = Normalised(Rotate(marker->anchorRotation, vector3<float>{1.0f, 0.0f, 0.0f}));
    // An army with more units than pips shows a full stack.
    const int units = std::min(army.GetNumUnits(), kPips);
    for (int i = 0; i < units; ++i) {
        // The spacing grows by the same factor as the pips, so an enlarged stack keeps its
        // proportions, and the whole stack is lifted by kSelectedLift.
        if (selected)
            DrawEnlarged(marker->pips[i],
                         marker->anchor + up * (static_cast<float>(i) * kSelectedFactor * kPipSpacing + kSelectedLift),
                         kSelectedFactor);
        else
            Draw(marker->pips[i], kMarkerPass);
    }
    if (!m_repairIcons.empty()) {
        const int state = army.GetRepairUpgradeState();
        // The icons are indexed by army slot. One that Update has not loaded yet is still -1 and
        // Draw skips it.
        if (state == 1 || state == 3) Draw(m_repairIcons[armyId], kMarkerPass);
        if (state == 2 || state == 3) Draw(m_upgradeIcons[armyId], kMarkerPass);
        if (army.CountCharacterUnits() > 0) Draw(m_heroIcons[armyId], kMarkerPass);
    }
    const int level = std::clamp(army.GetRank(), 0, kInsignia);
    for (int i = 0; i < level; ++i) {
        if (selected)
            DrawEnlarged(marker->insignia[i],
                         marker->anchor + side * (kInsigniaSide * kSelectedFactor) +
                             up * (kInsigniaSpacing * kSelectedFactor * static_cast<float>(i) + kSelectedLift),
                         kSelectedFactor);
        else
            Draw(marker->insignia[i], kMarkerPass);
    }
    // An army that is not selected shows its first arrow, the current move; the numbered legs
    // appear when it is selected.
    for (std::size_t i = 0; i < marker->pathMarkers.size(); ++i)
        if (i == 0 || selected) marker->pathMarkers[i]->Render();
}

void CMANGlobeArmyMarkers::Render() {
    CMANArmyManager* armies = Armies();
    if (armies) {
        const std::shared_ptr<CMANArmy> selected = armies->GetSelectedArmy();
        // Shadows come first because they are drawn without a depth test and would otherwise paint
        // over the pips and flags. Rings follow, then the armies' markers.
        if (m_shadowsEnabled) RenderShadows();
        if (selected) RenderRings();
        for (int id = 0; id < kArmySlots; ++id) {
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            if (army && IsShownUncarried(*army)) RenderArmy(id, *army, army == selected);
        }
    }
    // Outside the test for the manager, as the arrows keep the places that Build gave them.
    if (m_entryArrows) m_entryArrows->Render();
}
