/*
 * Reads numbered XML effect definitions into m_definitions, runs them as instances in a fixed set
 * of slots, and writes definitions back as XML. Reading is event driven: OnStartElement builds one
 * definition in m_current, steered by m_sections and m_systemIndex, and TakeParsed hands the
 * finished record over. CreateEffect pairs a definition with a slot number from m_freeSlots, and
 * Update puts the number back once that effect has ended. Load has to come before CreateEffect,
 * since it creates both the instances and the free list. The caller's handle is the slot number,
 * which is reused, so GetEffectId's serial is what tells two effects in one slot apart.
 */
#include "Engine/Effects/VisualFXManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Comun/DataFile.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"

namespace {
// A Constant replaces the whole component: cleared first, then value, flag and bounds.
bool ReadAle(const CXMLAttributes& a) { return a.GetBool("Ale", false); }

// Parses in 64 bits so that an unsigned 32-bit value such as 4294967295 survives until the caller
// narrows it. A missing attribute gives def, while text that does not begin with a number gives 0,
// because strtoll reports no error here.
std::int64_t ReadInt64(const CXMLAttributes& a, const char* name, std::int64_t def) {
    const char* text = a.Lookup(name);
    if (!text) return def;
    return std::strtoll(text, nullptr, 10);
}

// Min and Max count only when Ale is set, and each one falls back to the value separately. With
// Value 100, Ale 1 and Min 80 the bounds become 80 and 100; without Ale both are 100 whatever Min
// says. The bounds are stored as read, with no check that the minimum is the smaller one.
void ReadConstant(TComponent_int& c, const CXMLAttributes& a) {
    c.Clear();
    c.value = a.GetInt("Value", 0);
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        c.minimum = a.GetInt("Min", c.value);
        c.maximum = a.GetInt("Max", c.value);
    }
}

// Goes through ReadInt64 because values above 2147483647 do not fit a signed int. The cast keeps
// the low 32 bits, so -1 and 4294967295 both end up as 0xFFFFFFFF.
void ReadConstant(TComponent_dword& c, const CXMLAttributes& a) {
    c.Clear();
    c.value = static_cast<std::uint32_t>(ReadInt64(a, "Value", 0));
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        c.minimum = static_cast<std::uint32_t>(ReadInt64(a, "Min", c.value));
        c.maximum = static_cast<std::uint32_t>(ReadInt64(a, "Max", c.value));
    }
}

// The def argument matters only for a Constant that is present but has no Value attribute. A
// keyword missing from the file never reaches this function, so its field stays as the new record
// was built.
void ReadConstant(TComponent_float& c, const CXMLAttributes& a, float def = 0.0f) {
    c.Clear();
    c.value = a.GetFloat("Value", def);
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        c.minimum = a.GetFloat("Min", c.value);
        c.maximum = a.GetFloat("Max", c.value);
    }
}

// The fallback works per axis. Value1 2, Value2 5, Ale 1 and Min1 1 give a minimum of (1, 5) and a
// maximum of (2, 5).
void ReadConstant(TComponent_vector2& c, const CXMLAttributes& a) {
    c.Clear();
    c.value = {a.GetFloat("Value1", 0.0f), a.GetFloat("Value2", 0.0f)};
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        c.minimum = {a.GetFloat("Min1", c.value.x), a.GetFloat("Min2", c.value.y)};
        c.maximum = {a.GetFloat("Max1", c.value.x), a.GetFloat("Max2", c.value.y)};
    }
}

// Follows the same per-axis fallback as the two-component reader, with a third set of attributes
// for z.
void ReadConstant(TComponent_vector3& c, const CXMLAttributes& a) {
    c.Clear();
    c.value = {a.GetFloat("Value1", 0.0f), a.GetFloat("Value2", 0.0f), a.GetFloat("Value3", 0.0f)};
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        c.minimum = {a.GetFloat("Min1", c.value.x), a.GetFloat("Min2", c.value.y), a.GetFloat("Min3", c.value.z)};
        c.maximum = {a.GetFloat("Max1", c.value.x), a.GetFloat("Max2", c.value.y), a.GetFloat("Max3", c.value.z)};
    }
}

// Plane bounds default to 0, not to the value.
void ReadConstant(TComponent_plano& c, const CXMLAttributes& a) {
    // Clear sets the bounds here as well as the value: when Ale is absent nothing below touches
    // them, unlike the other readers, which copy the value into both.
    c.Clear();
    c.value = {a.GetFloat("Value1", 0.0f), a.GetFloat("Value2", 0.0f), a.GetFloat("Value3", 0.0f),
               a.GetFloat("Value4", 0.0f)};
    c.random = ReadAle(a);
    if (c.random) {
        // A bound left out becomes 0 even when the value is not. Value4 3 with Ale 1 and no Min4
        // or Max4 gives a d range of 0 to 0, so a file has to spell out each plane bound it needs.
        c.minimum = {a.GetFloat("Min1", 0.0f), a.GetFloat("Min2", 0.0f), a.GetFloat("Min3", 0.0f),
                     a.GetFloat("Min4", 0.0f)};
        c.maximum = {a.GetFloat("Max1", 0.0f), a.GetFloat("Max2", 0.0f), a.GetFloat("Max3", 0.0f),
                     a.GetFloat("Max4", 0.0f)};
    }
}

// The centre uses the numbered attributes and the radius has its own names, Rad, MinRad and
// MaxRad. WriteConstant for spheres uses the same names, so the two must change together.
void ReadConstant(TComponent_sphere& c, const CXMLAttributes& a) {
    c.Clear();
    c.value.center = {a.GetFloat("Value1", 0.0f), a.GetFloat("Value2", 0.0f), a.GetFloat("Value3", 0.0f)};
    c.value.radius = a.GetFloat("Rad", 0.0f);
    c.random = ReadAle(a);
    c.minimum = c.maximum = c.value;
    if (c.random) {
        const TVisualFXSphere& v = c.value;
        c.minimum.center = {a.GetFloat("Min1", v.center.x), a.GetFloat("Min2", v.center.y),
                            a.GetFloat("Min3", v.center.z)};
        c.minimum.radius = a.GetFloat("MinRad", v.radius);
        c.maximum.center = {a.GetFloat("Max1", v.center.x), a.GetFloat("Max2", v.center.y),
                            a.GetFloat("Max3", v.center.z)};
        c.maximum.radius = a.GetFloat("MaxRad", v.radius);
    }
}
}  // namespace

