// The data-driven visual effects: up to 200 definitions read from "VisualFX%04d.xml" files and up
// to 2,500 running effects, one per slot. Callers start an effect by definition id and keep the
// slot and its serial; the frame clears the effects that have ended.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"
#include "Engine/Effects/VisualFXDefinition.h"
#include "Engine/Effects/VisualFXInstance.h"
#include "Services/Singleton.h"

class CVisualFXManager : public CXMLParser, public ISingleton<CVisualFXManager> {
public:
    static constexpr std::int32_t kMaxDefinitions = 200;
    static constexpr std::int32_t kMaxSlots = 2500;
    static constexpr const char* kTablesFolder = "Tables\\VisualFX\\";
    static constexpr const char* kTexturesFolder = "RTS\\Textures\\Misc\\Particles\\";

    CVisualFXManager();
    ~CVisualFXManager() override;

    // Reads every definition file of the folder and makes the slots. Nothing when either folder
    // is empty.
    void Load(const char* tablesFolder, const char* texturesFolder);
    // What the battle does when its resources load: the two folders above, active, factor 1 and
    // the records prepared.
    void LoadForBattle();
    void LoadEffectFile(const char* fileName, std::int32_t id);
    void PrepareAllRecords();
    // Clears every effect, frees the definitions and deletes the pooled groups and systems; only
    // while no effect of either manager runs.
    void Reset();
    void Reload();
    // Once per frame: frees the slots of the effects that ended.
    void Update();
    // The frame's call (the elapsed time is not needed: the effects run in the scene's keeper).
    void Control(int /*milliseconds*/) {
        ++m_frames;
        Update();
    }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void SetEffectFactor(float factor) { m_effectFactor = factor; }
    float GetEffectFactor() const { return m_effectFactor; }

    std::int32_t CreateEffect(std::int32_t ignored, std::int32_t id, const vector3<float>* position,
                              const vector3<float>* direction, const vector3<float>* velocity,
                              const vector3<float>* acceleration, const vector3<float>* normal, std::int32_t lifetime,
                              float size, std::uint32_t colour, bool boundsCulling);
    std::int32_t GetEffectId(std::int32_t slot) const;
    bool IsEffectFinished(std::int32_t slot) const;
    void SetEffectTransform(std::int32_t slot, const vector3<float>* position);
    void StopEffect(std::int32_t slot, std::int32_t stopMs);
    void PauseEffect(std::int32_t slot, bool pause);

    std::int32_t GetActiveEffectCount() const;
    std::int32_t GetParticleCount() const;
    std::int32_t GetEffectParticleCount(std::int32_t slot) const;
    static bool IsValidSlot(std::int32_t slot) { return slot >= 0 && slot < kMaxSlots; }
    std::int32_t GetDefinitionCount() const;
    TVisualFXVar* GetDefinition(std::int32_t id) const;
    std::int32_t GetSystemCount(std::int32_t id) const;
    std::int32_t FindFreeDefinition() const;
    std::int32_t FindFreeSlot() const;
    void ApplyEffectFactor(CVisualFXInstance& instance) const { instance.SetEffectFactor(m_effectFactor); }
    CVisualFXInstance* GetInstanceRecord(std::int32_t slot) const {
        return IsValidSlot(slot) ? m_instances[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    const std::list<std::int32_t>& GetFreeSlots() const { return m_freeSlots; }

    // Authoring.
    void SetFolders(const char* tablesFolder, const char* texturesFolder);
    std::int32_t NewEffect(std::int32_t id);
    std::int32_t NewParticleSystem(std::int32_t id);
    std::unique_ptr<TVisualFXVar> ExtractParticleSystem(std::int32_t id, std::int32_t systemIndex) const;
    bool SaveEffect(std::int32_t id);
    bool SaveAllEffects();
    // Writes a definition to a path (the save's body; tests and tools use it directly).
    bool WriteDefinition(const TVisualFXVar& definition, const char* path);
    // Reads one definition from bytes in memory; null when it holds no VisualFXVar.
    std::unique_ptr<TVisualFXVar> ParseDefinition(const char* data, std::size_t size, const char* nameForErrors);

    int GetFrameCount() const { return m_frames; }
    int GetResetCount() const { return m_resets; }

protected:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override;

private:
    void ReadHeaderConstant(const std::string& keyword, const CXMLAttributes& a);
    void ReadEmitterConstant(const std::string& keyword, const CXMLAttributes& a);
    void ReadParticleConstant(const std::string& keyword, const CXMLAttributes& a);
    // After a parse: the built definition, with NUMPARTICLESYSTEMS no larger than its systems.
    std::unique_ptr<TVisualFXVar> TakeParsed();

    void WriteConstant(const char* keyword, const TComponent_int& c);
    void WriteConstant(const char* keyword, const TComponent_dword& c);
    void WriteConstant(const char* keyword, const TComponent_float& c);
    void WriteConstant(const char* keyword, const TComponent_vector2& c);
    void WriteConstant(const char* keyword, const TComponent_vector3& c);
    void WriteConstant(const char* keyword, const TComponent_plano& c);
    void WriteConstant(const char* keyword, const TComponent_sphere& c);
    void WritePlainInt(const char* keyword, std::int32_t value);
    void WritePlainUInt(const char* keyword, std::uint32_t value);
    void WritePlainText(const char* keyword, const std::string& value);

    float m_effectFactor = 1.0f;
    bool m_active = true;
    std::string m_tablesFolder;
    std::string m_texturesFolder;
    std::vector<std::string> m_sections;
    std::unique_ptr<TVisualFXVar> m_current;
    const TVisualFXVar* m_writing = nullptr;
    std::array<std::unique_ptr<TVisualFXVar>, kMaxDefinitions> m_definitions;
    std::array<std::unique_ptr<CVisualFXInstance>, kMaxSlots> m_instances;
    std::list<std::int32_t> m_freeSlots;
    std::int32_t m_systemIndex = -1;
    int m_frames = 0;
    int m_resets = 0;
};
