/*
 * Runs a three-panel HUD model held before the camera: it finds the piece under the pointer, folds
 * and opens the panels, moves the buttons and runs their actions. Two raster maps, indexed by the
 * same column and row, tell which piece and which panel lie under a pixel. UpdateFrame stores the
 * frame time and places the model; ProcessInput then uses that time to advance panels and buttons
 * before it handles clicks. The button map owns the pieces' controllers, while the five components
 * belong to the caller and are reached by fixed index. Init builds all this in order, and Release
 * takes it down with the model last.
 */
#include "Rts/Interface/ScreenInterfaceBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/DataFile.h"
#include "Comun/Quaternion.h"
#include "Comun/RawImage.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Interface3D/UICamera.h"
#include "Rts/Interface/BaseInterfaceComponent.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/ModelMasters.h"
#include "Rts/UnitSounds.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

using RTSHud::SInterface_Panel;
using RTSHud::SInterface_Panel_Button;
using RTSHud::SInterface_Panel_Switch;
using RTSHud::SInterface_Panel_Tab;
using RTSHud::SInterface_Panel_Wheel;

namespace {

constexpr const char* kSource = "CZRBaseScreenInterface::Init";
// The pack the battle interface's pictures and hit maps lie in.
constexpr int kInterfacePack = 8;
// The model kind of the renderer's interface shading, and its pass.
constexpr int kInterfaceShading = 5;
constexpr int kInterfacePass = 2;
// The order gives the panel numbers used throughout: 0 left, 1 centre, 2 right. The activation
// map's bytes use the same numbers.
constexpr const char* kDummies[3] = {"Eje_Izquierda", "Eje_Centro", "Eje_Derecha"};
constexpr int kTextWheelBase = 12300;
constexpr std::uint32_t kKeepStencil = 0x10000000u;

_TQUATERNION AboutAxis(const vector3<float>& axis, float angle) {
    _TQUATERNION q;
    q.FromAxisAngle(axis, angle);
    return q;
}

std::vector<std::string> TextLines(int id) {
    std::vector<std::string> lines;
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    if (text && *text) lines.emplace_back(text);
    return lines;
}

void PlaceAt(CDynamicObject* object, const vector3<float>& at) {
    if (object) object->SetPosition(at);
}

// Depth first; hidden objects and everything below them are left out.
void DrawVisible(CDynamicObject& object, bool translucent) {
    if (!object.IsVisibleFlag()) return;
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        bool any = false;
        // One mesh of the wanted kind is enough for RenderMeshes to be called on the object, so
        // the search stops at the first match.
        for (std::size_t i = 0; i < meshes->GetMeshCount() && !any; ++i)
            any = meshes->GetMesh(i) && meshes->GetMesh(i)->IsTranslucent() == translucent;
        if (any) meshes->RenderMeshes(kInterfacePass);
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) DrawVisible(*object.GetChild(i), translucent);
}

}  // namespace

// ---- Panels and pressable pieces

float SInterface_Panel::Limit() const {
    // A panel sent away by its wheel folds to a different limit than one that folds by itself.
    return wheelPosition == 2 ? CZRBaseScreenInterface::kFoldedAwayLimit : CZRBaseScreenInterface::kFoldedLimit;
}

// Buttons go down along y, so pressed means at or below the pressed place. With rest at 0.05 and
// travel 0.01, the button counts as pressed from y 0.04 downwards.
bool SInterface_Panel_Button::IsPressed() const { return pressedCoordinate >= current.y; }

void SInterface_Panel_Button::Press(std::uint8_t newLatch) {
    if (!enabled) return;
    // A latch other than 0 holds the button down; with 0, UpdateButtons sends it back as soon as
    // it arrives.
    latch = newLatch;
    moving = true;
    target.y = pressedCoordinate;
    if (textures.pressed) SetTexture(textures.pressed);
}

void SInterface_Panel_Button::Release() {
    target.y = releasedCoordinate;
    moving = true;
}

// The axis is a member pointer, so buttons on y and tabs on z share this code. The step may
// overshoot with a long frame, so the position is set exactly to the goal on reaching or passing
// it, and the motion ends there. Without a piece nothing moves.
void SInterface_Panel_Button::Step(float vector3<float>::*axis, std::uint32_t elapsedMs) {
    if (!moving || !piece) return;
    float& at = current.*axis;
    const float goal = target.*axis;
    const float direction = at > goal ? -1.0f : 1.0f;
    // Float arithmetic: an unsigned product would wrap on the way down.
    at += static_cast<float>(elapsedMs) * direction * kSpeed;
    if ((direction < 0.0f && at <= goal) || (direction > 0.0f && at >= goal)) {
        at = goal;
        moving = false;
    }
    piece->SetPosition(current);
}

void SInterface_Panel_Button::Update(std::uint32_t elapsedMs) { Step(&vector3<float>::y, elapsedMs); }