CVisualFXManager::CVisualFXManager() = default;

// Reset reaches the shared group and particle system pools, so both must still exist when the
// manager is destroyed.
CVisualFXManager::~CVisualFXManager() { Reset(); }

// ---- Loading ---------------------------------------------------------------------------------

void CVisualFXManager::Load(const char* tablesFolder, const char* texturesFolder) {
    // A null or empty folder leaves everything as it was, including definitions and running
    // effects. The folder strings are put directly in front of file names, so they must end with a
    // separator.
    if (!tablesFolder || !texturesFolder || !*tablesFolder || !*texturesFolder) return;
    m_tablesFolder = tablesFolder;
    m_texturesFolder = texturesFolder;
    // The texture code shares this one pack object. Parsing a definition loads its textures, so
    // the misc pack has to be selected before the loop, and the slot in use is remembered to be
    // selected again afterwards; -1 means no pack was open.
    CDataFile& pack = CTexture::GetDataFile();
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack);
    // Most ids have no file: ask the tables pack first, so the gaps load quietly.
    char name[512];
    // The name for id 0 serves only to find out which pack slot the tables live in. That file
    // itself need not exist.
    std::snprintf(name, sizeof name, "%sVisualFX%04d.xml", m_tablesFolder.c_str(), 0);
    CDataFile tables;
    const bool canAsk = tables.SelectPack(CXMLParser::SlotForName(name));
    for (std::int32_t id = 0; id < kMaxDefinitions; ++id) {
        std::snprintf(name, sizeof name, "%sVisualFX%04d.xml", m_tablesFolder.c_str(), static_cast<int>(id));
        // The pack is asked first, then the loose file. If the tables pack could not be selected,
        // canAsk is false and only loose files count.
        if (!(canAsk && tables.FileExists(name)) && !LoosePathExists(name)) {
            // Emptying the entry keeps a definition from an earlier load from surviving when its
            // file is gone.
            m_definitions[static_cast<std::size_t>(id)].reset();
            continue;
        }
        LoadEffectFile(name, id);
    }
    tables.CloseIfOpen();
    pack.CloseIfOpen();
    // Reselects the caller's pack only if one was open on entry; otherwise the pack stays closed,
    // as it was found.
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    // The free list and the instances are rebuilt together. From here on a slot number should
    // either be in m_freeSlots once or belong to a running instance; a number listed twice would
    // let two effects share one instance.
    m_freeSlots.clear();
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot) {
        // Replacing the pointer destroys the former instance, whose destructor calls Clear, so a
        // second Load ends the effects that were still running.
        m_instances[static_cast<std::size_t>(slot)] = std::make_unique<CVisualFXInstance>();
        m_freeSlots.push_back(slot);
    }
    m_effectFactor = 1.0f;
    GetParticleSystemPool().Reserve(100);
}

// The order matters: PrepareAllRecords works on the definitions that Load has just stored, and the
// factor set here comes after Load's own assignment to m_effectFactor.
void CVisualFXManager::LoadForBattle() {
    Load(kTablesFolder, kTexturesFolder);
    SetActive(true);
    SetEffectFactor(1.0f);
    PrepareAllRecords();
}

// Ends a parse: moves the definition out of m_current and wipes the reading state, so that
// sections left open by a broken file cannot affect the next one. Returns null when no VisualFXVar
// element was seen.
std::unique_ptr<TVisualFXVar> CVisualFXManager::TakeParsed() {
    std::unique_ptr<TVisualFXVar> built = std::move(m_current);
    m_sections.clear();
    m_systemIndex = -1;
    // The count from the file may disagree with the number of systems actually read. It must be
    // corrected before PrepareRecords, which relies on it.
    if (built) {
        // Preparing, starting and writing walk NUMPARTICLESYSTEMS systems by index.
        built->NUMPARTICLESYSTEMS = built->ActiveSystemCount();
        built->PrepareRecords(false);
    }
    return built;
}

// The result is judged by what was built: a file without a VisualFXVar element stores null, which
// also drops the definition held before under that id. An id out of range is still parsed, but its
// result is discarded.
void CVisualFXManager::LoadEffectFile(const char* fileName, std::int32_t id) {
    m_systemIndex = -1;
    m_current.reset();
    m_sections.clear();
    XmlParseFile(fileName, 0);
    std::unique_ptr<TVisualFXVar> built = TakeParsed();
    if (id >= 0 && id < kMaxDefinitions) m_definitions[static_cast<std::size_t>(id)] = std::move(built);
}

// Parses from memory without touching m_definitions; the caller owns the result. It uses the same
// m_current, m_sections and m_systemIndex as file loading, so it must not be called while another
// parse is under way. Textures named in the data are still fetched, using m_texturesFolder as
// prefix.
std::unique_ptr<TVisualFXVar> CVisualFXManager::ParseDefinition(const char* data, std::size_t size,
                                                                 const char* nameForErrors) {
    m_systemIndex = -1;
    m_current.reset();
    m_sections.clear();
    ParseBuffer(data, size, nameForErrors, 0);
    return TakeParsed();
}

// TakeParsed has already prepared the definitions that were read from XML. NewEffect and
// NewParticleSystem do not call PrepareRecords, so this is also the way to prepare authored
// definitions.
void CVisualFXManager::PrepareAllRecords() {
    for (auto& definition : m_definitions)
        if (definition) definition->PrepareRecords(false);
}

