// Sample tree and wind descriptions for the runtime's tests.
#pragma once

#include "Platform/SpeedTree/SptFormat.h"

namespace speedtreetest {

// A small broadleaf: trunk, two branch levels, two leaf cards, four billboard views and a top view.
inline spt::SptModel SampleModel() {
  // The tests assert many of these numbers directly or through products of them, so a change here
  // has to be carried over to them.
  spt::SptModel m;
  m.size = 12.5f;
  m.sizeVariance = 1.25f;
  spt::BranchLevel trunk;
  trunk.length = 8.0f;
  trunk.radius = 0.35f;
  trunk.taper = 0.4f;
  trunk.segments = 5;
  trunk.windWeight = 0.1f;
  spt::BranchLevel limbs;
  // 5 limbs with 3 twigs each make 15 tips, and at 5 leaves a tip that is 75 leaves.
  limbs.count = 5;
  limbs.length = 0.45f;
  limbs.lengthVariance = 0.2f;
  limbs.radius = 0.5f;
  limbs.start = 0.35f;
  limbs.end = 0.95f;
  limbs.angle = 50.0f;
  limbs.angleVariance = 12.5f;
  limbs.droop = 0.15f;
  limbs.segments = 3;
  limbs.windWeight = 0.6f;
  // Starts as a copy, so the twigs share the limbs' variances, radius, droop and the stretch where
  // they attach; only the values set below differ.
  spt::BranchLevel twigs = limbs;
  twigs.count = 3;
  twigs.length = 0.4f;
  twigs.angle = 35.0f;
  twigs.segments = 2;
  twigs.windWeight = 0.9f;
  m.branchLevels = {trunk, limbs, twigs};
  spt::LeafCard a;
  a.width = 0.6f;
  a.height = 0.7f;
  a.pivotY = 0.1f;
  a.angleX = 15.0f;
  // Pairs of s and t, one for each corner. This card uses s from 0 to 0.5 and the next one 0.5 to
  // 1, so the two do not overlap in the map.
  a.texCoords = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f};
  // Height, pivot and angleX carry over from the first card.
  spt::LeafCard b = a;
  b.width = 0.45f;
  b.angleY = -30.0f;
  b.texCoords = {1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f};
  m.leafCards = {a, b};
  m.leavesPerTip = 5;
  m.leafSpread = 0.7f;
  m.leafSizeVariance = 0.25f;
  m.leafWindWeight = 0.8f;
  m.leafAngleScalar1 = 1.5f;
  m.leafAngleScalar2 = 0.75f;
  m.branchMaterial = {0.3f, 0.25f, 0.2f, 0.9f, 0.8f, 0.7f, 0.1f, 0.1f, 0.1f, 0, 0, 0, 12.0f};
  m.leafMaterial = {0.2f, 0.4f, 0.2f, 0.6f, 0.9f, 0.5f, 0, 0, 0, 0, 0, 0, 7.5f};
  m.lightParams = {1.0f, 0.9f, 0.8f, 1.1f, 1.3f, 0.7f, 0.55f, 1.05f};
  m.leafLightingAdjustment = 0.65f;
  m.branchFade = 0.3f;
  m.branchMaps[0] = "oak_bark.tga";
  m.branchMaps[2] = "oak_bark_normal.tga";
  m.branchMaps[3] = "oak bark height.tga";
  m.compositeMaps[0] = "Humid_leaves.tga";
  m.compositeMaps[2] = "Humid_leaves_normal.tga";
  m.billboardMaps[0] = "Humid_billboards.tga";
  m.billboardMaps[2] = "Humid_billboards_normal.tga";
  m.selfShadowMap = "self_shadow.tga";
  for (int i = 0; i < 4; ++i) {
    spt::BillboardImage im;
    // s0 is the larger edge, so s falls from s0 to s1: image 0 runs from 0.25 to 0, image 3 from
    // 1.0 to 0.75.
    im.s0 = 0.25f * static_cast<float>(i + 1);
    im.t0 = 0.0f;
    im.s1 = 0.25f * static_cast<float>(i);
    im.t1 = 0.5f;
    m.billboardImages.push_back(im);
  }
  m.horizontalBillboard = true;
  m.horizontalImage = {0.5f, 0.5f, 0.0f, 1.0f};
  m.horizontalHeight = 0.7f;
  return m;
}

inline spt::WindDescription SampleWind() {
  spt::WindDescription w;
  w.numWindMatrices = 5;
  // The wind tests read the angles into arrays of 6 floats, so a larger number needs larger arrays
  // there.
  w.numLeafAngles = 6;
  // One amplitude, frequency and phase for each of the five matrices.
  w.amplitudes = {4.0f, 6.5f, 9.0f, 11.0f, 13.5f};
  w.frequencies = {0.9f, 1.3f, 1.7f, 2.2f, 3.1f};
  w.phases = {0.0f, 0.7f, 1.4f, 2.1f, -2.8f};
  w.responseTime = 1.5f;
  w.rockAmplitude = 8.0f;
  w.rockFrequency = 1.6f;
  w.rustleAmplitude = 12.0f;
  w.rustleFrequency = 5.5f;
  return w;
}

}  // namespace speedtreetest
