/*
 * Draws a row of nation icons, each made of a lit and a dim sprite laid on the same place. Init
 * loads both pictures through the resource wrapper and sets the slots to waiting; SetSlotState
 * then records a state and places the sprite which that state concerns. Render asks GetDrawnSprite
 * which of the two to show, so the stored state is what links the turn code to the screen. Release
 * hands the texture handles back and marks them -1.
 */
#include "Manager/Interface/TurnChangeInterface.h"

#include <cstdio>

#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Manager/Interface/InterfaceManager.h"

namespace {

// The pictures are round on a clear ground: drawn blended, not as squares.
constexpr int kBlendAlpha = 1;

constexpr const char* kLitPattern = "MAN\\Textures\\Interface\\Screen Interface\\VorodanTurn%03d.dds";
constexpr const char* kDimPattern = "MAN\\Textures\\Interface\\Screen Interface\\VorodanTurn%03d_d.dds";

// Slot 3 with the lit pattern gives VorodanTurn003.dds. A missing file yields -1, which PictureOf
// turns into an empty reference and Release passes over.
int AddPicture(const char* pattern, int slot) {
    char name[128];
    std::snprintf(name, sizeof(name), pattern, slot);
    if (!CTexture::FileExists(name)) return -1;
    return CResourceWrapper::GetInstancePtr()->AddTexture(name, TEXLOAD_FULLSIZE);
}

TRefPtr<CTexture> PictureOf(int handle) {
    return handle >= 0 ? CResourceWrapper::GetInstancePtr()->GetTexture(handle) : TRefPtr<CTexture>();
}

// The width follows the picture's aspect; a slot without its picture stays square.
void Place(C_Sprite2D& sprite, float height, float x, float y) {
    if (sprite.GetTexture()) sprite.SetSize(0.0f, height, SPRITE2D_SIZE_FROM_HEIGHT);
    else sprite.SetSize(height, height, SPRITE2D_SIZE_AS_GIVEN);
    sprite.SetPosition(x, y);
}

}  // namespace

CMANTurnChangeInterface::CMANTurnChangeInterface() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_litTextures[slot] = -1;
        m_dimTextures[slot] = -1;
        m_states[slot] = kWaiting;
    }
    // A virtual call made while constructing reaches this class's own Init, not an override in a
    // derived class.
    Init();
}

CMANTurnChangeInterface::~CMANTurnChangeInterface() { Release(); }

void CMANTurnChangeInterface::Init() {
    // The scope object lives to the end of Init, so the loads of every slot run under it.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_litTextures[slot] = AddPicture(kLitPattern, slot);
        m_dimTextures[slot] = AddPicture(kDimPattern, slot);
        const float x = kFirstX + kSlotStep * static_cast<float>(slot);
        m_litSprites[slot].Init("", 0.0f, kBaseHeight, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_FROM_HEIGHT,
                                PictureOf(m_litTextures[slot]), kBlendAlpha, false);
        m_dimSprites[slot].Init("", 0.0f, kBaseHeight, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_FROM_HEIGHT,
                                PictureOf(m_dimTextures[slot]), kBlendAlpha, false);
        // Without a picture Init leaves the geometry alone: place both in any case.
        Place(m_litSprites[slot], kBaseHeight, x, kBaseY);
        Place(m_dimSprites[slot], kBaseHeight, x, kBaseY);
        m_states[slot] = kWaiting;
    }
}

void CMANTurnChangeInterface::Release() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_litSprites[slot].Release();
        m_dimSprites[slot].Release();
        // The -1 written below keeps the destructor from deleting the same handle again after an
        // explicit Release.
        if (m_litTextures[slot] >= 0) wrapper->DeleteTexture(m_litTextures[slot]);
        if (m_dimTextures[slot] >= 0) wrapper->DeleteTexture(m_dimTextures[slot]);
        m_litTextures[slot] = -1;
        m_dimTextures[slot] = -1;
    }
}

void CMANTurnChangeInterface::SetSlotState(int nation, int state) {
    const int slot = SlotOf(nation);
    // A value outside the enum is stored as well: it moves nothing, and GetDrawnSprite then
    // returns null for the slot.
    m_states[slot] = state;
    const float x = kFirstX + kSlotStep * static_cast<float>(slot);
    switch (state) {
        // Waiting shows the dim sprite, which is already at its base place; the lit one is put
        // back here after acting.
        case kWaiting: Place(m_litSprites[slot], kBaseHeight, x, kBaseY); break;
        // Slot 2 acts at x 0.2 + 0.1 * 2 - 0.01 = 0.39. The lower edge stays put, since 0.88 +
        // 0.08 and 0.86 + 0.1 are both 0.96: the icon grows upwards.
        case kActing: Place(m_litSprites[slot], kActingHeight, x - kActingShift, kActingY); break;
        case kDone: Place(m_dimSprites[slot], kBaseHeight, x, kBaseY); break;
        default: break;
    }
}

void CMANTurnChangeInterface::SetAllDone() {
    for (int slot = 0; slot < kSlotCount; ++slot) SetSlotState(slot, kDone);
}

C_Sprite2D* CMANTurnChangeInterface::GetDrawnSprite(int slot) {
    if (!InRange(slot)) return nullptr;
    switch (m_states[slot]) {
        case kWaiting:
        case kDone: return &m_dimSprites[slot];
        case kActing: return &m_litSprites[slot];
        default: return nullptr;
    }
}

void CMANTurnChangeInterface::Render() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        C_Sprite2D* sprite = GetDrawnSprite(slot);
        if (sprite && sprite->GetTexture()) sprite->Render();
    }
}