// Drops folders, definitions and instances and empties the free list, after which CreateEffect
// fails until the next Load. The active flag and the effect factor are left alone.
void CVisualFXManager::Reset() {
    ++m_resets;
    m_tablesFolder.clear();
    m_texturesFolder.clear();
    for (auto& instance : m_instances) {
        if (!instance) continue;
        // The instances are cleared before the pools are examined below, so that objects they held
        // can already be counted as given back.
        instance->Clear();
        instance.reset();
    }
    m_freeSlots.clear();
    for (auto& definition : m_definitions) definition.reset();
    m_current.reset();
    m_sections.clear();
    // The pools are shared with the built-in effects and the scene's keeper: deleting objects that
    // someone still holds would leave them pointing at freed memory, so a pool is only emptied
    // when every object in it has been given back.
    CBuffer<C_EffectGroup>& groups = *CBuffer<C_EffectGroup>::GetInstancePtr();
    // Equal counts mean that no object is in use. The two pools are judged separately, so one may
    // be emptied while the other is kept.
    CBuffer<C_ParticleSystem>& systems = GetParticleSystemPool();
    if (groups.GetFreeCount() == groups.GetCount()) groups.DeleteAll();
    if (systems.GetFreeCount() == systems.GetCount()) systems.DeleteAll();
}

// The folders are copied first because Reset clears the members. If no folders were set, Load
// returns at once and the manager stays empty after the Reset.
void CVisualFXManager::Reload() {
    const std::string tables = m_tablesFolder;
    const std::string textures = m_texturesFolder;
    Reset();
    Load(tables.c_str(), textures.c_str());
}

// ---- Reading ---------------------------------------------------------------------------------

void CVisualFXManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "VisualFXVar") == 0) {
        // A second header in one file replaces the first, which is freed.
        m_current = std::make_unique<TVisualFXVar>();
        // The index restarts with the new definition, whose system list is empty. Keeping the old
        // value would make the bounds checks in the two system readers refuse constants or pick
        // the wrong system.
        m_systemIndex = -1;
        m_sections.emplace_back("VisualFXVar");
        return;
    }
    // Sections and parameters before the header have no definition to fill.
    if (!m_current) return;
    // The index and the list grow together, so m_systemIndex is the position of the newest system.
    // Constants in this section and in its ParticleParams section go to that system.
    if (std::strcmp(name, "ParticleSystemParams") == 0) {
        m_sections.emplace_back(name);
        ++m_systemIndex;
        m_current->systems.push_back(std::make_unique<TVisualFXSystem>());
        return;
    }
    if (std::strcmp(name, "ParticleParams") == 0) {
        m_sections.emplace_back(name);
        return;
    }
    // Unknown elements and constants outside a section are skipped without an error. A Constant is
    // not pushed on m_sections, so whatever pops that stack must do so only for the three section
    // elements.
    if (std::strcmp(name, "Constant") != 0 || m_sections.empty()) return;
    const std::string keyword = attributes.GetString("Name", "");
    // The innermost section decides the reader, which is needed because keywords repeat: LIFETIME,
    // for example, exists in all three sections with a separate field for each. A name that the
    // chosen reader does not know is ignored.
    const std::string& section = m_sections.back();
    if (section == "VisualFXVar")
        ReadHeaderConstant(keyword, attributes);
    else if (section == "ParticleSystemParams")
        ReadEmitterConstant(keyword, attributes);
    else if (section == "ParticleParams")
        ReadParticleConstant(keyword, attributes);
}

// Relies on OnStartElement having checked m_current. Repeated keywords overwrite, so the last one
// in the file wins.
void CVisualFXManager::ReadHeaderConstant(const std::string& k, const CXMLAttributes& a) {
    TVisualFXVar& d = *m_current;
    if (k == "VERSION") d.VERSION = a.GetInt("Value", 0);
    else if (k == "NAME") d.name = a.GetString("Value", "");
    else if (k == "LIFETIME") ReadConstant(d.LIFETIME, a);
    else if (k == "INIVEL") ReadConstant(d.INIVEL, a);
    else if (k == "INIACEL") ReadConstant(d.INIACEL, a);
    else if (k == "ININORMAL") ReadConstant(d.ININORMAL, a);
    else if (k == "SCALE") ReadConstant(d.SCALE, a);
    else if (k == "COLORBASE") ReadConstant(d.COLORBASE, a);
    else if (k == "RENDERTYPE") d.RENDERTYPE = a.GetInt("Value", 2);
    else if (k == "NUMPARTICLESYSTEMS") {
        // The count is kept as read for now, and TakeParsed settles it. Only counts from 1 to 1024
        // reserve memory; a count of 2000000 reserves nothing, and the list then grows with the
        // systems that really appear.
        d.NUMPARTICLESYSTEMS = a.GetInt("Value", 0);
        if (d.NUMPARTICLESYSTEMS > 0 && d.NUMPARTICLESYSTEMS <= 1024)
            d.systems.reserve(static_cast<std::size_t>(d.NUMPARTICLESYSTEMS));
    }
}