// Puts a picture on the piece by replacing its present colour map in the mesh's material and in
// every slot material. The picture on show is remembered, so asking for it again costs nothing.
void SInterface_Panel_Button::SetTexture(const TRefPtr<CTexture>& texture) {
    if (texture.Get() == textures.shown.Get()) return;
    auto* meshes = dynamic_cast<CDynamicMeshObject*>(piece);
    C_Mesh* mesh = meshes ? meshes->GetMesh(0) : nullptr;
    // Leaves before textures.shown is set, so a picture that could not be applied is not taken for
    // the one on show.
    if (!mesh) return;
    textures.shown = texture;
    // The old colour map has to be read before any material is replaced, since it is what the
    // replacement looks for in each slot.
    const TRefPtr<CShader> shared = mesh->GetShader();
    // The colour map the slots sample, wherever their stage order puts it.
    const TRefPtr<CTexture> diffuse = shared && shared->GetDesc().count > 0 ? shared->GetDesc().stages[0].texture : TRefPtr<CTexture>();
    // Materials are shared between meshes alike: the button takes its own.
    const auto retextured = [&texture, &diffuse](const TRefPtr<CShader>& m) { return WithColourMap(m, diffuse.Get(), texture.Get()); };
    for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
        if (TRefPtr<CShader> material = mesh->GetShaderSlot(slot)) mesh->SetShaderSlot(retextured(material), slot);
    if (shared) mesh->SetShader(retextured(shared));
}

void SInterface_Panel_Button::SetToolTipLines(const std::vector<std::string>& lines) {
    // The list is made on the first call and overwritten afterwards, so its address stays the same
    // when the lines change.
    if (!toolTip) toolTip = std::make_unique<std::vector<std::string>>();
    *toolTip = lines;
}

// Ties the controller to its model piece and takes the piece's place as both position and target,
// so it starts at rest. Call it before deriving the released and pressed coordinates from current.
// A null object is accepted and leaves a controller that does not move.
void SInterface_Panel_Button::BindPiece(CDynamicObject* object) {
    piece = object;
    // Pieces of one look share their material: each button takes a copy, so that the picture an
    // order puts on it stays on it.
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(object); meshes && meshes->GetMesh(0)) {
        C_Mesh* mesh = meshes->GetMesh(0);
        auto own = [](const TRefPtr<CShader>& shared) {
            TRefPtr<CShader> copy = CShader::Create(shared->GetDesc());
            // Never handed to another model that asks for the same look.
            if (copy) copy->SetFlags(CResourceObject::FLAG_PRIVATE);
            return copy;
        };
        if (TRefPtr<CShader> shared = mesh->GetShader()) mesh->SetShader(own(shared));
        for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
            if (TRefPtr<CShader> shared = mesh->GetShaderSlot(slot)) mesh->SetShaderSlot(own(shared), slot);
    }
    if (object) current = object->GetAffineParts().t;
    target = current;
}

void SInterface_Panel_Wheel::Turn() {
    // A third of a turn, 120 degrees, for each of the three wheel positions. The target is added
    // to rather than set, so quick repeated turns add up and the wheel runs through all of them.
    targetAngle += 2.0943952f;
    moving = true;
    if (C_Camera* camera = uInterface::CurrentCamera())
        RTSUnitSounds::Sounds().PlaySound3D(CZRBaseScreenInterface::kSoundWheel, camera->GetPosition());
}

void SInterface_Panel_Wheel::Update(std::uint32_t elapsedMs) {
    // The flag alone does not tell that a turn is due, because Release sets it too. The angle test
    // keeps a resting wheel still.
    if (!moving || targetAngle <= angle) return;
    angle += static_cast<float>(elapsedMs) * kTurnSpeed;
    if (angle >= targetAngle) {
        angle = targetAngle;
        moving = false;
    }
    if (piece) piece->SetRotation(AboutAxis({1.0f, 0.0f, 0.0f}, angle));
}

// Mirrors the button's test on the z axis: a tab counts as pressed at or beyond its pressed place.
bool SInterface_Panel_Tab::IsPressed() const { return current.z >= pressedCoordinate; }

// Unlike a plain button, a tab does not look at enabled here.
void SInterface_Panel_Tab::Press(std::uint8_t newLatch) {
    latch = newLatch;
    moving = true;
    target.z = pressedCoordinate;
    if (textures.pressed) SetTexture(textures.pressed);
}

void SInterface_Panel_Tab::Release() {
    target.z = releasedCoordinate;
    moving = true;
}

void SInterface_Panel_Tab::Update(std::uint32_t elapsedMs) {
    Step(&vector3<float>::z, elapsedMs);
    // The highlight moves along even while hidden, so swapping it with the piece shows no jump.
    PlaceAt(highlight, current);
}

