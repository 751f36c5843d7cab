// The forest: loading one folder's models, placing and removing instances, the camera update
// with the cell culling and the per-model visible lists.
#include "Engine/Terrain/SpeedTreeForest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Terrain/ForestTexture.h"
#include "Engine/Terrain/SpeedTreeForestParams.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Services/Log.h"

namespace {

constexpr int kTreesPack = 3;
constexpr int kTreeTexturesPack = 11;

// Cuts at the last separator of either kind, so "a/b\c.spt" gives "c.spt". A name without
// separators comes back whole, and a path ending in one gives an empty string.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension is given without its dot and compared ignoring case: "oak.old.SPT" matches "spt"
// because only the text after the last dot counts. A name without a dot never matches.
bool SameExtension(const std::string& name, const std::string& extension) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    if (ext.size() != extension.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

// The folder's files with the extension, sorted by name so that every machine loads the models in
// the same order (the model index follows it).
std::vector<std::string> ScanFolder(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::string local;
    std::error_code error;
    // An empty folder means the current directory. The local path serves only for reading the
    // disk; the names returned keep the folder as the caller wrote it.
    if (!ResolveLoosePath(folder.empty() ? "." : folder.c_str(), &local) ||
        !std::filesystem::is_directory(local, error)) {
        std::printf("Failed to scan folder [%s] with wildcard [%s]\n", folder.c_str(), (folder + "\\*").c_str());
        return names;
    }
    // With the error code given, a directory that cannot be opened yields an end iterator instead
    // of an exception, so the result is just empty.
    for (const auto& entry : std::filesystem::directory_iterator(local, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && SameExtension(name, extension)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder + "\\" + name;
    return names;
}

// Row-major 4x4 product a x b. out must not overlap a or b, since its elements are written while
// the inputs are still being read.
void Multiply(const float* a, const float* b, float* out) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

}  // namespace

CSpeedTreeForest::CSpeedTreeForest() : m_params(std::make_unique<Params>()) {
    // Called on the class and not on a model, so the angles hold for the library as a whole.
    CSpeedTreeRT::SetHorzBillboardFadeAngles(45.0f, 65.0f);
}

CSpeedTreeForest::~CSpeedTreeForest() {
    ReleaseInstancing();
    ClearVisibleLists();
    // The grid's cells point at instances, which in turn point at models, so the grid goes before
    // the models are deleted.
    m_cull.Release();
    for (CSpeedTreeWrapper* model : m_models) delete model;
    m_models.clear();
    // The device keeps a reference to a bound texture; stage 6 is unbound first so that
    // ReleaseTextures does not leave one held there.
    if (IDirect3DDevice9* device = SpeedTreeGetDevice()) device->SetTexture(6, nullptr);
    ReleaseTextures();
    m_params.reset();
    if (m_effect) m_effect->Release();
}

// ---- Loading

void CSpeedTreeForest::LoadTrees(const std::string& folder, const std::string& windFolder) {
    // One load per forest: later calls, including the one in every AddTree, return here whatever
    // folder they name. The flag is set before the scan, so a folder without models is not scanned
    // again.
    if (m_loaded) return;
    m_treeFiles.clear();
    m_loaded = true;
    std::vector<std::string> files = ScanFolder(folder, "spt");
    if (files.empty()) {
        CDataFile trees;
        trees.SelectPack(kTreesPack, 1);
        // With loose files only the pack has no table to ask: the file itself is opened.
        const bool loose = CDataFileManager::GetInstancePtr()->GetLooseFilesOnly();
        // Packed trees are found by probing 51 fixed names, tree0090.spt to tree0140.spt. The name
        // is appended with no separator, so folder must already end in one, as the folder from
        // AddTree does.
        for (int n = 90; n <= 140; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "tree%04d.spt", n);
            const std::string path = folder + name;
            if (trees.FileExists(path.c_str()) || (loose && trees.Open(path.c_str()))) files.push_back(path);
        }
        trees.CloseIfOpen();
    }
    if (files.empty()) return;
    if (m_models.empty()) {
        const std::string windPath = "SpeedTree\\WindIni\\" + windFolder + "\\SpeedWind.ini";
        std::string local;
        LoadSpeedWind(ResolveLoosePath(windPath.c_str(), &local) ? local : windPath);
        CDataFile trees, textures;
        trees.SelectPack(kTreesPack, 1);
        textures.SelectPack(kTreeTexturesPack, 1);
        for (std::size_t i = 0; i < files.size(); ++i) {
            // One visible list per model: more models than lists cannot be drawn.
            if (m_models.size() >= static_cast<std::size_t>(kMaxModels)) {
                SpeedTreeWarning("Forest [%s] holds %zu models; only the first %d are loaded", folder.c_str(),
                                 files.size(), kMaxModels);
                break;
            }
            CSpeedTreeWrapper* model = new CSpeedTreeWrapper();
            // The file index counts every file, the model index only those that loaded. If the
            // second of three files fails, the third gets file index 2 but model index 1.
            model->SetFileIndex(static_cast<int>(i));
            const std::string error =
                model->Load(files[i].c_str(), &trees, &textures, m_wind.GetNumWindMatrices(), 1, 0.0f, 0.0f);
            if (!error.empty()) {
                delete model;
                continue;
            }
            model->SetModelIndex(static_cast<int>(m_models.size()));
            m_models.push_back(model);
            // Registered only after a successful load, so that m_treeFiles[k] names the file of
            // m_models[k]; LoadNewTree relies on this match.
            FindOrAddTreeFile({files[i], 1, 0.0f, 0.0f});
        }
        trees.CloseIfOpen();
        textures.CloseIfOpen();
        ClearVisibleLists();
    }
    InitGraphics(folder);
}

// All models share one buffer per kind of geometry. Each pass lets every model add its part, and
// only then is the buffer finished, provided some model has that geometry and there is a device.
bool CSpeedTreeForest::InitGraphics(const std::string& folder) {
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    for (auto& list : m_visible) list.reserve(100);
    bool any = false;
    for (CSpeedTreeWrapper* model : m_models) {
        model->SetupBranchGeometry(m_branchBuffer, &m_wind);
        model->DeleteBranchGeometry();
        any = any || model->HasBranches();
    }
    if (any && device) {
        m_branchBuffer.FinishVertices(device);
        m_branchBuffer.FinishIndices(device);
    }
    any = false;
    for (CSpeedTreeWrapper* model : m_models) {
        model->SetupFrondGeometry(m_frondBuffer, &m_wind);
        model->DeleteFrondGeometry();
        any = any || model->HasFronds();
    }
    if (any && device) {
        m_frondBuffer.FinishVertices(device);
        m_frondBuffer.FinishIndices(device);
    }
    any = false;
    for (CSpeedTreeWrapper* model : m_models) {
        model->SetupLeafGeometry(m_leafCardBuffer, &m_wind);
        any = any || model->HasLeafCards();
    }
    if (any && device) m_leafCardBuffer.FinishVertices(device);
    any = false;
    for (CSpeedTreeWrapper* model : m_models) {
        model->SetupLeafMeshGeometry(m_leafMeshBuffer, &m_wind);
        // Leaf geometry is freed here and not in the card pass above, because cards and meshes are
        // both set up from it.
        model->DeleteLeafGeometry();
        any = any || model->HasLeafMeshes();
    }
    if (any && device) {
        m_leafMeshBuffer.FinishVertices(device);
        m_leafMeshBuffer.FinishIndices(device);
    }
    int images = 0;
    for (CSpeedTreeWrapper* model : m_models) {
        // Each model is told where its images start in the joined table: models with 8, 3 and 5
        // images start at 0, 8 and 11. The table below is joined in the same model order, which
        // keeps these offsets right.
        model->SetupBillboards(images);
        images += model->GetDrawData().m_nNumBillboardImages;
    }
    for (CSpeedTreeWrapper* model : m_models) model->DeleteTransientData();
    m_360TexCoords.clear();
    for (CSpeedTreeWrapper* model : m_models) {
        const std::vector<float>& table = model->GetDrawData().m_pBillboardImages;
        m_360TexCoords.insert(m_360TexCoords.end(), table.begin(), table.end());
    }
    LoadCompositeTextures(folder);
    return InitFx();
}

// ---- Placing

CTreeInstance* CSpeedTreeForest::AddTree(const SpeedTreePlacement& placement) {
    const std::size_t slash = placement.path.find_last_of("/\\");
    LoadTrees(slash == std::string::npos ? std::string() : placement.path.substr(0, slash + 1), std::string());
    return m_models.empty() ? nullptr : LoadNewTree(placement);
}

// The returned pointer is into the instance array, so it holds only until the next tree is added
// or removed. Null means the file matches no loaded model.
CTreeInstance* CSpeedTreeForest::LoadNewTree(const SpeedTreePlacement& placement) {
    const int k = FindOrAddTreeFile({placement.path, 1, -1.0f, 0.0f});
    // An unknown name is appended after the loaded ones: with 5 models it gets index 5 or more and
    // is refused here. Asking for it again finds the same entry, so the list does not grow.
    if (k < 0 || k >= GetModelCount()) {
        C_Log::GetInstancePtr()->Log(
            LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", __LINE__, "CSpeedTreeForest::LoadNewTree", "%s%s",
            "Intentando cargar un arbol del que no existe su fichero, n\xC3\xBAmero de modelo: ",
            k >= 0 && k < static_cast<int>(m_treeFiles.size()) ? m_treeFiles[static_cast<std::size_t>(k)].name.c_str()
                                                               : "");
        return nullptr;
    }
    // The visible lists point into the instance array, which may move now.
    ClearVisibleLists();
    m_instances.emplace_back();
    CTreeInstance& tree = m_instances.back();
    // The instance only borrows the model; the forest owns it and deletes it in its destructor.
    tree.SetModel(m_models[static_cast<std::size_t>(k)]);
    tree.SetScale(placement.scale);
    tree.SetPosition(placement.x, placement.y, placement.z);
    tree.SetRotation(placement.rotation);
    // 15-bit draw over 32768 keeps the stored offset trunc(10 x value) within 0..9.
    tree.SetWindMatrixOffset(static_cast<float>(CrtRand()) / 32768.0f);
    // The culling grid still points into the old array; this makes the next UpdateCamera rebuild
    // it before culling.
    m_dirty = true;
    return &tree;
}

// Entries are matched by file name alone, case included; the folder and the other fields are
// ignored. The first entry with a name therefore keeps its values.
int CSpeedTreeForest::FindOrAddTreeFile(const SpeedTreeFileEntry& entry) {
    const std::string name = FileNamePart(entry.name);
    for (std::size_t i = 0; i < m_treeFiles.size(); ++i)
        if (m_treeFiles[i].name == name) return static_cast<int>(i);
    SpeedTreeFileEntry copy = entry;
    copy.name = name;
    m_treeFiles.push_back(copy);
    return static_cast<int>(m_treeFiles.size()) - 1;
}

HRESULT CSpeedTreeForest::RemoveInstanceAt(int index) {
    m_dirty = true;
    if (index < 0 || index >= GetInstanceCount()) return 0;
    ClearVisibleLists();
    const std::size_t i = static_cast<std::size_t>(index);
    // The last instance fills the gap, so removal is quick but order is not kept: taking index 1
    // from A B C D leaves A D C. Indices and pointers held outside may then mean another tree.
    if (i + 1 != m_instances.size()) m_instances[i] = m_instances.back();
    m_instances.pop_back();
    return 0;
}

// Looks for an equal instance, not the same address, so a copy will do; of several equal ones only
// the first goes. Finding none still returns 0, and only a null record fails.
HRESULT CSpeedTreeForest::RemoveInstance(const CTreeInstance* record) {
    if (!record) return E_FAIL;
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i] == *record) return RemoveInstanceAt(static_cast<int>(i));
    m_dirty = true;
    return 0;
}