// Fills the newest system. The two flag words are cut to 16 bits, so 65537 is stored as 1, while
// FLAGS is read in 64 bits because WriteContent writes it unsigned. The three scale factors take 1
// instead of 0 when their Constant lacks a Value.
void CVisualFXManager::ReadEmitterConstant(const std::string& k, const CXMLAttributes& a) {
    if (m_systemIndex < 0 || m_systemIndex >= static_cast<std::int32_t>(m_current->systems.size())) return;
    TVisualFXSystem& s = *m_current->systems[static_cast<std::size_t>(m_systemIndex)];
    if (k == "NAME") s.name = a.GetString("Value", "");
    else if (k == "LIFETIME") ReadConstant(s.LIFETIME, a);
    else if (k == "POS") ReadConstant(s.POS, a);
    else if (k == "VELSPREAD") ReadConstant(s.VELSPREAD, a);
    else if (k == "VELNORMAL") ReadConstant(s.VELNORMAL, a);
    else if (k == "ACCELSPREAD") ReadConstant(s.ACCELSPREAD, a);
    else if (k == "ACCELNORMAL") ReadConstant(s.ACCELNORMAL, a);
    else if (k == "MINSELFROT") ReadConstant(s.MINSELFROT, a);
    else if (k == "MAXSELFROT") ReadConstant(s.MAXSELFROT, a);
    else if (k == "MINSELFROTSPEED") ReadConstant(s.MINSELFROTSPEED, a);
    else if (k == "MAXSELFROTSPEED") ReadConstant(s.MAXSELFROTSPEED, a);
    else if (k == "MAXINITSCALEALE") ReadConstant(s.MAXINITSCALEALE, a);
    else if (k == "MAXINTERSCALEALE") ReadConstant(s.MAXINTERSCALEALE, a);
    else if (k == "MAXENDSCALEALE") ReadConstant(s.MAXENDSCALEALE, a);
    else if (k == "INITCOLOR") ReadConstant(s.INITCOLOR, a);
    else if (k == "INTERCOLOR") ReadConstant(s.INTERCOLOR, a);
    else if (k == "ENDCOLOR") ReadConstant(s.ENDCOLOR, a);
    else if (k == "PERCENTCHANGECOLOR") ReadConstant(s.PERCENTCHANGECOLOR, a);
    else if (k == "COLORFLAGS") s.COLORFLAGS = static_cast<std::uint16_t>(a.GetInt("Value", 0));
    else if (k == "INITCOLORALE") ReadConstant(s.INITCOLORALE, a);
    else if (k == "INTERCOLORALE") ReadConstant(s.INTERCOLORALE, a);
    else if (k == "ENDCOLORALE") ReadConstant(s.ENDCOLORALE, a);
    else if (k == "COLORFACTORALE") ReadConstant(s.COLORFACTORALE, a);
    else if (k == "FACTORINITSCALE") ReadConstant(s.FACTORINITSCALE, a, 1.0f);
    else if (k == "FACTORINTERSCALE") ReadConstant(s.FACTORINTERSCALE, a, 1.0f);
    else if (k == "FACTORENDSCALE") ReadConstant(s.FACTORENDSCALE, a, 1.0f);
    else if (k == "FACTORPERCENTCHANGESCALE") ReadConstant(s.FACTORPERCENTCHANGESCALE, a);
    else if (k == "FACTORSCALEFLAGS") s.FACTORSCALEFLAGS = static_cast<std::uint16_t>(a.GetInt("Value", 0));
    else if (k == "PLANE") ReadConstant(s.PLANE, a);
    else if (k == "DISAPPEARSTART") ReadConstant(s.DISAPPEARSTART, a);
    else if (k == "DISAPPEAREND") ReadConstant(s.DISAPPEAREND, a);
    else if (k == "NPARTICLES") ReadConstant(s.NPARTICLES, a);
    else if (k == "PARTICLELIFEALE") ReadConstant(s.PARTICLELIFEALE, a);
    else if (k == "DIRLINEARSPEED") ReadConstant(s.DIRLINEARSPEED, a);
    else if (k == "LINEARSPEED") ReadConstant(s.LINEARSPEED, a);
    else if (k == "DIRLINEARACCEL") ReadConstant(s.DIRLINEARACCEL, a);
    else if (k == "LINEARACCEL") ReadConstant(s.LINEARACCEL, a);
    else if (k == "TURNCENTER") ReadConstant(s.TURNCENTER, a);
    else if (k == "TURNAXIS") ReadConstant(s.TURNAXIS, a);
    else if (k == "TURNSPEED") ReadConstant(s.TURNSPEED, a);
    else if (k == "TURNACCEL") ReadConstant(s.TURNACCEL, a);
    else if (k == "GRAZE") ReadConstant(s.GRAZE, a);
    else if (k == "FLAGS") s.FLAGS = static_cast<std::int32_t>(ReadInt64(a, "Value", 0));
}

void CVisualFXManager::ReadParticleConstant(const std::string& k, const CXMLAttributes& a) {
    // A ParticleParams section that appears before any ParticleSystemParams leaves the index at
    // -1, and its constants are dropped here.
    if (m_systemIndex < 0 || m_systemIndex >= static_cast<std::int32_t>(m_current->systems.size())) return;
    TVisualFXSystem& sys = *m_current->systems[static_cast<std::size_t>(m_systemIndex)];
    TVisualFXSystem::Particle& p = sys.particle;
    if (k == "LIFETIME") ReadConstant(p.LIFETIME, a);
    else if (k == "POS") ReadConstant(p.POS, a);
    else if (k == "DIRLINEARSPEED") ReadConstant(p.DIRLINEARSPEED, a);
    else if (k == "LINEARSPEED") ReadConstant(p.LINEARSPEED, a);
    else if (k == "DIRLINEARACCEL") ReadConstant(p.DIRLINEARACCEL, a);
    else if (k == "LINEARACCEL") ReadConstant(p.LINEARACCEL, a);
    else if (k == "TURNCENTER") ReadConstant(p.TURNCENTER, a);
    else if (k == "TURNAXIS") ReadConstant(p.TURNAXIS, a);
    else if (k == "TURNSPEED") ReadConstant(p.TURNSPEED, a);
    else if (k == "TURNACCEL") ReadConstant(p.TURNACCEL, a);
    else if (k == "GRAZE") ReadConstant(p.GRAZE, a);
    else if (k == "SELFROT") ReadConstant(p.SELFROT, a);
    else if (k == "SELFROTSPEED") ReadConstant(p.SELFROTSPEED, a);
    else if (k == "PLANENORMAL") ReadConstant(p.PLANENORMAL, a);
    else if (k == "DISAPPEARSTART") ReadConstant(p.DISAPPEARSTART, a);
    else if (k == "DISAPPEAREND") ReadConstant(p.DISAPPEAREND, a);
    else if (k == "INITCOLOR") ReadConstant(p.INITCOLOR, a);
    else if (k == "INTERCOLOR") ReadConstant(p.INTERCOLOR, a);
    else if (k == "ENDCOLOR") ReadConstant(p.ENDCOLOR, a);
    else if (k == "PERCENTCHANGECOLOR") ReadConstant(p.PERCENTCHANGECOLOR, a);
    else if (k == "COLORFLAGS") p.COLORFLAGS = static_cast<std::uint16_t>(a.GetInt("Value", 0));
    else if (k == "INITSCALE") ReadConstant(p.INITSCALE, a);
    else if (k == "INTERSCALE") ReadConstant(p.INTERSCALE, a);
    else if (k == "ENDSCALE") ReadConstant(p.ENDSCALE, a);
    else if (k == "PERCENTCHANGESCALE") ReadConstant(p.PERCENTCHANGESCALE, a);
    else if (k == "SCALEFLAGS") p.SCALEFLAGS = static_cast<std::uint16_t>(a.GetInt("Value", 0));
    else if (k == "TRANSPARENCYTYPE") {
        const std::int32_t t = a.GetInt("Value", 0);
        // Values outside 1 to 5 fall back to 0: 3 stays 3, while 7 and -1 both become 0.
        p.TRANSPARENCYTYPE = t >= 1 && t <= 5 ? t : 0;
    } else if (k == "FLAGS") p.FLAGS = static_cast<std::uint8_t>(a.GetInt("Value", 0));
    else if (k == "TEXTURENAME") {
        p.TEXTURENAME = a.GetString("Value", "");
        // Cleared first, so an empty name leaves the system without a texture even if an earlier
        // TEXTURENAME had set one.
        sys.texture = nullptr;
        // Looks the texture up during parsing, so the texture folder has to be set beforehand;
        // Load also has the misc texture pack selected at this point.
        if (!p.TEXTURENAME.empty()) sys.texture = CTexture::GetTexture((m_texturesFolder + p.TEXTURENAME).c_str(), 0);
    } else if (k == "FRAMECOUNT") p.FRAMECOUNT = static_cast<std::int32_t>(ReadInt64(a, "Value", 0));
    else if (k == "FRAMETIME") p.FRAMETIME = static_cast<std::int32_t>(ReadInt64(a, "Value", 0));
}