// Turns the dial to the first of buttons 23, 24 and 25 that is enabled and down: 60 degrees, 0 or
// -60 degrees. With none down it goes to kRest. The angle is set at once, without a turning
// motion.
void SInterface_Panel_Switch::Update(std::uint32_t elapsedMs) {
    SInterface_Panel_Button::Update(elapsedMs);
    if (!piece || !owner) return;
    auto down = [&](int id) {
        SInterface_Panel_Button* b = owner->GetButton(id);
        return b && b->enabled && b->IsPressed();
    };
    dialAngle = down(23) ? 1.0471976f : down(24) ? 0.0f : down(25) ? -1.0471976f : kRest;
    piece->SetRotation(AboutAxis({0.0f, 1.0f, 0.0f}, dialAngle));
}

// ---- The screen interface

CZRBaseScreenInterface::CZRBaseScreenInterface()
    : m_collision(static_cast<std::size_t>(kMapWidth * kMapHeight), kNothing),
      m_activation(static_cast<std::size_t>(kMapWidth * kMapHeight), kNothing) {
    // The index is compared with activation map bytes, so it must equal the panel's place in the
    // array.
    for (int i = 0; i < 3; ++i) m_panels[i].index = i;
}

// A derived class that holds the components as members must call Release in its own destructor,
// because they are gone by the time this one runs. The flag is then false and nothing more happens
// here.
CZRBaseScreenInterface::~CZRBaseScreenInterface() {
    if (m_initialised) CZRBaseScreenInterface::Release();
}

// Tells how far the model is lowered from the camera. At 4:3 it is 0; at 16:9 it is 0.385 * (1 -
// 1.333), about -0.128, which raises the model instead. A height of 0 counts as 4:3.
float CZRBaseScreenInterface::RootDrop(int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
    return 0.385f * (1.0f - aspect * 0.75f);
}

// Bends the window's y so that a wide window still meets the right row of the hit maps. At 4:3 the
// power is 1 and y stays linear. At 16:9 it is 0.75, so y 540 of 1080 gives 0.5 to the 0.75, about
// 0.595, instead of 0.5.
float CZRBaseScreenInterface::NormalisedY(int y, int width, int height) {
    if (width <= 0 || height <= 0) return 0.0f;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Clamped before the power too: a point above the window has no real root.
    const float base = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
    return std::clamp(std::pow(base, 1.3333334f / aspect), 0.0f, 1.0f);
}

// Builds a projection with a fixed horizontal angle, the vertical scale following from the aspect.
// Depth comes out as (z - near) / z: 0 at the near plane, 0.5 at twice that distance and towards 1
// far away, so there is no far plane.
void CZRBaseScreenInterface::LensProjection(int width, int height, float out[16]) {
    const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
    std::fill(out, out + 16, 0.0f);
    out[0] = 1.0f / std::tan(kLensFovX * 0.5f);
    out[5] = out[0] * aspect;
    out[10] = 1.0f;
    out[11] = 1.0f;
    out[14] = -kLensNear;
}

// Gives the band of the window in which the HUD gets fresh depth: for height 1000 it starts at 720
// and is 280 high.
void CZRBaseScreenInterface::DepthStrip(int height, int* top, int* stripHeight) {
    *top = static_cast<int>(static_cast<float>(height) * 0.72f);
    *stripHeight = static_cast<int>(static_cast<float>(height) * 0.28f);
}

