// The trees of a battle map's objects file ("Objects.fld"): its tree lines (kind 1, object type
// 2) become tree scene objects, each a copy of its model's master, placed as the map loader
// places scenario objects (on the terrain unless the line keeps its height, at the cell centre
// when the line asks). The loader owns the masters and the placed trees.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDynamicObject;
class CSTDynamicObject;

// One object line, in the order of the parsed record.
struct T_ObjectLine {
    int kind = 0;
    int type = 0;
    int model = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    int snapToCell = 0;
    int fixedHeight = 0;
};

// More object lines than this are not read.
inline constexpr int kMaxObjectFileLines = 1000000;

// Every object line of an objects file's text, as the battle's object load and the trees read it.
struct T_ObjectsFile {
    std::vector<T_ObjectLine> lines;  // the object lines that parsed, in file order
    int count = 0;                    // the count line (negative reads as 0), capped
    int errors = 0;                   // lines in neither format, or with a coordinate that is not finite
    bool oldFormat = false;           // the first object line was in the seven-field form
    bool endedEarly = false;          // fewer lines than the count promised (logged once)
};

// The count on line 1 (its line may end in CR LF or LF), then that many object lines of nine
// fields or the old seven; a line in neither is logged and skipped.
T_ObjectsFile ReadObjectLines(const char* text, std::size_t size);

class CTreeObjectsLoader {
public:
    static constexpr int kTreeTypes = 150;
    using HeightFunction = std::function<float(float x, float z)>;

    CTreeObjectsLoader();
    ~CTreeObjectsLoader();
    CTreeObjectsLoader(const CTreeObjectsLoader&) = delete;
    CTreeObjectsLoader& operator=(const CTreeObjectsLoader&) = delete;

    // The tree lines of a file's text: the count on line 1, then that many object lines of nine
    // fields (or the old seven); a line that parses as neither is logged and skipped, and so is
    // every line of another kind. errors gets the number of unparsable lines.
    static std::vector<T_ObjectLine> ParseTreeLines(const char* text, std::size_t size, int* errors = nullptr);
    // "RTS\Models\Trees\" + environment + "\tree%04d.spt" and "RTS\Textures\Trees\" + environment + "\".
    static std::string ModelPath(const char* environment, int model);
    static std::string TextureFolder(const char* environment);

    // One tree object per line, made by the process's object factory from the master of the
    // line's model (models outside 0..149 are logged and skipped). Returns how many stand.
    int Place(const std::vector<T_ObjectLine>& lines, const char* environment, const HeightFunction& height);
    // Every placed tree and master goes (their instances leave the forest).
    void Release();
    // Trees whose instance went with a released forest (the device objects were rebuilt) join the
    // new forest again where they stood, at their old rotation. Returns how many came back.
    int Restore();
    // Restore on every loader alive: the battle scene runs it once it made its trees anew.
    static int RestoreAll();

    std::size_t GetTreeCount() const { return m_trees.size(); }
    CSTDynamicObject* GetTree(std::size_t i) const;
    CSTDynamicObject* GetMaster(int model) const;

private:
    CSTDynamicObject* Master(int model, const char* environment);

    struct Placement {
        float x, y, z;
        float rotation;
        int model;
    };

    std::vector<std::unique_ptr<CSTDynamicObject>> m_masters;
    std::vector<std::unique_ptr<CDynamicObject>> m_trees;
    std::vector<Placement> m_placements;  // one per tree
};
