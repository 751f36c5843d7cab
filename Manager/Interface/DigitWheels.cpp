/*
 * Shows the campaign's date, credits and petroleum on rows of turning drums whose faces carry
 * digit or month textures. A row manager's Init finds its drums by name below the row object and
 * gives each one its faces and textures, so it has to run before anything else. After that the
 * row's Update, called each frame, compares the watched value with the one last shown, hands new
 * targets to the drums and then advances them. Setting a target only adds to the angle still to
 * turn; the drum's own Update spends frame time on it, swaps textures as faces come round and ends
 * exactly on a face.
 */
#include "Manager/Interface/DigitWheels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Comun/Quaternion.h"
#include "Comun/Texto.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/WindowTextures.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr const char* kDigitTextureFolder = "MAN\\Textures\\Interface\\Screen Interface\\";
constexpr const char* kBlackPrefix = "Rueda_Fecha_Digito_Negro_";
constexpr const char* kWhitePrefix = "Rueda_Fecha_Digito_Blanco_";
constexpr const char* kRedPrefix = "Rueda_Fecha_Digito_Rojo_";
// A hair under a face step: a roll whose sum of frame steps lands a rounding error short of the
// next face still turns it.
constexpr float kStepTolerance = 1e-4f;

// One counter for all the drums together. It rises in WriteFaceTexture, so textures put straight
// on an object that is not one of a drum's own faces are not counted.
std::uint64_t g_faceTextureWrites = 0;

// Visits the object's own meshes and then those of its children, depth first. The callable goes
// down the recursion as an lvalue, so the same one serves the whole tree. Null objects and null
// meshes are skipped, which lets callers pass a face without testing it.
template <class F>
void ForEachMesh(CDynamicObject* object, F&& f) {
    if (!object) return;
    if (auto* meshObject = dynamic_cast<CDynamicMeshObject*>(object))
        for (std::size_t i = 0; i < meshObject->GetMeshCount(); ++i)
            if (C_Mesh* mesh = meshObject->GetMesh(i)) f(*mesh);
    for (std::uint32_t i = 0; i < object->GetChildCount(); ++i) ForEachMesh(object->GetChild(i), f);
}

// Equal materials are shared between meshes, so a face gets materials of its own before its
// texture is changed; otherwise re-texturing one face would re-texture every face alike.
void MakeFaceMaterialsPrivate(CDynamicObject* face) {
    ForEachMesh(face, [](C_Mesh& mesh) {
        // A new material is built from the description of the old one, so the face looks the same
        // until its texture is changed. The default material and the slot materials are held
        // separately, and both need the copy.
        if (TRefPtr<CShader> material = mesh.GetShader()) mesh.SetShader(CShader::Create(material->GetDesc()));
        for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
            if (TRefPtr<CShader> material = mesh.GetShaderSlot(slot))
                mesh.SetShaderSlot(CShader::Create(material->GetDesc()), slot);
    });
}

// The face's colour texture is stage 0 of its default material; the lit materials hold it at
// another stage (after the normal map), so every stage that shows it takes the new one.
void PutFaceTexture(CDynamicObject* face, CTexture* texture) {
    ForEachMesh(face, [texture](C_Mesh& mesh) {
        const TRefPtr<CShader> main = mesh.GetShader();
        // Without a stage 0 there is no colour texture to recognise, so the mesh is left as it is.
        if (!main || main->GetDesc().count == 0) return;
        // A counted reference is kept because the old texture is still compared with the other
        // materials' stages while it is being replaced.
        const TRefPtr<CTexture> shown = main->GetDesc().stages[0].texture;
        // With no old texture there is nothing to search for: comparing the stages with null would
        // match every empty one and put the digit there too. Only stage 0 is filled.
        if (!shown) {
            main->SetTexture(0, texture);
            return;
        }
        auto retexture = [&](CShader& material) {
            for (int stage = 0; stage < material.GetDesc().count; ++stage)
                if (material.GetDesc().stages[stage].texture == shown) material.SetTexture(stage, texture);
        };
        // A slot may hold the default material itself; it is left out here and gets its texture
        // once, below.
        for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
            if (TRefPtr<CShader> material = mesh.GetShaderSlot(slot); material && material != main) retexture(*material);
        main->SetTexture(0, texture);
    });
}