bool CZRBaseScreenInterface::Init(const char* modelPath, const char* textureFolder, const char* collisionMapPath,
                                  const char* activationMapPath, ZRBaseInterfaceComponent* minimap,
                                  ZRBaseInterfaceComponent* infoPanel, ZRBaseInterfaceComponent* timeControl,
                                  ZRBaseInterfaceComponent* startButton, ZRBaseInterfaceComponent* potential) {
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "ZR Screen Interface: Initializing");
    // A second Init starts from nothing.
    if (m_initialised) Release();
    if (!minimap || !infoPanel) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "ZR Screen Interface: Initializing error: Minimap or InfoPanel NULL pointers");
        return false;
    }
    // Every panel is called below: none may be missing.
    if (!timeControl || !startButton || !potential) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "ZR Screen Interface: Initializing error: HUD panel NULL pointers");
        return false;
    }
    // The order is fixed: 0 is the minimap, which gets input in ProcessInput, and 2 to 4 are the
    // panels asked for pointer reports. The error texts below follow it too. The pointers are
    // borrowed, not owned.
    ZRBaseInterfaceComponent* components[5] = {minimap, infoPanel, timeControl, startButton, potential};
    std::copy(components, components + 5, m_components);
    m_textureFolder = textureFolder ? textureFolder : "";

    // A failure here happens before any button or component is set up, so there is nothing to
    // release.
    if (!Init3DObjects(modelPath, textureFolder)) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "ZR Screen Interface: Initializing error");
        return false;
    }
    LoadHitMaps(collisionMapPath, activationMapPath);
    // The window size drives the pointer mapping, the lens and the drop of the model. Without a
    // video of valid size, the pointer's own window size is used.
    if (C_Video* video = C_Video::PeekInstance(); video && video->GetWidth() > 0 && video->GetHeight() > 0) {
        m_screenWidth = video->GetWidth();
        m_screenHeight = video->GetHeight();
    } else {
        m_screenWidth = BattlePointer().width;
        m_screenHeight = BattlePointer().height;
    }

    auto fail = [&](const char* text) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "%s", text);
        // Release only tidies an initialised interface: everything built so far goes.
        m_initialised = true;
        Release();
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        // Resets the whole panel, index included; InitPanels sets the index again before anything
        // compares it.
        m_panels[i] = SInterface_Panel{};
        m_panels[i].dummy = m_root->FindChild(kDummies[i]);
        if (!m_panels[i].dummy) return fail("ZR Screen Interface: Initializing error. Panel Dummy not found");
    }
    for (int id = kFirstWheel; id < kFirstWheel + 3; ++id)
        if (!CreateWheel(id)) return fail("ZR Screen Interface: Initializing error");
    if (!InitPanels()) return fail("ZR Screen Interface: Initializing error");
    // Moves each panel from wheel position 0 to 1, in which it does not fold by itself. This needs
    // the wheels from CreateWheel, which turn along, and the states set by InitPanels.
    for (int panel : {0, 2, 1}) TurnPanel(panel);
    // Virtual: the derived class adds its own buttons here, when the panels they sit on are ready.
    if (!InitButtons()) return fail("ZR Screen Interface: Initializing error");
    CreateTurnActions();

    static constexpr const char* kComponentErrors[5] = {
        "ZR Screen Interface: Initializing error (Mini map)",
        "ZR Screen Interface: Initializing error (Info Panel)",
        "ZR Screen Interface: Initializing error (Time Control Panel)",
        "ZR Screen Interface: Initializing error (Start Button)",
        "ZR Screen Interface: Initializing error (Potential Panel)",
    };
    for (int i = 0; i < 5; ++i) {
        if (!m_components[i]->Init(m_root.get())) return fail(kComponentErrors[i]);
        // The hook runs once the time control panel is initialised, so a derived class can already
        // change its settings.
        if (i == 2) OnTimeControlReady();
    }
    ZR_LOG(LOG_LEVEL_NORMAL, kSource, "ZR Screen Interface: Initialized Ok");
    m_initialised = true;
    return true;
}

bool CZRBaseScreenInterface::Init3DObjects(const char* modelPath, const char* textureFolder) {
    m_root.reset();
    if (modelPath) {
        // The scope selects the interface pack while the model file is read.
        const CModelPackScope packs(kInterfacePack, -1);
        m_root = modelmasters::ReadModelFile(modelPath, textureFolder ? textureFolder : "");
    }
    if (!m_root) {
        ZR_LOG(LOG_LEVEL_ERROR, "CZRBaseScreenInterface::Init3DObjects", "ZR Screen Interface: Master Object not found");
        return false;
    }
    SetupModelShaders(m_root.get(), kInterfaceShading, -1, nullptr);
    // Drawn over the world with its own depth: it casts nothing on it.
    m_root->SetCastShadow(false);
    return true;
}

void CZRBaseScreenInterface::LoadHitMaps(const char* collisionMapPath, const char* activationMapPath) {
    // A map that cannot be read whole stays as it was (nothing under any pixel at first).
    auto read = [](const char* path, std::vector<std::uint8_t>& bytes) {
        if (!path) return false;
        CDataFile file;
        file.SelectPack(kInterfacePack);
        const bool ok = ImportRaw(path, kMapWidth, kMapHeight, 1, bytes.data(), &file);
        file.CloseIfOpen();
        return ok;
    };
    // Both maps are read into this scratch buffer and copied only after a full read, so a failed
    // one cannot leave half a map behind.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kMapWidth * kMapHeight));
    if (read(collisionMapPath, bytes)) m_collision = bytes;
    if (read(activationMapPath, bytes)) {
        // Only 0..2 name a panel; any other byte is no panel.
        for (std::uint8_t& b : bytes)
            if (b > 2) b = kNothing;
        m_activation = bytes;
    }
}

// Creates one wheel and keeps a second, non-owning pointer for TurnPanel. Pressed and released
// places are equal because a wheel turns instead of moving down. No panel is assigned, so the
// wheel works by its action and by the separate id test in IsPointerOverInterface.
bool CZRBaseScreenInterface::CreateWheel(int id) {
    char name[32];
    std::snprintf(name, sizeof(name), "%s%03d", "Rueda", id);
    auto wheel = std::make_unique<SInterface_Panel_Wheel>();
    wheel->BindPiece(m_root->FindChild(name));
    wheel->releasedCoordinate = wheel->current.y;
    wheel->pressedCoordinate = wheel->current.y;
    wheel->SetToolTipLines(TextLines(id + kTextWheelBase));
    SInterface_Panel_Wheel* raw = wheel.get();
    if (!AddButton(id, std::move(wheel))) return false;
    m_wheels[id - kFirstWheel] = raw;
    return true;
}

