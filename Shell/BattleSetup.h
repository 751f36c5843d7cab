// The battle's ground and what stands on it until the battle tables place the real units: the map
// of ID_MAPA loaded into the battle scene's field, and a few generated models set on the terrain
// around the map's centre.
#pragma once

#include <string>

class CSceneManager;

// Loads the configured map into the current battle scene's field; false (logged) without a battle
// scene or when the map cannot be loaded.
bool LoadBattleMap();
// The battle scene over the map the battle layer loaded: sky, water and the map's weather. False
// (logged) without a battle scene.
bool PrepareBattleScene();
// Loads the models and registers them with the battle scene, each standing on the terrain.
// Returns how many were placed.
int PlaceBattleModels();
// Takes the placed models out of the scene and deletes them; logs the scene's frame statistics.
void ReleaseBattleModels();
int GetPlacedBattleModelCount();
// The models placed, by path, and where they stand: the terrain height under them.
struct T_PlacedModel {
    std::string path;
    float x, y, z;
};
const T_PlacedModel* GetPlacedBattleModel(int index);