// The position in the list is the digit, so a texture that failed to load still takes its place as
// a null entry and the digits after it keep their index.
std::vector<TRefPtr<CTexture>> LoadDigitTextures(const char* prefix) {
    std::vector<TRefPtr<CTexture>> list;
    list.reserve(SInterface_Digits_Wheel::kDigitCount);
    char path[256];
    for (int digit = 0; digit < SInterface_Digits_Wheel::kDigitCount; ++digit) {
        std::snprintf(path, sizeof path, "%s%s%d.dds", kDigitTextureFolder, prefix, digit);
        list.push_back(uInterface::LoadInterfaceTexture(path));
    }
    return list;
}

// A negative frame time counts as 0, so a drum can stand still for a frame but never roll back.
int FrameTimeMs() { return std::max(0, MANInterfaceServices::Get().GetFrameTimeMs()); }

// Steps forward from t to d on a drum of n faces' worth of values (never negative).
int ForwardSteps(int d, int t, int n) { return ((d - t) % n + n) % n; }

// Brings an angle into [0, 2π): -1 becomes about 5.28. A tiny negative angle can round up to a
// full turn when 2π is added, and the last line turns that into 0.
float WrapAngle(float angle) {
    float wrapped = std::fmod(angle, kTwoPi);
    if (wrapped < 0.0f) wrapped += kTwoPi;
    return wrapped >= kTwoPi ? 0.0f : wrapped;
}

}  // namespace

// ---- SInterface_Digits_Wheel

SInterface_Digits_Wheel::SInterface_Digits_Wheel() = default;
SInterface_Digits_Wheel::~SInterface_Digits_Wheel() = default;

std::uint64_t SInterface_Digits_Wheel::GetFaceTextureWrites() { return g_faceTextureWrites; }

// Faces are numbered on from firstFace: with 35, the face at index 2 is "Rueda_Digito_037". A
// missing face stays null and is skipped by every later write, so the drum still works with the
// faces it has.
bool SInterface_Digits_Wheel::FindFaces(CDynamicObject* drum, int firstFace) {
    bool all = true;
    char name[32];
    for (int i = 0; i < kFaceCount; ++i) {
        std::snprintf(name, sizeof name, "Rueda_Digito_%03d", firstFace + i);
        m_faces[i] = drum->FindChild(name);
        // Forgets what the face showed before, so the next ShowFace writes its texture even if it
        // is the same one.
        m_applied[i] = nullptr;
        if (!m_faces[i]) {
            ZR_LOG(LOG_LEVEL_WARNING, "SInterface_Digits_Wheel::Init", "Falta la cara %s de %s", name,
                   drum->GetName().c_str());
            all = false;
            continue;
        }
        MakeFaceMaterialsPrivate(m_faces[i]);
    }
    return all;
}

// Fails only without a drum object; missing faces or textures are tolerated. The faces and the
// three texture lists must be in place before ResetRoll, which already puts the first digits on
// the faces.
bool SInterface_Digits_Wheel::Init(CDynamicObject* drum, int firstFace, int colourMode) {
    if (!drum) return false;
    m_drum = drum;
    m_modulo = kDigitCount;
    m_colourMode = colourMode;
    FindFaces(drum, firstFace);
    m_black = LoadDigitTextures(kBlackPrefix);
    m_white = LoadDigitTextures(kWhitePrefix);
    m_red = LoadDigitTextures(kRedPrefix);
    ResetRoll();
    return true;
}