bool CZRBaseScreenInterface::InitPanels() {
    for (int i = 0; i < 3; ++i) {
        if (!m_panels[i].dummy) {
            ZR_LOG(LOG_LEVEL_ERROR, "CZRBaseScreenInterface::InitPanels",
                   "ZR Screen Interface: Initializing error Panel 3d Object not found");
            return false;
        }
        m_panels[i].index = i;
        m_panels[i].state = SInterface_Panel::OPEN;
        m_panels[i].wheelPosition = 0;
        m_panels[i].angle = 0.0f;
    }
    return true;
}

// m_turnActions owns the functors, and m_actions holds plain pointers to them as it does for bound
// orders.
void CZRBaseScreenInterface::CreateTurnActions() {
    using Functor = TSpecificBoolReturnFunctor<CZRBaseScreenInterface>;
    m_turnActions[0] = std::make_unique<Functor>(this, &CZRBaseScreenInterface::TurnPanel0);
    m_turnActions[1] = std::make_unique<Functor>(this, &CZRBaseScreenInterface::TurnPanel1);
    m_turnActions[2] = std::make_unique<Functor>(this, &CZRBaseScreenInterface::TurnPanel2);
    for (int i = 0; i < 3; ++i) m_actions[kFirstWheel + i] = m_turnActions[i].get();
}

// Takes everything down once; further calls return at the flag. The components go first, while the
// model they were given in Init still exists, and the root goes last because buttons and panels
// point into it. Without the flag set nothing is freed, which is why the failure path in Init sets
// it before calling.
void CZRBaseScreenInterface::Release() {
    if (!m_initialised) return;
    m_initialised = false;
    for (ZRBaseInterfaceComponent* component : m_components)
        if (component) component->Release();
    m_buttons.clear();
    m_actions.clear();
    for (auto& action : m_turnActions) action.reset();
    for (auto& wheel : m_wheels) wheel = nullptr;
    for (auto& panel : m_panels) panel.dummy = nullptr;
    m_root.reset();
}

bool CZRBaseScreenInterface::AddButton(int id, std::unique_ptr<SInterface_Panel_Button> button) {
    // An id can be registered once. A refused button is destroyed on return, so the caller must
    // not use a pointer kept from before.
    if (!button || m_buttons.count(id)) return false;
    m_buttons[id] = std::move(button);
    return true;
}

SInterface_Panel_Button* CZRBaseScreenInterface::FindButton(int id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second.get();
}

// The minimap's id and the nothing id are map values, not buttons, so they give null. FindButton
// makes no such exception.
SInterface_Panel_Button* CZRBaseScreenInterface::GetButton(int id) {
    if (id == kMinimapArea || id == kNothing) return nullptr;
    return FindButton(id);
}

CDynamicObject* CZRBaseScreenInterface::FindPiece(const char* name) const {
    return m_root ? m_root->FindChild(name) : nullptr;
}

// Played at the camera's own position, so distance does not change it. Without a camera there is
// no sound.
void CZRBaseScreenInterface::PlaySound(int sound) const {
    if (C_Camera* camera = uInterface::CurrentCamera()) RTSUnitSounds::Sounds().PlaySound3D(sound, camera->GetPosition());
}

// Steps the wheel through 0, 1, 2 and back to 0: at 0 the panel follows the pointer, at 1 it
// unfolds, at 2 it folds away. Going to 0 changes no state here; UpdatePanelStates takes over from
// there. An index without a panel returns false.
bool CZRBaseScreenInterface::TurnPanel(int index) {
    SInterface_Panel* panel = PanelAt(index);
    if (!panel) return false;
    panel->wheelPosition = (panel->wheelPosition + 1) % 3;
    if (panel->wheelPosition == 1 && panel->state != SInterface_Panel::OPEN) {
        panel->state = SInterface_Panel::UNFOLDING;
        PlaySound(kSoundUnfold);
    } else if (panel->wheelPosition == 2 && panel->state != SInterface_Panel::FOLDED) {
        panel->state = SInterface_Panel::FOLDING;
        PlaySound(kSoundFold);
    }
    if (SInterface_Panel_Wheel* wheel = m_wheels[index]) wheel->Turn();
    return true;
}

bool CZRBaseScreenInterface::PlayerTurnsWheel(int index) {
    if (!TurnPanel(index)) return false;
    static constexpr const char* kWhat[3] = {"lets panel %d fold by itself", "unfolds panel %d", "folds panel %d away"};
    char what[48];
    // The text is picked by the position after the turn, so TurnPanel has to run first.
    std::snprintf(what, sizeof what, kWhat[m_panels[index].wheelPosition], index);
    ZR_LOG(LOG_LEVEL_NORMAL, "CZRBaseScreenInterface::TurnPanel", "The player %s", what);
    return true;
}

void CZRBaseScreenInterface::Update() {
    const int delta = GetFrameDelta();
    // A negative frame time counts as 0; cast to unsigned it would become a huge step.
    UpdateFrame(delta > 0 ? static_cast<std::uint32_t>(delta) : 0u);
}

