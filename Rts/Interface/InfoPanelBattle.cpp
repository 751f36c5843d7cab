// The info panel's views of the battle: the selection and the player's army from the object
// manager, and drawing through the video device.
#include <algorithm>

#include "Comun/Texto.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/TextTexture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/SceneManager.h"
#include "Comun/FixedDataManager.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Interface/InfoIcons.h"
#include "Rts/Interface/InfoPanelView.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ModelMasters.h"
#include "Rts/NavalUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitCharacter.h"
#include "Rts/UnitGroup.h"

namespace {

// Turns the battle's live units into plain T_PanelUnit copies and carries the info panel's drawing
// to the video device. GetSelection and GetRoster look up unit ids in the object manager and pass
// each unit found through ViewOf, which reads everything at one moment, so the panel works on
// values and comes back to a real unit through ResolveUnit. The canvas class wraps the video
// device, the resource manager and the text rasteriser in the same way. Neither class keeps fields
// of its own: their answers follow the managers' current state, and most calls give an empty
// result while a manager is absent.
T_PanelUnit ViewOf(C_RTSBaseUnit& unit) {
    T_PanelUnit v;
    v.id = unit.GetId();
    v.model = unit.GetModelNumber();
    v.nation = unit.GetNation();
    v.unitClass = unit.GetUnitClass();
    v.unitType = unit.GetUnitType();
    v.state = unit.GetState();
    v.category = CRTSInfoIconsManager::GetMSUICategory(unit);
    v.destroyed = unit.IsDestroyed();
    const CRTSUnitCharacter* character = unit.GetCharacter();
    v.hero = character && character->GetKind() == 1;
    if (C_RTSInfantryUnit* infantry = RTSCasts::GetInfantryUnit(&unit)) v.hiddenFlag = infantry->IsCamouflaged();
    if (C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(&unit)) {
        v.general = true;
        v.commanded = general->GetUnitCount();
    }
    if (C_RTSAirUnit* air = RTSCasts::GetAirUnit(&unit)) v.inMap = air->IsInMap();
    if (const AI::UnitAIModel* model = unit.GetAIModel()) v.hasGoals = model->HasGoals();
    v.life = unit.GetLife();
    v.experience = unit.GetExperience();
    v.fuel = unit.GetFuel();
    v.ammunition = unit.GetAmmunition();
    v.morale = unit.GetMorale();
    // A hero's morale is scaled by his character's bonus and kept in 0..100: morale 80 with a
    // bonus of 1.5 gives 120 and is shown as 100. Other units keep the plain value read just
    // above.
    if (v.hero && character) v.morale = std::clamp(unit.GetMorale() * character->GetCharacterBonus(0), 0.0f, 100.0f);
    v.power = unit.GetWeaponPower(0);
    // The qualified call skips any override in the unit's own class, so basePower is the base
    // class's figure while power above comes from the ordinary call. The panel can compare the
    // two; dropping the qualifier would make them equal. The ranges below work alike.
    v.basePower = unit.C_RTSBaseUnit::GetWeaponPower(0);
    v.range = unit.GetWeaponMaxRange(0, nullptr);
    v.baseRange = unit.C_RTSBaseUnit::GetWeaponMaxRange(0, nullptr);
    v.armour = unit.GetArmour();
    // Without a record baseArmour and speed keep the view's default of 0.
    if (const TF_RTSUnit* record = unit.GetRecord()) {
        v.baseArmour = record->blindaje;
        v.speed = record->velmax;
    }
    v.engage = unit.GetEngageRange();
    if (C_RTSTerrainUnit* ground = dynamic_cast<C_RTSTerrainUnit*>(&unit)) {
        v.group = ground->GetGroupId();
        // A unit with no group id of its own takes the first non-negative id among the groups it
        // belongs to. If there is none the negative value stays, which means no group.
        if (v.group < 0)
            for (const RTSUnitGroup* group : ground->GetGroups())
                if (group && group->GetId() >= 0) {
                    v.group = group->GetId();
                    break;
                }
    }
    if (C_RTSNavalUnit* naval = RTSCasts::GetNavalUnit(&unit)) v.reload = naval->GetReloadProgress();
    const CRTSTimeStamps& stamps = unit.GetTimeStamps();
    v.hit = stamps.HasBeenHit();
    v.lastHit = stamps.GetLastHitTime();
    return v;
}

class CBattlePanelSource final : public IRTSInfoPanelSource {
public:
    // Appends to out without clearing it, so the caller hands in an empty list. Ids that no longer
    // resolve to a unit are skipped, and the result can be shorter than the selection.
    void GetSelection(std::vector<T_PanelUnit>& out) override {
        if (!RTSObjectManager::IsCreated()) return;
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        for (int id : objects->GetSelection())
            if (C_RTSBaseUnit* unit = objects->GetUnit(id)) out.push_back(ViewOf(*unit));
    }
    // False means there is no player army at all; an army whose units are all gone still returns
    // true with nothing added. The caller can tell the two cases apart only by this result.
    bool GetRoster(std::vector<T_PanelUnit>& out) override {
        if (!RTSObjectManager::IsCreated()) return false;
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        const RTSArmy* army = objects->GetPlayerArmy();
        if (!army) return false;
        for (int id : army->GetUnits())
            if (C_RTSBaseUnit* unit = objects->GetUnit(id)) out.push_back(ViewOf(*unit));
        return true;
    }
    int GetPlayerNation() override {
        const RTSArmy* army = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
        // -1 marks the lack of a player army, since 0 is a nation value too.
        return army ? army->GetNationId() : -1;
    }
    std::uint32_t GetBattleTime() override {
        return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0;
    }
    bool IsModelInBattle(int model) override {
        const CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        // The unit data is checked first, so a model number without a record never reaches the
        // master lookup.
        if (!data || !data->GetUnitData(model)) return false;
        // Asked, not loaded: loading here would read every model of the nation at the panel's Init.
        const T_UnitMaster* master = RTSObjectManager::GetInstancePtr()->GetUnitMaster(model);
        return master && master->model;
    }
    const char* GetText(int id) override {
        const CTexto* texts = CTexto::GetInstancePtr();
        return texts ? texts->GetText(id) : nullptr;
    }
    void NarrowSelection(const std::vector<int>& types) override {
        if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->NarrowSelectionToTypes(types);
    }
    C_RTSBaseUnit* ResolveUnit(int id) override {
        return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
    }
};

class CVideoPanelCanvas final : public IRTSPanelCanvas {
public:
    TRefPtr<CTexture> LoadTexture(const std::string& path) override {
        // The scope object lives until the function returns, so it is in force for the whole
        // GetTexture call; as an unnamed temporary it would end before the lookup.
        const CModelPackScope packs(8, -1);
        return CTexture::GetTexture(path.c_str(), 0);
    }
    TRefPtr<CTexture> CreateTarget(int width, int height, std::int32_t format, const char* name) override {
        C_Video* video = C_Video::PeekInstance();
        if (!video || !video->IsCreated()) return {};
        // Sizes are narrowed to 16 bits, so width and height must lie in 0..65535; the panel's 512
        // x 256 fits easily.
        return CResourceManager::CreateRenderTarget(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                                    format, name);
    }
    // A null target answers false without touching the device, and the caller then skips that
    // redraw.
    bool SetTarget(const TRefPtr<CTexture>& target) override { return target && target->SetAsRenderTarget(nullptr); }
    void RestoreTarget() override {
        if (C_Video* video = C_Video::PeekInstance()) video->RestoreRenderTarget();
    }
    void Clear(std::uint32_t colour) override {
        if (C_Video* video = C_Video::PeekInstance()) video->Clear(colour);
    }
    void Draw(C_Sprite2D& sprite) override { sprite.Render(nullptr); }
    void DrawText(float x, float y, const char* text, float size, std::uint32_t colour) override {
        CResourceManager* resources = GetResourceManager();
        // With no resource manager or no glyph font the text is simply not drawn.
        if (C_GlyphFont* font = resources ? resources->GetGlyphFont() : nullptr)
            font->DrawText(x, y, text, size, colour, GLYPHFONT_ALIGN_LEFT, GLYPHFONT_LINEAR, 255, false);
    }
    TRefPtr<CTexture> MakeLabel(const char* text, int pointSize, std::uint32_t colour, const char* face, float* aspect,
                                float* u1, float* v1) override {
        // The rasteriser takes the red in the low byte.
        const std::uint32_t windows = (colour >> 16 & 0xFFu) | (colour & 0xFF00u) | (colour & 0xFFu) << 16;
        // Red and blue change places and the top byte is dropped: 0x00FF8040 becomes 0x004080FF.
        // The point size is held to 1..127 because it is passed as a signed byte, where 200 would
        // turn negative.
        CTextTexture label(text, static_cast<std::int8_t>(std::clamp(pointSize, 1, 127)), windows, face, nullptr, false, false);
        TRefPtr<CTexture> texture = label.GetTexture();
        // The height check also guards the division below. On this early return aspect, u1 and v1
        // are left unwritten, so the caller must test the texture before using them. A text 100
        // pixels wide in a 128 wide texture gives u1 = 0.78125.
        if (!texture || label.GetPixelHeight() <= 0) return {};
        *aspect = static_cast<float>(label.GetPixelWidth()) / static_cast<float>(label.GetPixelHeight());
        *u1 = label.GetTextureWidth() > 0 ? static_cast<float>(label.GetPixelWidth()) / static_cast<float>(label.GetTextureWidth()) : 1.0f;
        *v1 = label.GetTextureHeight() > 0 ? static_cast<float>(label.GetPixelHeight()) / static_cast<float>(label.GetTextureHeight()) : 1.0f;
        return texture;
    }
    float GetScreenAspect() override {
        C_Video* video = C_Video::PeekInstance();
        // Falls back to 4:3 while there is no usable screen size, which also avoids dividing by
        // zero; 1920 x 1080 gives about 1.78.
        if (!video || video->GetHeight() <= 0) return 4.0f / 3.0f;
        return static_cast<float>(video->GetWidth()) / static_cast<float>(video->GetHeight());
    }
};

}  // namespace

IRTSInfoPanelSource& BattleInfoPanelSource() {
    // Built on the first call and kept until the program ends, so the reference may be stored by
    // the panel.
    static CBattlePanelSource source;
    return source;
}

IRTSPanelCanvas& VideoPanelCanvas() {
    static CVideoPanelCanvas canvas;
    return canvas;
}