// ---- Writing ---------------------------------------------------------------------------------

void CVisualFXManager::WritePlainInt(const char* keyword, std::int32_t value) {
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeInt("Value", value);
    EndEmptyElement();
}

// For fields that hold 32 raw bits: the text has no minus sign, and ReadInt64 can take the full
// range back.
void CVisualFXManager::WritePlainUInt(const char* keyword, std::uint32_t value) {
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeUInt("Value", value);
    EndEmptyElement();
}

void CVisualFXManager::WritePlainText(const char* keyword, const std::string& value) {
    // The base writes attribute texts as they are; a name read from a file may hold markup.
    std::string escaped;
    // Each character is replaced once in a single pass, so the ampersand of an inserted entity is
    // not escaped again: R&D becomes R&amp;D.
    for (char c : value) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttribute("Value", escaped.c_str());
    EndEmptyElement();
}

// Writes the form that the matching ReadConstant reads. A component for which IsZero holds is
// omitted, and on reading its field keeps whatever a new record starts with. Min and Max are
// written only with Ale, since the reader ignores them otherwise.
void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_int& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeInt("Value", c.value);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeInt("Min", c.minimum);
        WriteAttributeInt("Max", c.maximum);
    }
    EndEmptyElement();
}

// Uses the unsigned writer for the value and both bounds, so 4294967295 is not written as -1.
void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_dword& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeUInt("Value", c.value);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeUInt("Min", c.minimum);
        WriteAttributeUInt("Max", c.maximum);
    }
    EndEmptyElement();
}

void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_float& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeFloat("Value", c.value);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeFloat("Min", c.minimum);
        WriteAttributeFloat("Max", c.maximum);
    }
    EndEmptyElement();
}

void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_vector2& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeFloat("Value1", c.value.x);
    WriteAttributeFloat("Value2", c.value.y);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeFloat("Min1", c.minimum.x);
        WriteAttributeFloat("Min2", c.minimum.y);
        WriteAttributeFloat("Max1", c.maximum.x);
        WriteAttributeFloat("Max2", c.maximum.y);
    }
    EndEmptyElement();
}

void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_vector3& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeFloat("Value1", c.value.x);
    WriteAttributeFloat("Value2", c.value.y);
    WriteAttributeFloat("Value3", c.value.z);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeFloat("Min1", c.minimum.x);
        WriteAttributeFloat("Min2", c.minimum.y);
        WriteAttributeFloat("Min3", c.minimum.z);
        WriteAttributeFloat("Max1", c.maximum.x);
        WriteAttributeFloat("Max2", c.maximum.y);
        WriteAttributeFloat("Max3", c.maximum.z);
    }
    EndEmptyElement();
}

// When Ale is set, all eight bounds are written, because the reader would turn a missing plane
// bound into 0.
void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_plano& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeFloat("Value1", c.value.a);
    WriteAttributeFloat("Value2", c.value.b);
    WriteAttributeFloat("Value3", c.value.c);
    WriteAttributeFloat("Value4", c.value.d);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeFloat("Min1", c.minimum.a);
        WriteAttributeFloat("Min2", c.minimum.b);
        WriteAttributeFloat("Min3", c.minimum.c);
        WriteAttributeFloat("Min4", c.minimum.d);
        WriteAttributeFloat("Max1", c.maximum.a);
        WriteAttributeFloat("Max2", c.maximum.b);
        WriteAttributeFloat("Max3", c.maximum.c);
        WriteAttributeFloat("Max4", c.maximum.d);
    }
    EndEmptyElement();
}

// The radius is written under Rad, MinRad and MaxRad; numbering it as a fourth value would make
// the sphere reader miss it.
void CVisualFXManager::WriteConstant(const char* keyword, const TComponent_sphere& c) {
    if (c.IsZero()) return;
    BeginElement("Constant");
    WriteAttribute("Name", keyword);
    WriteAttributeFloat("Value1", c.value.center.x);
    WriteAttributeFloat("Value2", c.value.center.y);
    WriteAttributeFloat("Value3", c.value.center.z);
    WriteAttributeFloat("Rad", c.value.radius);
    if (c.random) {
        WriteAttribute("Ale", "1");
        WriteAttributeFloat("Min1", c.minimum.center.x);
        WriteAttributeFloat("Min2", c.minimum.center.y);
        WriteAttributeFloat("Min3", c.minimum.center.z);
        WriteAttributeFloat("MinRad", c.minimum.radius);
        WriteAttributeFloat("Max1", c.maximum.center.x);
        WriteAttributeFloat("Max2", c.maximum.center.y);
        WriteAttributeFloat("Max3", c.maximum.center.z);
        WriteAttributeFloat("MaxRad", c.maximum.radius);
    }
    EndEmptyElement();
}

