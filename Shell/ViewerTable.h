// What the asset viewers step through: a built-in table of the generated unit, building and
// scenario-element models; a test or tool may install its own.
#pragma once

#include <string>
#include <vector>

struct T_ViewerUnit {
    int id = -1;  // 0..999
    std::string model;
    std::string altModel;  // empty: none
    std::string textureFolder;
    int unitClass = 0;  // 0 infantry, 1 vehicle, others
    float dimx = 1.0f, dimy = 1.0f, dimz = 1.0f, sdimx = 1.0f, sdimz = 1.0f;
};

struct T_ViewerBuilding {
    int id = -1;  // 0..299
    std::string models[3];  // states 0, 1, 2; empty: none
    std::string textureFolder;
};

struct T_ViewerElement {
    int type = -1;
    std::string model;
    std::string textureFolder;
};

struct T_ViewerTable {
    std::vector<T_ViewerUnit> units;
    std::vector<T_ViewerBuilding> buildings;
    std::vector<T_ViewerElement> elements;
    // The battle animation ids the animation viewer loads for its figures.
    std::vector<int> animations;
};

// The installed table, or the built-in one of the generated models.
const T_ViewerTable& GetViewerTable();
// Null puts the built-in table back; the caller keeps the table alive while installed.
void SetViewerTable(const T_ViewerTable* table);
const T_ViewerTable& BuiltInViewerTable();