// Starting position: face i carries value i, and face 0 with value 0 is the current one at angle
// 0. As the target is also 0, setting 0 afterwards causes no roll.
void SInterface_Digits_Wheel::ResetRoll() {
    m_currentFace = 0;
    m_currentDigit = 0;
    m_targetDigit = 0;
    for (int i = 0; i < kFaceCount; ++i) {
        m_faceDigits[i] = i;
        ShowFace(i, i);
    }
    m_targetAngle = m_currentAngle = m_lastStepAngle = 0.0f;
    m_rolling = false;
    m_pendingSteps = 0;
    m_steps = 0;
}

// Any mode other than black or red falls back to the white set.
const std::vector<TRefPtr<CTexture>>& SInterface_Digits_Wheel::TexturesOf(int colourMode) const {
    if (colourMode == COLOUR_BLACK) return m_black;
    if (colourMode == COLOUR_RED) return m_red;
    return m_white;
}

// Null for a value outside the list and for a texture that did not load; ShowFace then leaves the
// face's texture alone.
CTexture* SInterface_Digits_Wheel::TextureFor(int digit) const {
    const std::vector<TRefPtr<CTexture>>& list = TexturesOf(m_colourMode);
    if (digit < 0 || digit >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(digit)].Get();
}

void SInterface_Digits_Wheel::WriteFaceTexture(int face, CTexture* texture) {
    // A texture that could not be loaded leaves the face as the model has it.
    if (!texture || face < 0 || face >= kFaceCount || !m_faces[face]) return;
    PutFaceTexture(m_faces[face], texture);
    m_applied[face] = texture;
    ++g_faceTextureWrites;
}

void SInterface_Digits_Wheel::ShowFace(int face, int digit) {
    if (face < 0 || face >= kFaceCount) return;
    // The digit is recorded even when no texture is found for it, because Update shows the faces
    // again from these records.
    m_faceDigits[face] = digit;
    CTexture* texture = TextureFor(digit);
    // Re-texturing recompiles the materials: only a changed face pays for it.
    if (texture && texture != m_applied[face]) WriteFaceTexture(face, texture);
}

// Sets a face by its object. One of the drum's own faces also has its digit recorded, so Update
// keeps it; any other object only receives the texture. Unlike ShowFace, this writes even if the
// texture is already there.
void SInterface_Digits_Wheel::SetFaceDigit(CDynamicObject* face, int digit) {
    for (int i = 0; i < kFaceCount; ++i)
        if (face && m_faces[i] == face) {
            m_faceDigits[i] = digit;
            WriteFaceTexture(i, TextureFor(digit));
            return;
        }
    if (face) PutFaceTexture(face, TextureFor(digit));
}

// Paints the current face red and the one behind it black, whatever the colour mode. The mode and
// the recorded digits do not change, so the next SInterface_Digits_Wheel::Update gives both faces
// the mode's colour again.
void SInterface_Digits_Wheel::ShowCurrentFaceRed() {
    // Adding the face count before subtracting keeps the index from going negative: from face 0
    // the one behind is the last face.
    const int behind = (m_currentFace + kFaceCount - 1) % kFaceCount;
    const int digit = m_faceDigits[m_currentFace];
    if (digit >= 0 && digit < static_cast<int>(m_red.size())) WriteFaceTexture(m_currentFace, m_red[std::size_t(digit)].Get());
    const int back = m_faceDigits[behind];
    if (back >= 0 && back < static_cast<int>(m_black.size())) WriteFaceTexture(behind, m_black[std::size_t(back)].Get());
}

// Leaving the negative state always selects white, also for a drum that was created black.
void SInterface_Digits_Wheel::SetNegative(bool negative) {
    m_colourMode = negative ? COLOUR_RED : COLOUR_WHITE;
    OnColourModeChanged();
}

// Extends the roll instead of starting a new one, so a target that changes in mid-roll adds its
// turn to what is left. Face boundaries are measured from the present angle on, and the number of
// faces still to turn is kept as an integer beside the angle, free of float error.
void SInterface_Digits_Wheel::AddRotation(float angle) {
    if (!m_drum) return;
    m_rolling = true;
    m_targetAngle += angle;
    m_lastStepAngle = m_currentAngle;
    m_pendingSteps += static_cast<int>(std::lround(angle / kFaceStep));
}

