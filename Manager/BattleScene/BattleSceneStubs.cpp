// Stand-in bodies of the scene's functions whose own files have not landed yet. Each file that
// brings the real ones deletes them here.
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"