void CZRBaseScreenInterface::UpdateFrame(std::uint32_t elapsedMs) {
    if (!m_initialised) return;
    // Kept for AnimatePanels and UpdateButtons, which run later from ProcessInput.
    m_frameMs = elapsedMs;
    if (C_Camera* camera = uInterface::CurrentCamera()) {
        vector3<float> up = camera->GetUpAxis();
        up.SafeNormalize();
        m_root->SetPosition(camera->GetPosition() - up * RootDrop(m_screenWidth, m_screenHeight));
        m_root->SetRotation(uInterface::CameraFacing(*camera));
    }
    // Lets a derived class hand panel angles to its components before they update.
    BeforePanelsUpdate();
    for (ZRBaseInterfaceComponent* component : m_components) component->Update();
}

std::uint8_t CZRBaseScreenInterface::GetActivationUnderPointer() const {
    // Row and column are clamped to the map by ProcessInput, so the index stays inside it.
    return m_activation[static_cast<std::size_t>(m_row * kMapWidth + m_column)];
}

// True on the bare surface of an open panel: the activation map names this panel and the pixel is
// neither the minimap nor a registered button.
bool CZRBaseScreenInterface::IsPointerOverPanelFace(int panel) const {
    if (!m_initialised || panel < 0 || panel >= 3 || m_panels[panel].state != SInterface_Panel::OPEN) return false;
    // Read afresh: the battle's step asks before this frame's ProcessInput has looked.
    const T_BattlePointer& pointer = BattlePointer();
    const float nx = std::clamp(static_cast<float>(pointer.x) / static_cast<float>(std::max(1, m_screenWidth)), 0.0f, 1.0f);
    const int column = std::clamp(static_cast<int>(nx * 1023.0f), 0, kMapWidth - 1);
    const int row = std::clamp(static_cast<int>(NormalisedY(pointer.y, m_screenWidth, m_screenHeight) * 767.0f), 0, kMapHeight - 1);
    const std::size_t at = static_cast<std::size_t>(row * kMapWidth + column);
    const std::uint8_t id = m_collision[at];
    return m_activation[at] == panel && id != kMinimapArea && !FindButton(id);
}

// Works in a fixed order: find the pixel, let panels and buttons move, then decide whether the
// interface has the pointer, so that the answer rests on this frame's panel states. Presses,
// actions and minimap input come last.
void CZRBaseScreenInterface::ProcessInput() {
    if (!m_initialised) return;
    T_BattlePointer& pointer = BattlePointer();
    const float w = static_cast<float>(std::max(1, m_screenWidth));
    m_nx = std::clamp(static_cast<float>(pointer.x) / w, 0.0f, 1.0f);
    m_ny = NormalisedY(pointer.y, m_screenWidth, m_screenHeight);
    // The pointer's share of the window is scaled to a map column: x 960 of 1920 gives 0.5 and
    // column 511.
    m_column = std::clamp(static_cast<int>(m_nx * 1023.0f), 0, kMapWidth - 1);
    m_row = std::clamp(static_cast<int>(m_ny * 767.0f), 0, kMapHeight - 1);
    m_hoveredId = m_collision[static_cast<std::size_t>(m_row * kMapWidth + m_column)];

    UpdatePanelStates();
    AnimatePanels();
    UpdateButtons();
    // Cleared every frame before the minimap gets its turn, which happens only with the pointer on
    // its area.
    if (CRTSInputHandler::IsCreated()) CRTSInputHandler::GetInstancePtr()->SetPointerOverMinimap(false);

    pointer.pointerOverInterface = IsPointerOverInterface();
    // While a selection box is being drawn, the interface takes no clicks, even with the pointer
    // over it.
    if (!pointer.pointerOverInterface || pointer.selectionBoxActive) return;
    // Latch 1 keeps the button down after the mouse button is let go, until ClearButtonLatch or a
    // press with latch 0.
    if (IsPointerOverButton() && pointer.primaryDown) PressButton(m_hoveredId, 1);
    // Actions run on release, of either mouse button. They are stored under the registered id, so
    // a second id is translated first.
    if (pointer.primaryReleased || pointer.secondaryReleased) ExecuteButtonAction(TranslateButtonId(m_hoveredId));
    if (m_hoveredId == kMinimapArea) m_components[0]->ProcessInput();
}

void CZRBaseScreenInterface::UpdatePanelStates() {
    const std::uint8_t a = GetActivationUnderPointer();
    for (SInterface_Panel& panel : m_panels) {
        // Only position 0 reacts to the pointer; the two others were set by the wheel and stay as
        // they are.
        if (panel.wheelPosition == 1 || panel.wheelPosition == 2) continue;
        // A panel that is folding or unfolding finishes first, so a pointer moving in and out
        // cannot turn it around halfway.
        if (panel.state == SInterface_Panel::UNFOLDING || panel.state == SInterface_Panel::FOLDING) continue;
        const bool own = a == panel.index;
        if (panel.state == SInterface_Panel::OPEN && !own) {
            panel.state = SInterface_Panel::FOLDING;
            PlaySound(kSoundFold);
        }
        // A folded panel opens when the pointer is in the lowest 4 percent of the mapped height,
        // over that panel's own area.
        if (panel.state == SInterface_Panel::FOLDED && m_ny >= 0.96f && own) {
            panel.state = SInterface_Panel::UNFOLDING;
            PlaySound(kSoundUnfold);
        }
        // Back at position 0 after being folded away, the panel lies below the normal folded limit
        // and first has to rise to it. The state is set again each frame, and the sound plays only
        // on the change. It is also left out if the test above has just started to unfold the
        // panel and played it.
        if (panel.angle < kFoldedLimit && panel.wheelPosition == 0) {
            const int before = panel.state;
            panel.state = SInterface_Panel::RISING;
            if (before != SInterface_Panel::UNFOLDING && before != SInterface_Panel::RISING) PlaySound(kSoundUnfold);
        }
    }
}