// ---- Per frame

void CSpeedTreeForest::ClearVisibleLists() {
    for (auto& list : m_visible) list.clear();
}

void CSpeedTreeForest::RefillVisibleLists() {
    for (int m = 0; m < kMaxModels; ++m) {
        // Swapping with an empty vector also gives back the old list's memory, which clear() would
        // keep.
        std::vector<CTreeInstance*>().swap(m_visible[m]);
        if (m >= GetModelCount()) continue;
        // The engine keeps a single position for this walk, so one model must be finished before
        // the next is started.
        for (CTreeInstance* t = m_cull.FirstVisibleInstance(m); t; t = m_cull.NextVisibleInstance())
            m_visible[m].push_back(t);
    }
}

void CSpeedTreeForest::UpdateCamera(const float position[3], const float projection[16], const float view[16],
                                    bool force, bool skipCulling) {
    // The position is not compared: a camera move is noticed through the translation inside the
    // view matrix.
    const bool changed = std::memcmp(view, m_view, sizeof m_view) != 0 ||
                         std::memcmp(projection, m_projection, sizeof m_projection) != 0;
    if (changed) {
        std::memcpy(m_view, view, sizeof m_view);
        std::memcpy(m_projection, projection, sizeof m_projection);
    }
    float product[16];
    Multiply(view, projection, product);
    // Stored transposed, for use with column vectors: the translation in product[12], [13] and
    // [14] lands in elements 3, 7 and 11.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_modelViewProj[i * 4 + j] = product[j * 4 + i];
    // The rebuild must precede Cull, which follows the cells' pointers into the array. A dirty
    // forest also passes the early return, so it is processed even when the camera stands still.
    if (m_dirty) {
        ClearVisibleLists();
        if (m_instances.empty() || m_models.empty()) m_cull.Release();
        else m_cull.Init(m_instances.data(), GetInstanceCount(), GetModelCount(), 50, 50, CTreeBox());
        m_dirty = false;
    } else if (!changed && !force) {
        return;
    }
    if (!skipCulling) {
        if (m_instances.empty() || m_models.empty()) {
            ClearVisibleLists();
        } else {
            m_cull.SetCamera(position, view, projection);
            m_cull.Cull();
            RefillVisibleLists();
        }
    }
    // The third column of a row-vector view matrix is the camera's z axis in world space.
    const float direction[3] = {view[2], view[6], view[10]};
    CSpeedTreeRT::SetCamera(position, direction);
}

void CSpeedTreeForest::SetFog(float start, float end, const float colour[4]) {
    m_fogStart = start;
    m_fogEnd = end;
    std::copy(colour, colour + 4, m_fogColour);
}

void CSpeedTreeForest::SetLight(const float direction[3], const float colour[3], const float ambient[3],
                                float lightScale) {
    std::copy(direction, direction + 3, m_lightDirection);
    std::copy(colour, colour + 3, m_lightColour);
    std::copy(ambient, ambient + 3, m_ambient);
    m_lightScale = lightScale;
}

// Reaches only the culling engine and does not count as a camera change; with a still camera the
// visible lists follow it only after a forced UpdateCamera.
void CSpeedTreeForest::SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane) {
    m_cull.SetProjection(aspect, fieldOfView, nearPlane, farPlane);
}

// values must hold three floats; they are copied, so the caller's array need not outlive the call.
void CSpeedTreeForest::SetHorzBillboardValues(const float values[3]) {
    std::copy(values, values + 3, m_horzBillboardValues);
}
