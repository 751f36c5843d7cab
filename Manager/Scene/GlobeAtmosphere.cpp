#include "Manager/Scene/GlobeAtmosphere.h"

CMANGlobeClouds::CMANGlobeClouds() = default;
CMANGlobeClouds::~CMANGlobeClouds() = default;
void CMANGlobeClouds::SetPosition(const vector3<float>&) {}
void CMANGlobeClouds::SetScale(const vector3<float>& scale) { m_scale = scale; }
void CMANGlobeClouds::Advance(float) {}
void CMANGlobeClouds::SetAtmosphereRotation(const _TQUATERNION&) {}
void CMANGlobeClouds::RenderAtmosphere() {}
void CMANGlobeClouds::Render(const T_GlobeFrameView&) {}

CMANGlobeMoon::CMANGlobeMoon() = default;
CMANGlobeMoon::~CMANGlobeMoon() = default;
void CMANGlobeMoon::SetScale(const vector3<float>&) {}
void CMANGlobeMoon::SetPosition(const vector3<float>&) {}
void CMANGlobeMoon::Render() {}

CMANGlobeCoasts::CMANGlobeCoasts() = default;
CMANGlobeCoasts::~CMANGlobeCoasts() = default;
void CMANGlobeCoasts::SetScale(const vector3<float>&) {}
void CMANGlobeCoasts::Update(const T_GlobeFrameView&) {}
void CMANGlobeCoasts::Render(const T_GlobeFrameView&) {}