// Produces the body of the document for the definition in m_writing and writes nothing when that
// is null. The nesting mirrors what OnStartElement expects, and keywords must match the readers'
// spelling exactly. A new field needs a line in its reader and one here, or it is lost on saving.
void CVisualFXManager::WriteContent() {
    if (!m_writing) return;
    const TVisualFXVar& d = *m_writing;
    OpenElement("VisualFXVar");
    WriteComment("Global Variables");
    WritePlainInt("VERSION", d.VERSION);
    WritePlainText("NAME", d.name);
    WriteConstant("LIFETIME", d.LIFETIME);
    WriteConstant("INIVEL", d.INIVEL);
    WriteConstant("INIACEL", d.INIACEL);
    WriteConstant("ININORMAL", d.ININORMAL);
    WriteConstant("SCALE", d.SCALE);
    WriteConstant("COLORBASE", d.COLORBASE);
    WritePlainInt("RENDERTYPE", d.RENDERTYPE);
    // Uses the computed count, not the stored field, so the loop stays within the systems list and
    // the number written matches the sections that follow. Systems beyond that count are not
    // saved.
    const std::int32_t n = d.ActiveSystemCount();
    WritePlainInt("NUMPARTICLESYSTEMS", n);
    for (std::int32_t i = 0; i < n; ++i) {
        const TVisualFXSystem& s = *d.systems[static_cast<std::size_t>(i)];
        WriteComment(" Particle System Params ");
        OpenElement("ParticleSystemParams");
        WritePlainText("NAME", s.name);
        WriteConstant("LIFETIME", s.LIFETIME);
        WriteConstant("POS", s.POS);
        WriteConstant("VELSPREAD", s.VELSPREAD);
        WriteConstant("VELNORMAL", s.VELNORMAL);
        WriteConstant("ACCELSPREAD", s.ACCELSPREAD);
        WriteConstant("ACCELNORMAL", s.ACCELNORMAL);
        WriteConstant("MINSELFROT", s.MINSELFROT);
        WriteConstant("MAXSELFROT", s.MAXSELFROT);
        WriteConstant("MINSELFROTSPEED", s.MINSELFROTSPEED);
        WriteConstant("MAXSELFROTSPEED", s.MAXSELFROTSPEED);
        WriteConstant("MAXINITSCALEALE", s.MAXINITSCALEALE);
        WriteConstant("MAXINTERSCALEALE", s.MAXINTERSCALEALE);
        WriteConstant("MAXENDSCALEALE", s.MAXENDSCALEALE);
        WriteConstant("INITCOLOR", s.INITCOLOR);
        WriteConstant("INTERCOLOR", s.INTERCOLOR);
        WriteConstant("ENDCOLOR", s.ENDCOLOR);
        WriteConstant("PERCENTCHANGECOLOR", s.PERCENTCHANGECOLOR);
        WritePlainInt("COLORFLAGS", s.COLORFLAGS);
        WriteConstant("INITCOLORALE", s.INITCOLORALE);
        WriteConstant("INTERCOLORALE", s.INTERCOLORALE);
        WriteConstant("ENDCOLORALE", s.ENDCOLORALE);
        WriteConstant("COLORFACTORALE", s.COLORFACTORALE);
        WriteConstant("FACTORINITSCALE", s.FACTORINITSCALE);
        WriteConstant("FACTORINTERSCALE", s.FACTORINTERSCALE);
        WriteConstant("FACTORENDSCALE", s.FACTORENDSCALE);
        WriteConstant("FACTORPERCENTCHANGESCALE", s.FACTORPERCENTCHANGESCALE);
        WritePlainInt("FACTORSCALEFLAGS", s.FACTORSCALEFLAGS);
        WriteConstant("PLANE", s.PLANE);
        WriteConstant("DISAPPEARSTART", s.DISAPPEARSTART);
        WriteConstant("DISAPPEAREND", s.DISAPPEAREND);
        WriteConstant("NPARTICLES", s.NPARTICLES);
        WriteConstant("PARTICLELIFEALE", s.PARTICLELIFEALE);
        WriteConstant("DIRLINEARSPEED", s.DIRLINEARSPEED);
        WriteConstant("LINEARSPEED", s.LINEARSPEED);
        WriteConstant("DIRLINEARACCEL", s.DIRLINEARACCEL);
        WriteConstant("LINEARACCEL", s.LINEARACCEL);
        WriteConstant("TURNCENTER", s.TURNCENTER);
        WriteConstant("TURNAXIS", s.TURNAXIS);
        WriteConstant("TURNSPEED", s.TURNSPEED);
        WriteConstant("TURNACCEL", s.TURNACCEL);
        WriteConstant("GRAZE", s.GRAZE);
        // Written as unsigned and narrowed again on reading: -1 becomes 4294967295 in the file and
        // returns as -1.
        WritePlainUInt("FLAGS", static_cast<std::uint32_t>(s.FLAGS));
        WriteComment("  Particle Params   ");
        OpenElement("ParticleParams");
        const TVisualFXSystem::Particle& p = s.particle;
        WriteConstant("LIFETIME", p.LIFETIME);
        WriteConstant("POS", p.POS);
        WriteConstant("DIRLINEARSPEED", p.DIRLINEARSPEED);
        WriteConstant("LINEARSPEED", p.LINEARSPEED);
        WriteConstant("DIRLINEARACCEL", p.DIRLINEARACCEL);
        WriteConstant("LINEARACCEL", p.LINEARACCEL);
        WriteConstant("TURNCENTER", p.TURNCENTER);
        WriteConstant("TURNAXIS", p.TURNAXIS);
        WriteConstant("TURNSPEED", p.TURNSPEED);
        WriteConstant("TURNACCEL", p.TURNACCEL);
        WriteConstant("GRAZE", p.GRAZE);
        WriteConstant("SELFROT", p.SELFROT);
        WriteConstant("SELFROTSPEED", p.SELFROTSPEED);
        WriteConstant("PLANENORMAL", p.PLANENORMAL);
        WriteConstant("DISAPPEARSTART", p.DISAPPEARSTART);
        WriteConstant("DISAPPEAREND", p.DISAPPEAREND);
        WriteConstant("INITCOLOR", p.INITCOLOR);
        WriteConstant("INTERCOLOR", p.INTERCOLOR);
        WriteConstant("ENDCOLOR", p.ENDCOLOR);
        WriteConstant("PERCENTCHANGECOLOR", p.PERCENTCHANGECOLOR);
        WritePlainInt("COLORFLAGS", p.COLORFLAGS);
        WriteConstant("INITSCALE", p.INITSCALE);
        WriteConstant("INTERSCALE", p.INTERSCALE);
        WriteConstant("ENDSCALE", p.ENDSCALE);
        WriteConstant("PERCENTCHANGESCALE", p.PERCENTCHANGESCALE);
        WritePlainInt("SCALEFLAGS", p.SCALEFLAGS);
        WritePlainInt("TRANSPARENCYTYPE", p.TRANSPARENCYTYPE);
        WritePlainInt("FLAGS", p.FLAGS);
        WritePlainText("TEXTURENAME", p.TEXTURENAME);
        WritePlainUInt("FRAMECOUNT", static_cast<std::uint32_t>(p.FRAMECOUNT));
        WritePlainUInt("FRAMETIME", static_cast<std::uint32_t>(p.FRAMETIME));
        // Two closes are needed: the particle section is nested in its system's section, and the
        // next system must start outside both.
        CloseElement();
        CloseElement();
    }
    CloseElement();
}

