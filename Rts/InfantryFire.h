// The figures of a soldier's resolved shot, apart from the soldier so they can be read alone.
#pragma once

struct T_InfantryModelProfile;
class C_RTSInfantryUnit;

// The shot hits when a random value is divisible by this: a tenth of the distance (a quarter of
// that for snipers) over 1 + the experience level, plus 1.
int InfantryShotDivisor(float distance, bool sniper, float experience);
// The experience a hit gives its shooter: 25 for a kill, else a third of the life taken; a third
// of that against infantry.
float InfantryShotExperience(float delta, bool targetDestroyed, bool targetIsInfantry);
// The frames of shooting clip animation (68, 69, 70 or 75) at which a weapon model fires, ended by
// -1; none for other clips and models.
const int* InfantryFireFrames(int weaponModel, int animation);
// The weapon model a soldier fires with: his profile's; a general's profile (kind 10) carries none,
// and he fires the carried item of his first weapon's type (0 when he has none).
int InfantryFiringWeaponModel(const T_InfantryModelProfile& profile, int firstWeaponType);
// The same for a soldier, from his profile and his record's weapons.
int InfantryFiringWeaponModel(const C_RTSInfantryUnit& unit);
// The profile table's entry of an index without a model.
bool IsProfileWithoutModel(const T_InfantryModelProfile& profile);