// The sign is dropped here: a row passes negative digits for a negative value and shows the sign
// by colour. Widening to long long first keeps the absolute value defined even for the lowest int.
void SInterface_Digits_Wheel::SetDigit(int value) {
    if (!m_drum) return;
    // A drum shows one digit: anything larger shows 9 (the rows clamp before they get here).
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const int d = static_cast<int>(std::min<long long>(magnitude, kDigitCount - 1));
    // Compared with the target, not with the digit in view, so repeating the same value during a
    // roll does not add another turn.
    if (d == m_targetDigit) return;
    // Drums only turn forward: from 3 to 1 takes ((1 - 3) % 10 + 10) % 10 = 8 steps, through 9 and
    // 0.
    m_steps = ForwardSteps(d, m_targetDigit, kDigitCount);
    m_currentDigit = m_targetDigit;
    m_targetDigit = d;
    AddRotation(static_cast<float>(m_steps) * kFaceStep);
}

// Moves the drum's bookkeeping on by one face and puts the following digit on the face ahead,
// before that face comes round.
void SInterface_Digits_Wheel::Step() {
    // Advanced by exactly one face, not set to the present angle, so the part of a frame that went
    // past the boundary counts towards the next face.
    m_lastStepAngle += kFaceStep;
    NextFace();
    NextDigit();
    if (m_pendingSteps > 0) --m_pendingSteps;
    ShowFace(FaceAhead(), (m_currentDigit + 1) % kDigitCount);
}

// The rotation is set from the whole angle about the X axis, not added to the previous one, so no
// error builds up in the object's orientation.
void SInterface_Digits_Wheel::SetDrumAngle(float angle) {
    if (!m_drum) return;
    _TQUATERNION q;
    q.FromAxisAngle({1.0f, 0.0f, 0.0f}, angle);
    m_drum->SetRotation(q);
}

// Advances the roll by the frame's time. Showing all the faces first is cheap, since ShowFace
// writes only those whose texture differs from the one applied.
void SInterface_Digits_Wheel::Update() {
    if (!m_drum) return;
    // A colour change shows on every face by the next frame.
    for (int i = 0; i < kFaceCount; ++i) ShowFace(i, m_faceDigits[i]);
    if (!m_rolling || !(m_targetAngle > m_currentAngle)) return;
    m_currentAngle += static_cast<float>(FrameTimeMs()) * kRollSpeed;
    // On arrival all the steps left are taken at once, so one long frame cannot leave the faces
    // behind the angle. Before that at least one is held back: of 3 pending steps, two can fall at
    // face boundaries and the third waits for this branch.
    if (m_currentAngle >= m_targetAngle) {
        m_currentAngle = m_targetAngle;
        while (m_pendingSteps > 0) Step();
        m_rolling = false;
    } else {
        // The last face of a roll turns only on arrival.
        while (m_pendingSteps > 1 && m_currentAngle - m_lastStepAngle >= kFaceStep - kStepTolerance) Step();
    }
    SetDrumAngle(m_currentAngle);
    if (!m_rolling) {
        // Rest exactly on a face: the angle kept is the current face's, free of summed rounding.
        m_currentAngle = WrapAngle(static_cast<float>(m_currentFace) * kFaceStep);
        // Equal angles make the next Update stop early, and starting again from a wrapped angle
        // keeps the sums small enough for float precision.
        m_targetAngle = m_lastStepAngle = m_currentAngle;
        m_currentDigit = m_targetDigit;
        // A target changed in mid-roll moves m_currentDigit to the old target while steps are
        // still pending, so the face that stops in front may carry another digit. With 2 steps
        // left of a roll to 3, a new target of 5 makes 4 pending steps but counts on from 3. The
        // right digit is put in place here.
        if (m_faceDigits[m_currentFace] != m_targetDigit) {
            ShowFace(m_currentFace, m_targetDigit);
            ShowFace(FaceAhead(), (m_targetDigit + 1) % kDigitCount);
        }
        SetDrumAngle(static_cast<float>(m_currentFace) * kFaceStep);
    }
}