// Angles run from 0 when open down to a negative limit when folded, so folding takes the step with
// a minus sign.
void CZRBaseScreenInterface::AnimatePanels() {
    const vector3<float> xAxis{1.0f, 0.0f, 0.0f};
    for (SInterface_Panel& panel : m_panels) {
        if (panel.state != SInterface_Panel::UNFOLDING && panel.state != SInterface_Panel::RISING &&
            panel.state != SInterface_Panel::FOLDING)
            continue;
        float step = static_cast<float>(m_frameMs) * kPanelSpeed;
        if (panel.state == SInterface_Panel::FOLDING) step = -step;
        panel.angle += step;
        const float limit = panel.Limit();
        // A rising panel comes from below, so the limit stops it from above. For the other moving
        // states it is the lowest angle allowed.
        if (panel.state == SInterface_Panel::RISING && panel.angle > limit) {
            panel.angle = limit;
            panel.state = SInterface_Panel::FOLDED;
        } else if (panel.state != SInterface_Panel::RISING && panel.angle < limit) {
            panel.angle = limit;
            panel.state = SInterface_Panel::FOLDED;
        } else if (panel.angle > 0.0f) {
            panel.angle = 0.0f;
            panel.state = SInterface_Panel::OPEN;
        }
        // The dummy rests unrotated when open: its rotation is the angle about its own x.
        if (panel.dummy) panel.dummy->SetRotation(AboutAxis(xAxis, panel.angle));
    }
}

void CZRBaseScreenInterface::UpdateButtons() {
    for (auto& [id, button] : m_buttons) {
        button->Update(m_frameMs);
        // A button pressed with latch 0 is sent back here once it has arrived, after its own
        // Update.
        if (button->IsPressed() && button->latch == 0) button->Release();
    }
}

const SPanelPointerReport* CZRBaseScreenInterface::Report(int which) const {
    // The report is a separate base class, reached by a cross cast. A component without one gives
    // null, which callers have to test.
    return dynamic_cast<const SPanelPointerReport*>(m_components[which]);
}

// Besides the mapped buttons, the pieces of components 2 to 4 count, which report the pointer
// themselves.
bool CZRBaseScreenInterface::IsPointerOverButton() {
    if (GetButton(m_hoveredId)) return true;
    for (int which = 2; which < 5; ++which)
        if (const SPanelPointerReport* report = Report(which); report && report->pointerOverPiece) return true;
    return false;
}

bool CZRBaseScreenInterface::IsPointerOverInterface() {
    for (int which = 2; which < 5; ++which)
        if (const SPanelPointerReport* report = Report(which); report && report->pointerOverModel) return true;
    const std::uint8_t a = GetActivationUnderPointer();
    const SInterface_Panel* panel = nullptr;
    if (a != kNothing) {
        // The byte is used as an index without a check, because LoadHitMaps turns everything above
        // 2 into kNothing.
        panel = &m_panels[a];
    } else if (SInterface_Panel_Button* button = GetButton(m_hoveredId)) {
        panel = button->panel;
    }
    // A folded panel does not claim the pointer, so the battle beneath can still be clicked.
    if (panel && panel->state == SInterface_Panel::OPEN) return true;
    // Wheels count whatever the panel's state; otherwise a folded panel could not be brought back
    // by its wheel.
    return m_hoveredId >= kFirstWheel && m_hoveredId < kFirstWheel + 3;
}

// True means that the button exists and its panel is open. A disabled plain button still gives
// true, though Press ignores it.
bool CZRBaseScreenInterface::PressButton(int id, std::uint8_t latch) {
    SInterface_Panel_Button* button = GetButton(id);
    if (!button || !button->panel || button->panel->state != SInterface_Panel::OPEN) return false;
    button->Press(latch);
    return true;
}

void CZRBaseScreenInterface::ExecuteButtonAction(int id) {
    SInterface_Panel_Button* button = GetButton(id);
    if (!button || !button->enabled) return;
    const auto it = m_actions.find(id);
    // A cleared action stays in the map as null, so the pointer is tested as well as the entry.
    if (it != m_actions.end() && it->second) it->second->Run();
}

