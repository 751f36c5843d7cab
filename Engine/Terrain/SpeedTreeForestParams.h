// The forest effect's parameters, each a handle with its "file::name" label (empty until the
// effect is set up).
#pragma once

#include "Engine/Terrain/SpeedTreeForest.h"

struct CSpeedTreeForest::Params {
    CSpeedTreeFxParam modelViewProj, lightDir, lightDiffuse[2], fogColor, fogParams, windMatrices, selfShadowMotion;
    CSpeedTreeFxParam selfShadowMap, compositeDiffuseLeafMap, compositeNormalLeafMap, shadowMap;
    CSpeedTreeFxParam billboardDiffuseMap, billboardNormalMap, branchDiffuseMap, branchNormalMap, branchDetailMap;
    CSpeedTreeFxParam materialAmbient, materialDiffuse, diffuseScale;
    CSpeedTreeFxParam treePos, treeRotationTrig, treeScale, windMatrixOffset, branchLodValues;
    CSpeedTreeFxParam cameraAngles, cameraAzimuthTrig;
    CSpeedTreeFxParam leafAngles[2], leafAngleScalars[2];  // leaf cards, leaf meshes
    CSpeedTreeFxParam leafLightingAdjust, texCoords360;
    CSpeedTreeFxParam specialAzimuth[2], bbNormals[2], bbBinormals[2], bbTangents[2];  // billboard passes 0, 1
    CSpeedTreeFxParam billboardLightAdjust, billboardFadeValue, ambientScale, overlayColor;
};