// WriteContent takes no argument, so m_writing carries the definition to it. The pointer is
// borrowed for the duration of WriteFile and set back to null whether or not the write succeeded.
bool CVisualFXManager::WriteDefinition(const TVisualFXVar& definition, const char* path) {
    m_writing = &definition;
    const bool ok = WriteFile(path, "1.0");
    m_writing = nullptr;
    return ok;
}

// Builds the same name as Load, so id 7 goes to VisualFX0007.xml in the tables folder and is found
// again by the next load. False means either no such definition or a failed write.
bool CVisualFXManager::SaveEffect(std::int32_t id) {
    TVisualFXVar* definition = GetDefinition(id);
    if (!definition) return false;
    char name[512];
    std::snprintf(name, sizeof name, "%sVisualFX%04d.xml", m_tablesFolder.c_str(), static_cast<int>(id));
    return WriteDefinition(*definition, name);
}

// Goes on after a failure, so one file that cannot be written does not stop the rest; the result
// is true only if each existing definition was saved. Empty ids are not failures.
bool CVisualFXManager::SaveAllEffects() {
    bool ok = true;
    for (std::int32_t id = 0; id < kMaxDefinitions; ++id)
        if (m_definitions[static_cast<std::size_t>(id)] && !SaveEffect(id)) ok = false;
    return ok;
}

// ---- Effects ---------------------------------------------------------------------------------

std::int32_t CVisualFXManager::CreateEffect(std::int32_t, std::int32_t id, const vector3<float>* position,
                                            const vector3<float>* direction, const vector3<float>* velocity,
                                            const vector3<float>* acceleration, const vector3<float>* normal,
                                            std::int32_t lifetime, float size, std::uint32_t colour,
                                            bool boundsCulling) {
    // Returns -1 when inactive, when the id has no definition, when the slots are used up or when
    // the instance does not start. Null vectors count as zero vectors. The first argument is not
    // used.
    if (!m_active) return -1;
    TVisualFXVar* definition = GetDefinition(id);
    if (!definition || m_freeSlots.empty()) return -1;
    const std::int32_t slot = m_freeSlots.front();
    CVisualFXInstance* instance = m_instances[static_cast<std::size_t>(slot)].get();
    // Tested before the slot is popped, so leaving here does not lose its number.
    if (!instance) return -1;
    m_freeSlots.pop_front();
    const vector3<float> zero{};
    const bool started =
        instance->Start(slot, id, position ? *position : zero, direction ? *direction : zero,
                        velocity ? *velocity : zero, acceleration ? *acceleration : zero, normal ? *normal : zero,
                        lifetime, size, colour, *definition, boundsCulling, m_effectFactor);
    if (!started) {
        // Nothing runs there: the slot goes back where it came from.
        m_freeSlots.push_front(slot);
        return -1;
    }
    instance->SetEffectFactor(m_effectFactor);
    return slot;
}

// Does not look at m_active: effects already running go on after the manager is made inactive,
// while new ones are refused.
void CVisualFXManager::Update() {
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot) {
        CVisualFXInstance* instance = m_instances[static_cast<std::size_t>(slot)].get();
        // The -2 is reported on the call that clears the instance, so the slot is returned once.
        // Going to the front makes it the next to be reused: if slots 3 and 7 end in the same
        // pass, 7 is pushed first and 3 second, and CreateEffect then hands out 3.
        if (instance && instance->IsRunning() && instance->Update() == -2) m_freeSlots.push_front(slot);
    }
}

// Returns the serial of the running effect, not its definition id. Callers can keep it beside the
// slot and compare later to notice that the slot has passed to another effect. While the manager
// is inactive the answer is -1 even for running effects.
std::int32_t CVisualFXManager::GetEffectId(std::int32_t slot) const {
    if (!m_active) return -1;
    const CVisualFXInstance* instance = GetInstanceRecord(slot);
    if (!instance || !instance->IsRunning()) return -1;
    return instance->GetSerial();
}

// A slot refused by IsValidSlot answers false, so false alone does not prove that an effect is
// running. After a slot is reused, the answer concerns the new effect.
bool CVisualFXManager::IsEffectFinished(std::int32_t slot) const {
    if (!IsValidSlot(slot)) return false;
    const CVisualFXInstance* instance = GetInstanceRecord(slot);
    return !instance || !instance->IsRunning();
}

void CVisualFXManager::SetEffectTransform(std::int32_t slot, const vector3<float>* position) {
    if (CVisualFXInstance* instance = GetInstanceRecord(slot); instance && position) instance->SetPosition(*position);
}