// ---- SInterface_Month_Wheel

SInterface_Month_Wheel::SInterface_Month_Wheel() = default;

SInterface_Month_Wheel::~SInterface_Month_Wheel() { m_black.clear(); }

namespace {

// A month's name drawn into its render target: white with no alpha, the name in opaque black,
// centred in the band (0, 64) - (128, 96). Null when the target cannot be made (no device).
TRefPtr<CTexture> DrawMonthTexture(int month) {
    char name[32];
    std::snprintf(name, sizeof name, "RT_MONTH_DATE_%02d", month);
    C_Video* video = C_Video::PeekInstance();
    // Without a device the month has no texture, and a face given that month keeps the texture it
    // had.
    if (!video || !video->IsCreated()) return {};
    constexpr int kFaceWidth = 128;
    constexpr int kFaceHeight = 64;
    TRefPtr<CTexture> texture = CResourceManager::CreateRenderTarget(kFaceWidth, kFaceHeight, D3DFMT_A8R8G8B8, name);
    if (!texture) {
        ZR_LOG(LOG_LEVEL_ERROR, "SInterface_Month_Wheel::Init", "No se pudo crear %s", name);
        return {};
    }
    if (texture->SetAsRenderTarget(nullptr)) {
        // The face is drawn blended like the digits' faces: an opaque ground, so the month reads
        // as a drum face and not as letters floating over the panel.
        video->Clear(0xFFECE2C4);
        // The month counts from 0 here, as in the drum's digits, and not from 1 as in SetMonth.
        const char* text = CTexto::GetInstancePtr()->GetText(SInterface_Month_Wheel::kMonthTextBase + month);
        S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
        // The face maps the whole target: the name is centred in it, at a height it fits in.
        const int width = texture->GetWidth() > 0 ? texture->GetWidth() : kFaceWidth;
        const int height = texture->GetHeight() > 0 ? texture->GetHeight() : kFaceHeight;
        // The letters take five eighths of the face's height: 40 for a target 64 high.
        TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Verdana", height * 5 / 8, 0);
        fonts->DrawTextCentered(video->GetDevice(), 0, 0, width, height, text ? text : "", 0xFF181412, font.Get(), true);
        // Pairs with SetAsRenderTarget; without it, later drawing would still go into the month's
        // texture.
        video->RestoreRenderTarget();
    }
    return texture;
}

}  // namespace

// Only the black list is filled, with one drawn texture per month. The drum therefore has to be
// created with COLOUR_BLACK: in another mode TextureFor finds an empty list and the faces never
// receive a month.
bool SInterface_Month_Wheel::Init(CDynamicObject* drum, int firstFace, int colourMode) {
    if (!drum) return false;
    m_drum = drum;
    m_modulo = kMonthCount;
    m_colourMode = colourMode;
    FindFaces(drum, firstFace);
    m_white.clear();
    m_red.clear();
    m_black.clear();
    m_black.reserve(kMonthCount);
    // A month that could not be drawn is stored as null, which keeps the index equal to the month.
    for (int i = 0; i < kMonthCount; ++i) m_black.push_back(DrawMonthTexture(i));
    ResetRoll();
    m_changed = false;
    return true;
}

void SInterface_Month_Wheel::SetFaceMonth(CDynamicObject* face, int month) {
    // The month, counted from 0, indexes the list in both branches below, so this test also covers
    // a drum whose list is still empty.
    if (month < 0 || month >= static_cast<int>(m_black.size())) return;
    for (int i = 0; i < kFaceCount; ++i)
        if (face && m_faces[i] == face) {
            m_faceDigits[i] = month;
            WriteFaceTexture(i, m_black[std::size_t(month)].Get());
            return;
        }
    if (face) PutFaceTexture(face, m_black[std::size_t(month)].Get());
}

