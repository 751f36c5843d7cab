/*
 * Registers GameConfig's serialized members with its class description, in their stored order.
 */
#include "Config/GameConfig.h"

#include "Serialization/Serialization.h"

GameConfig::~GameConfig() = default;

ZR_CLASS_DESCRIPTION(GameConfig) {
    SetClassName("GameConfig");
    GameConfig::VisitSerializedMemberPointers([this](auto member) { AddMember(member); });
}