const std::vector<std::string>* CZRBaseScreenInterface::GetToolTipLines() {
    const T_BattlePointer& pointer = BattlePointer();
    if (!m_initialised || !pointer.pointerOverInterface || pointer.selectionBoxActive || !IsPointerOverButton())
        return nullptr;
    // Lines from a component's piece take precedence over those of the mapped button at the same
    // pixel.
    for (int which = 2; which < 5; ++which)
        if (const SPanelPointerReport* report = Report(which); report && report->pointerOverPiece)
            return report->hoveredToolTip;
    SInterface_Panel_Button* button = GetButton(TranslateButtonId(m_hoveredId));
    return button ? button->GetToolTipLines() : nullptr;
}

void CZRBaseScreenInterface::BindButtonAction(int id, TBoolReturnFunctor* action) {
    // Just the pointer is stored, so the functor has to live until it is cleared or the interface
    // is released. Null is ignored here; ClearButtonAction removes a binding.
    if (action) m_actions[id] = action;
}

void CZRBaseScreenInterface::ClearButtonAction(int id) {
    // The wheels' own turn actions stay.
    if (id >= kFirstWheel && id < kFirstWheel + 3) return;
    if (auto it = m_actions.find(id); it != m_actions.end()) it->second = nullptr;
}

void CZRBaseScreenInterface::SetButtonTextures(int id, const ButtonTextureSet& textures) {
    SInterface_Panel_Button* button = FindButton(id);
    if (!button || !textures.normal) return;
    // Resetting the set also forgets the picture on show, so SetTexture below applies the new one
    // even if it is the same texture as before.
    button->textures = ButtonTextureSet{};
    button->textures.normal = textures.normal;
    button->textures.disabled = textures.disabled;
    button->textures.pressed = textures.pressed;
    button->SetTexture(button->textures.normal);
}

void CZRBaseScreenInterface::EnableButton(int id) {
    SInterface_Panel_Button* button = FindButton(id);
    // A button that has no normal picture yet cannot be enabled: SetButtonTextures must come
    // first.
    if (!button || !button->textures.normal) return;
    button->enabled = true;
    button->SetTexture(button->textures.normal);
}

void CZRBaseScreenInterface::DisableButton(int id) {
    SInterface_Panel_Button* button = FindButton(id);
    // Likewise needs a disabled picture. The action is dropped too, so after EnableButton the
    // order has to be bound again before a click does anything.
    if (!button || !button->textures.disabled) return;
    button->enabled = false;
    button->SetTexture(button->textures.disabled);
    m_actions[id] = nullptr;
}

void CZRBaseScreenInterface::ClearButtonLatch(int id) {
    if (SInterface_Panel_Button* button = FindButton(id)) button->latch = 0;
}

// Opaque objects are drawn before translucent ones, so that glass blends over what lies behind it.
void CZRBaseScreenInterface::DrawModel() {
    DrawVisible(*m_root, false);
    DrawVisible(*m_root, true);
}

void CZRBaseScreenInterface::BeginLens() {
    C_Video* video = C_Video::PeekInstance();
    if (!video) return;
    // The matrix is kept in a member because the video receives a pointer to it, which must stay
    // valid until EndLens.
    LensProjection(m_screenWidth, m_screenHeight, m_lens);
    video->SetProjectionMatrix(reinterpret_cast<const D3DMATRIX*>(m_lens));
}

void CZRBaseScreenInterface::EndLens() {
    C_Video* video = C_Video::PeekInstance();
    if (!video) return;
    // Applying the camera again replaces the lens for whatever is drawn after the interface.
    if (C_Camera* camera = uInterface::CurrentCamera()) camera->Apply();
    // The device must not keep pointing into this object.
    else video->SetProjectionMatrix(nullptr);
}

void CZRBaseScreenInterface::Render(std::uint32_t flags) {
    if (!m_initialised) return;
    m_root->SetAlpha(1.0f);
    if (C_Video* video = C_Video::PeekInstance()) {
        // The model gets a depth of its own in the bottom strip, over whatever the world left there.
        const VideoRect saved = video->GetViewport();
        int top = 0, height = 0;
        DepthStrip(m_screenHeight, &top, &height);
        video->SetViewportRect(saved.x, top, saved.width, height);
        // With the viewport narrowed to the strip, the depth of the rest of the window is left as
        // it was. The saved viewport is restored before anything is drawn.
        video->ClearDepth(0);
        video->SetViewportRect(saved.x, saved.y, saved.width, saved.height);
        // The hit maps do not zoom: neither does the model, nor the panels placed by the camera
        // (they are picked through the same lens).
        BeginLens();
        DrawModel();
        // The caller can keep the stencil test on for the components by setting this flag.
        if (!(flags & kKeepStencil)) video->SetStencilEnable(false);
        for (ZRBaseInterfaceComponent* component : m_components) component->Render();
        EndLens();
        return;
    }
    // Without a video the components are still asked to render, but the model and the lens are
    // left out.
    for (ZRBaseInterfaceComponent* component : m_components) component->Render();
}
