#include "Manager/Scene/MANScene.h"

void CMANScene::ReleaseForBattle() {
    m_globeLoaded = false;
    m_light = false;
}

void CMANScene::ReLoad() {
    m_globeLoaded = true;
    m_light = true;
    ++m_reloads;
}
