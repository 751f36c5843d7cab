/*
 * Defines the record's virtual destructor out of line, in one translation unit.
 */
#include "Shell/GameConfig.h"

GameConfig::~GameConfig() = default;