// Takes months from 1 to 12 and stores them from 0; values outside go to the nearest end, so 0
// gives the first month and 13 the last. From December (11) to January (0) is 1 step forward.
void SInterface_Month_Wheel::SetMonth(int month) {
    if (!m_drum) return;
    const int m = std::clamp(month - 1, 0, kMonthCount - 1);
    if (m == m_targetDigit) return;
    m_steps = ForwardSteps(m, m_targetDigit, kMonthCount);
    m_currentDigit = m_targetDigit;
    m_targetDigit = m;
    AddRotation(static_cast<float>(m_steps) * kFaceStep);
}

// Unlike the digit drums, no face is turned along the way: a roll moves on by a single face, on
// arrival, and the target month is put on it.
void SInterface_Month_Wheel::Update() {
    // True only from the Update in which a roll arrives until the next one.
    m_changed = false;
    if (!m_drum || !m_rolling || !(m_targetAngle > m_currentAngle)) return;
    m_currentAngle += static_cast<float>(FrameTimeMs()) * kRollSpeed * 1000.0f;
    if (m_currentAngle >= m_targetAngle) {
        m_currentAngle = m_targetAngle;
        m_rolling = false;
        m_pendingSteps = 0;
        NextFace();
        m_currentDigit = (m_currentDigit + 1) % kMonthCount;
        m_faceDigits[m_currentFace] = m_currentDigit;
        ShowFace(FaceAhead(), m_targetDigit);
        m_changed = true;
    }
    SetDrumAngle(m_currentAngle);
    if (!m_rolling) {
        m_currentAngle = WrapAngle(static_cast<float>(m_currentFace) * kFaceStep);
        m_targetAngle = m_lastStepAngle = m_currentAngle;
        // However many months it jumped, the drum now counts the target as shown.
        m_currentDigit = m_targetDigit;
        ShowFace(m_currentFace, m_targetDigit);
        ShowFace(FaceAhead(), (m_targetDigit + 1) % kMonthCount);
        SetDrumAngle(static_cast<float>(m_currentFace) * kFaceStep);
    }
}

// ---- SInterface_Wheel_Score_Manager

SInterface_Wheel_Score_Manager::SInterface_Wheel_Score_Manager() = default;
SInterface_Wheel_Score_Manager::~SInterface_Wheel_Score_Manager() { SInterface_Wheel_Score_Manager::Release(); }

// Calling it again drops the old drums first. An unknown kind is refused before anything is
// changed.
bool SInterface_Wheel_Score_Manager::Init(CDynamicObject* row, int kind) {
    if (!row || (kind != KIND_CREDITS && kind != KIND_PETROLEUM)) return false;
    Release();
    m_row = row;
    m_kind = kind;
    // The faces are numbered five to a drum, in step with the drum numbers: 7 × 5 = 35 and 14 × 5
    // = 70. For credits, k = 3 is "Rueda_010" with faces from 050.
    const int firstDrum = kind == KIND_CREDITS ? 7 : 14;
    const int firstFace = kind == KIND_CREDITS ? 35 : 70;
    char name[32];
    for (int k = 0; k < kDrumCount; ++k) {
        auto drum = std::make_unique<SInterface_Digits_Wheel>();
        std::snprintf(name, sizeof name, "Rueda_%03d", firstDrum + k);
        CDynamicObject* object = row->FindChild(name);
        if (!object) ZR_LOG(LOG_LEVEL_WARNING, "SInterface_Wheel_Score_Manager::Init", "Falta la rueda %s", name);
        drum->Init(object, firstFace + 5 * k, SInterface_Digits_Wheel::COLOUR_WHITE);
        // A drum whose object is missing is still added, because SetValue picks the drums by
        // decimal place.
        m_drums.push_back(std::move(drum));
    }
    // Agrees with the drums, which start at 0: a watched value of 0 causes no roll.
    m_shownValue = 0.0f;
    return true;
}

