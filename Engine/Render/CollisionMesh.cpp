#include "Engine/Render/CollisionMesh.h"

#include <algorithm>

#include "Shell/Services/Log.h"

namespace {

std::vector<C_CollisionMesh*>& Meshes() {
    static std::vector<C_CollisionMesh*> list;
    return list;
}

bool ReadPoints(CGeometryReader& reader, std::vector<vector3<float>>& points, std::uint16_t count) {
    std::vector<float> raw(static_cast<size_t>(count) * 3);
    if (!reader.Read(raw.data(), static_cast<std::int64_t>(raw.size()) * 4)) return false;
    points.resize(count);
    for (size_t i = 0; i < count; ++i) points[i] = vector3<float>{raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
    return true;
}

}  // namespace

C_CollisionMesh::C_CollisionMesh() { Meshes().push_back(this); }

C_CollisionMesh::~C_CollisionMesh() {
    auto& list = Meshes();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<C_CollisionMesh*>& C_CollisionMesh::GetList() { return Meshes(); }

int C_CollisionMesh::ReportRemaining(bool log) {
    const int count = static_cast<int>(Meshes().size());
    if (count > 0 && log) C_Log::GetInstancePtr()->LogNormal(9, "%d remaining collision meshes", count);
    return count;
}

// Collision meshes are not counted in the resource memory reports.
std::uint32_t C_CollisionMesh::GetMemorySize() const { return 0; }

TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CGeometryReader& reader) {
    std::uint8_t head[9] = {};
    auto u16 = [](const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); };
    auto fail = [&](const char* what) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_CollisionMesh::Load", "Malla de colision no valida en %s: %s", reader.GetName(), what);
        return TRefPtr<C_CollisionMesh>();
    };
    if (!reader.Read(head, sizeof head)) return fail("cabecera truncada");
    const std::uint16_t vertexCount = u16(head + 1);
    const std::uint16_t vectorCount = u16(head + 3);
    const std::uint16_t groupCount = u16(head + 5);

    TRefPtr<C_CollisionMesh> mesh(new C_CollisionMesh());
    mesh->m_kind = head[0];
    mesh->m_headerValue = u16(head + 7);
    if (!ReadPoints(reader, mesh->m_vertices, vertexCount)) return fail("vertices truncados");
    if (!ReadPoints(reader, mesh->m_vectors, vectorCount)) return fail("vectores truncados");
    // Groups and polygons grow as their bytes arrive, so a lying count cannot reserve memory.
    for (int g = 0; g < groupCount; ++g) {
        std::uint8_t groupHead[3];
        if (!reader.Read(groupHead, 3)) return fail("grupo truncado");
        T_CollisionGroup& group = mesh->m_groups.emplace_back();
        group.kind = groupHead[0];
        const std::uint16_t polygonCount = u16(groupHead + 1);
        for (int p = 0; p < polygonCount; ++p) {
            std::uint8_t polygonHead[3];
            if (!reader.Read(polygonHead, 3)) return fail("poligono truncado");
            T_CollisionPolygon& polygon = group.polygons.emplace_back();
            polygon.value = u16(polygonHead + 1);
            // A polygon without corners is a legal layout: it is kept empty.
            const int corners = polygonHead[0];
            polygon.indices.resize(static_cast<size_t>(corners));
            std::uint8_t raw[2 * 255];
            if (!reader.Read(raw, 2 * corners)) return fail("indices truncados");
            for (int k = 0; k < corners; ++k) {
                polygon.indices[static_cast<size_t>(k)] = u16(raw + 2 * k);
                if (polygon.indices[static_cast<size_t>(k)] >= vertexCount) return fail("indice fuera de rango");
            }
        }
    }
    return mesh;
}

TRefPtr<C_CollisionMesh> C_CollisionMesh::Create(std::uint8_t kind, std::uint16_t headerValue,
                                                 std::vector<vector3<float>> vertices,
                                                 std::vector<vector3<float>> vectors,
                                                 std::vector<T_CollisionGroup> groups) {
    bool fits = vertices.size() <= 0xFFFF && vectors.size() <= 0xFFFF && groups.size() <= 0xFFFF;
    for (const T_CollisionGroup& group : groups) {
        fits = fits && group.polygons.size() <= 0xFFFF;
        for (const T_CollisionPolygon& polygon : group.polygons) {
            fits = fits && polygon.indices.size() <= 255;
            for (std::uint16_t index : polygon.indices) fits = fits && index < vertices.size();
        }
    }
    if (!fits) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_CollisionMesh::Create", "Malla de colision fuera de los limites del formato");
        return nullptr;
    }
    TRefPtr<C_CollisionMesh> mesh(new C_CollisionMesh());
    mesh->m_kind = kind;
    mesh->m_headerValue = headerValue;
    mesh->m_vertices = std::move(vertices);
    mesh->m_vectors = std::move(vectors);
    mesh->m_groups = std::move(groups);
    return mesh;
}

TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CFastFile& file) {
    CFastFileReader reader(file);
    return Load(reader);
}

TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CDataFile& file) {
    CDataFileReader reader(file);
    return Load(reader);
}