// Passes the request to the instance and leaves m_freeSlots alone; the slot is returned by Update
// when the instance reports its end.
void CVisualFXManager::StopEffect(std::int32_t slot, std::int32_t stopMs) {
    if (CVisualFXInstance* instance = GetInstanceRecord(slot); instance && instance->IsRunning()) instance->Stop(stopMs);
}

void CVisualFXManager::PauseEffect(std::int32_t slot, bool pause) {
    if (CVisualFXInstance* instance = GetInstanceRecord(slot)) instance->PauseEmission(pause);
}

std::int32_t CVisualFXManager::GetActiveEffectCount() const {
    std::int32_t count = 0;
    for (const auto& instance : m_instances)
        if (instance && instance->IsRunning()) ++count;
    return count;
}

std::int32_t CVisualFXManager::GetParticleCount() const {
    std::int32_t count = 0;
    for (const auto& instance : m_instances)
        if (instance && instance->IsRunning()) count += instance->GetParticleCount();
    return count;
}

// Unlike the total above, this does not test IsRunning and leaves the answer to the instance.
std::int32_t CVisualFXManager::GetEffectParticleCount(std::int32_t slot) const {
    const CVisualFXInstance* instance = GetInstanceRecord(slot);
    return instance ? instance->GetParticleCount() : 0;
}

std::int32_t CVisualFXManager::GetDefinitionCount() const {
    std::int32_t count = 0;
    for (const auto& definition : m_definitions)
        if (definition) ++count;
    return count;
}

// The manager keeps ownership. The pointer is no longer valid once Reset, or a Load that replaces
// or drops this id, has run.
TVisualFXVar* CVisualFXManager::GetDefinition(std::int32_t id) const {
    if (id < 0 || id >= kMaxDefinitions) return nullptr;
    return m_definitions[static_cast<std::size_t>(id)].get();
}

// Reads the stored count, which TakeParsed and NewParticleSystem keep equal to the active systems;
// code that changes the list by hand has to update it too.
std::int32_t CVisualFXManager::GetSystemCount(std::int32_t id) const {
    const TVisualFXVar* definition = GetDefinition(id);
    return definition ? definition->NUMPARTICLESYSTEMS : 0;
}

std::int32_t CVisualFXManager::FindFreeDefinition() const {
    for (std::int32_t id = 0; id < kMaxDefinitions; ++id)
        if (!m_definitions[static_cast<std::size_t>(id)]) return id;
    return -1;
}

// Looks for a slot without an instance object, which is not the same as a slot without a running
// effect. CreateEffect takes its slots from m_freeSlots instead.
std::int32_t CVisualFXManager::FindFreeSlot() const {
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot)
        if (!m_instances[static_cast<std::size_t>(slot)]) return slot;
    return -1;
}

// ---- Authoring -------------------------------------------------------------------------------

void CVisualFXManager::SetFolders(const char* tablesFolder, const char* texturesFolder) {
    // Only stores the prefixes for later saving and parsing and loads nothing. Null counts as an
    // empty folder.
    m_tablesFolder = tablesFolder ? tablesFolder : "";
    m_texturesFolder = texturesFolder ? texturesFolder : "";
}

// A negative id picks the first empty entry. An occupied entry is not overwritten but answered
// with -1, as is a full table. The new definition has no systems until NewParticleSystem adds one.
std::int32_t CVisualFXManager::NewEffect(std::int32_t id) {
    if (id < 0) id = FindFreeDefinition();
    if (id < 0 || id >= kMaxDefinitions) return -1;
    auto& entry = m_definitions[static_cast<std::size_t>(id)];
    if (entry) return -1;
    entry = std::make_unique<TVisualFXVar>();
    entry->name = "NewEffect";
    return id;
}

std::int32_t CVisualFXManager::NewParticleSystem(std::int32_t id) {
    if (id < 0) id = FindFreeDefinition();
    TVisualFXVar* definition = GetDefinition(id);
    if (!definition) return -1;
    // Brought up to date first, because the name, the resize and the increment below all build on
    // it. With three systems loaded but two active, the new one is named Particle System2, the
    // third loaded one is dropped, and the count ends at 3.
    definition->NUMPARTICLESYSTEMS = definition->ActiveSystemCount();
    auto system = std::make_unique<TVisualFXSystem>();
    system->name = "Particle System" + std::to_string(definition->NUMPARTICLESYSTEMS);
    system->FACTORINITSCALE = TComponent_float(1.0f);
    system->FACTORINTERSCALE = TComponent_float(1.0f);
    system->FACTORENDSCALE = TComponent_float(1.0f);
    system->FLAGS = 8;
    // Systems beyond the count (loaded but out of the effect) give way to the new one.
    definition->systems.resize(static_cast<std::size_t>(definition->NUMPARTICLESYSTEMS));
    definition->systems.push_back(std::move(system));
    ++definition->NUMPARTICLESYSTEMS;
    return id;
}

// Builds a separate one-system definition that the caller owns, with the header values of the
// source; the manager's own definition is unchanged. The result can be passed to WriteDefinition.
// An unknown id or an index outside the active systems gives null.
std::unique_ptr<TVisualFXVar> CVisualFXManager::ExtractParticleSystem(std::int32_t id, std::int32_t index) const {
    const TVisualFXVar* d = GetDefinition(id);
    if (!d || index < 0 || index >= d->ActiveSystemCount()) return nullptr;
    auto copy = std::make_unique<TVisualFXVar>();
    copy->name = d->name;
    copy->VERSION = d->VERSION;
    copy->LIFETIME = d->LIFETIME;
    copy->INIVEL = d->INIVEL;
    copy->INIACEL = d->INIACEL;
    copy->ININORMAL = d->ININORMAL;
    copy->SCALE = d->SCALE;
    copy->COLORBASE = d->COLORBASE;
    copy->RENDERTYPE = d->RENDERTYPE;
    // Must match the single system added below, since the count and the list together decide how
    // many systems are active.
    copy->NUMPARTICLESYSTEMS = 1;
    copy->systems.push_back(std::make_unique<TVisualFXSystem>(*d->systems[static_cast<std::size_t>(index)]));
    return copy;
}