bool SInterface_Wheel_Score_Manager::ReadWatchedValue(float& value) const {
    // Read through the faction manager each frame: a faction replaced by a load never leaves the
    // row reading freed memory.
    if (!CMANFactionManager::IsCreated()) return false;
    const CMANFaction* player = CMANFactionManager::GetInstancePtr()->GetPlayerFaction();
    if (!player) return false;
    value = m_kind == KIND_CREDITS ? player->GetCredits() : static_cast<float>(player->GetPetroleum());
    return true;
}

void SInterface_Wheel_Score_Manager::UpdateDrums() {
    for (auto& drum : m_drums) drum->Update();
}

// Compares the watched value with the last one shown and passes on only changes; the drums advance
// in any case, so a running roll goes on while the value stands still.
void SInterface_Wheel_Score_Manager::Update() {
    if (!m_row) return;
    float value = 0.0f;
    // NaN differs from everything, itself included: if it were stored, each frame would look like
    // a change, and it has no int value to show.
    if (ReadWatchedValue(value) && value != m_shownValue && !std::isnan(value)) {
        m_shownValue = value;
        SInterface_Digits_Wheel* first = m_drums.empty() ? nullptr : m_drums.front().get();
        // The first drum speaks for the row, as the sign is changed on all of them together.
        // Exactly 0 keeps the colour it finds, so a row going from -5 to 0 stays red until the
        // value is positive.
        if (first && value < 0.0f && !first->IsNegative()) {
            for (auto& drum : m_drums) drum->SetNegative(true);
        } else if (first && value > 0.0f && first->IsNegative()) {
            for (auto& drum : m_drums) drum->SetNegative(false);
        }
        // Clamped before the conversion: a float beyond the int range has no defined int value.
        const float clamped = std::clamp(value, -static_cast<float>(kMaxShown), static_cast<float>(kMaxShown));
        SetValue(static_cast<int>(clamped));
    }
    UpdateDrums();
}

// Splits the value by decimal place, with drum 0 the highest and drum 6 the units. The remainder
// keeps the sign, so -250 gives 0, -5 and -2 from the right; SetDigit drops the sign and the row
// reads 0000250.
void SInterface_Wheel_Score_Manager::SetValue(int value) {
    if (m_drums.size() < static_cast<std::size_t>(kDrumCount)) return;
    const int v = std::clamp(value, -kMaxShown, kMaxShown);
    m_drums[6]->SetDigit(v % 10);
    m_drums[5]->SetDigit((v % 100) / 10);
    m_drums[4]->SetDigit((v % 1000) / 100);
    m_drums[3]->SetDigit((v % 10000) / 1000);
    m_drums[2]->SetDigit((v % 100000) / 10000);
    m_drums[1]->SetDigit((v % 1000000) / 100000);
    m_drums[0]->SetDigit(v / 1000000);
}

void SInterface_Wheel_Score_Manager::Release() { m_drums.clear(); }

// Reads the digits the drums are heading for, which during a roll are not yet those in view.
std::string SInterface_Wheel_Score_Manager::GetTargetText() const {
    std::string text;
    for (const auto& drum : m_drums) text += static_cast<char>('0' + drum->GetTargetDigit());
    return text;
}

// ---- SInterface_Wheel_Date_Manager

SInterface_Wheel_Date_Manager::SInterface_Wheel_Date_Manager() = default;
SInterface_Wheel_Date_Manager::~SInterface_Wheel_Date_Manager() = default;

