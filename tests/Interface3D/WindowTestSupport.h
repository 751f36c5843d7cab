// Window frames made in memory: every piece a box model with the named nodes the window reads,
// installed as the window skin's model source. Pieces test rays against their world box and write
// what draws them into a shared log, with the viewport of the moment.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/Geometry.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Interface3D/Window3D.h"
#include "Interface3D/WindowSkin.h"
#include "InterfaceTestSupport.h"

namespace wintest {

inline std::vector<std::string> g_drawLog;

inline std::string ViewportText() {
    C_Video* video = C_Video::PeekInstance();
    if (!video) return "";
    const VideoRect& v = video->GetViewport();
    return "@" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.width) + "," + std::to_string(v.height);
}

// A piece of a frame model: a box (local units; the window scales its pieces by 0.5).
class WinPiece : public CDynamicMeshObject {
public:
    WinPiece(const std::string& name, float w, float h) {
        SetName(name.c_str());
        SetMeshBox({w, 0.0f, 0.05f}, {0.0f, -h, 0.0f});
    }
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint, vector3<float>*, std::uint16_t*,
                      std::uint32_t) override {
        UpdateBounds();
        vector3<float> point;
        if (!RayBoxIntersection(GetWorldBBox(), ray, &point)) return false;
        if ((point - ray.origin).Length() > maxDistance) return false;
        if (hitPoint) *hitPoint = point;
        return true;
    }
    bool Render(int slot, bool) override {
        g_drawLog.push_back("render:" + std::string(GetName()) + ":" + std::to_string(slot) + ViewportText());
        return true;
    }
    bool RenderShadow(int slot) override {
        g_drawLog.push_back("shadow:" + std::string(GetName()) + ":" + std::to_string(slot) + ViewportText());
        return true;
    }
};

inline void AddNode(CDynamicObject& piece, const char* name, float x, float y) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition({x, y, 0.0f});
    piece.AddChild(std::move(node));
}

inline void AddPart(CDynamicObject& piece, const char* name, float x, float y, float w, float h) {
    auto part = std::make_unique<WinPiece>(name, w, h);
    part->SetPosition({x, y, -0.1f});
    piece.AddChild(std::move(part));
}

// Local units of the corner models (world = half of them): corners are 2 x 2, tiles 1 x 1.
// Top-left: the background anchor (1, -1), the title start (2, 0). Top-right: the background's
// right end (0, -1), the title end (-0.8, 0), the close button and the help button. Bottom-left:
// the background's bottom (1, 0) and the button row's start (2, -1); bottom-right: its end (-1, -1).
inline std::unique_ptr<CDynamicObject> MakeFramePiece(const std::string& name) {
    const bool corner = name.rfind("Arriba", 0) == 0 || name.rfind("Abajo", 0) == 0;
    const bool isCorner = corner && (name.find("Izq") != std::string::npos || name.find("Dch") != std::string::npos);
    if (name == "Marco Boton") {
        auto button = std::make_unique<WinPiece>(name, 1.0f, 0.5f);
        AddPart(*button, "Boton", 0.0f, 0.0f, 1.0f, 0.5f);
        return button;
    }
    auto piece = std::make_unique<WinPiece>(name, isCorner ? 2.0f : 1.0f, isCorner ? 2.0f : 1.0f);
    if (name.rfind("ArribaIzq", 0) == 0) {
        AddNode(*piece, "FondoIzq_Arriba", 1.0f, -1.0f);
        AddNode(*piece, "IniTitulo", 2.0f, 0.0f);
    } else if (name.rfind("ArribaDch", 0) == 0) {
        AddNode(*piece, "FondoDch_Arriba", 0.0f, -1.0f);
        AddNode(*piece, "FinTitulo", -0.8f, 0.0f);
        AddPart(*piece, "Boton_Cancelar", 1.0f, 0.0f, 1.0f, 1.0f);
        AddPart(*piece, "Boton_Ayuda", 0.0f, 0.0f, 1.0f, 1.0f);
    } else if (name.rfind("AbajoIzq", 0) == 0) {
        AddNode(*piece, "FondoIzq_Abajo", 1.0f, 0.0f);
        AddNode(*piece, "Ini_Boton", 2.0f, -1.0f);
    } else if (name.rfind("AbajoDch", 0) == 0) {
        AddNode(*piece, "Fin_Boton", -1.0f, -1.0f);
    }
    return piece;
}

class WindowFixture : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        g_drawLog.clear();
        auto& skin = uInterface::CWindowSkin::GetInstance();
        skin.Variants().Reset();
        skin.SetModelSource([this](const char* name) -> std::unique_ptr<CDynamicObject> {
            requested.push_back(name);
            if (missing.count(name)) return nullptr;
            return MakeFramePiece(name);
        });
    }
    void TearDown() override {
        uInterface::CWindowSkin::Release();
        g_drawLog.clear();
        UITest::TearDown();
    }

    // A 1001 window of width x height tiles at the camera-plane point, default caption.
    std::unique_ptr<uInterface::Window3D> MakeWindow(int width = 10, int height = 4, float x = -3.0f, float y = 2.0f,
                                                     std::int32_t type = uInterface::WINDOW_TYPE_TILED,
                                                     std::int32_t titleId = -1) {
        return std::make_unique<uInterface::Window3D>(nullptr, "w", width, height, vector2<float>{x, y}, type, titleId,
                                                      "WBackgroundTxt.dds");
    }

    std::vector<std::string> requested;
    std::set<std::string> missing;
};

}  // namespace wintest