// Drums 0 and 1 are the day, 2 the month and 3 to 6 the year. The faces again go five to a drum,
// so the month's start at 010.
bool SInterface_Wheel_Date_Manager::Init(CDynamicObject* row, int /*kind*/) {
    if (!row) return false;
    Release();
    m_row = row;
    m_kind = 0;
    char name[32];
    for (int k = 0; k < kDrumCount; ++k) {
        std::unique_ptr<SInterface_Digits_Wheel> drum;
        if (k == 2)
            drum = std::make_unique<SInterface_Month_Wheel>();
        else
            drum = std::make_unique<SInterface_Digits_Wheel>();
        std::snprintf(name, sizeof name, "Rueda_%03d", k);
        CDynamicObject* object = row->FindChild(name);
        if (!object) ZR_LOG(LOG_LEVEL_WARNING, "SInterface_Wheel_Date_Manager::Init", "Falta la rueda %s", name);
        drum->Init(object, 5 * k, SInterface_Digits_Wheel::COLOUR_BLACK);
        m_drums.push_back(std::move(drum));
    }
    m_shownValue = 0.0f;
    // Nothing counts as shown yet: the first frame rolls the drums to the date of the moment,
    // whether the campaign set it before the interface was built (a loaded game) or after.
    m_shownDay = m_shownMonth = m_shownYear = -1;
    m_rollLogged = false;
    return true;
}

SInterface_Month_Wheel* SInterface_Wheel_Date_Manager::GetMonthDrum() const {
    return dynamic_cast<SInterface_Month_Wheel*>(GetDrum(2));
}

// Day 7, month 3, year 1936 sets 0 and 7, the third month, and 1, 9, 3, 6. The clamps keep the
// tens of the day and the thousands of the year to a single digit.
void SInterface_Wheel_Date_Manager::SetDate(int day, int month, int year) {
    if (m_drums.size() < static_cast<std::size_t>(kDrumCount)) return;
    const int d = std::clamp(day, 0, 99);
    const int y = std::clamp(year, 0, 9999);
    m_drums[1]->SetDigit(d % 10);
    m_drums[0]->SetDigit(d / 10);
    if (SInterface_Month_Wheel* months = GetMonthDrum()) months->SetMonth(month);
    m_drums[6]->SetDigit(y % 10);
    m_drums[5]->SetDigit((y % 100) / 10);
    m_drums[4]->SetDigit((y % 1000) / 100);
    m_drums[3]->SetDigit(y / 1000);
}

// Without a turn object the date is not read, but a roll already under way continues.
void SInterface_Wheel_Date_Manager::Update() {
    if (!m_row) return;
    if (CMANTurn::IsCreated()) {
        const CMANTurn* turn = CMANTurn::GetInstancePtr();
        const int day = turn->GetDay(), month = turn->GetMonth(), year = turn->GetYear();
        if (day != m_shownDay || month != m_shownMonth || year != m_shownYear) {
            m_shownDay = day;
            m_shownMonth = month;
            m_shownYear = year;
            SetDate(day, month, year);
            ZR_LOG(LOG_LEVEL_NORMAL, "SInterface_Wheel_Date_Manager::Update", "The date drums roll to %d/%d/%d", day,
                   month, year);
            m_rollLogged = true;
        }
    }
    UpdateDrums();
    // The flag is raised once per new date, so the resting date is logged a single time, in the
    // first frame with no drum rolling. By then each drum that rolled has made its current digit
    // equal to its target.
    if (m_rollLogged && std::none_of(m_drums.begin(), m_drums.end(), [](const auto& drum) { return drum->IsRolling(); })) {
        m_rollLogged = false;
        // The day's digits, the month (1..12) and the year's digits as the drums now show them.
        std::string shown;
        for (std::size_t k = 0; k < m_drums.size(); ++k) {
            const int digit = m_drums[k]->GetCurrentDigit();
            if (k == 2) shown += "/" + std::to_string(digit + 1) + "/";
            else shown += static_cast<char>('0' + digit);
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "SInterface_Wheel_Date_Manager::Update", "The date drums rest on %s", shown.c_str());
    }
}

void SInterface_Wheel_Date_Manager::Render() {
    if (SInterface_Month_Wheel* months = GetMonthDrum()) months->Render();
}
