// The named dummies of a ship's model, addressed by index. Index 0 is the model root and 1 the
// hull; both, and the two spare slots, have no name to look up.
#pragma once

#include <array>
#include <string_view>

namespace NavalParts {

constexpr int kCount = 92;

constexpr int kRoot = 0;
constexpr int kHull = 1;
constexpr int kTurret = 2;       // "turret00".."turret12"
constexpr int kTurretCount = 13;
constexpr int kCannon = 15;      // "Canon00".."Canon12"
constexpr int kCannonCount = 13;
constexpr int kBarrel = 28;      // "CanonMult00".."CanonMult28"
constexpr int kBarrelCount = 29;
constexpr int kMuzzle = 57;      // "DspCanon00".."DspCanon28"
constexpr int kMuzzleCount = 29;
constexpr int kChimney = 86;     // "Chimenea00", "Chimenea01"
constexpr int kChimneyCount = 2;
constexpr int kPropeller = 89;   // "Aspas00", "Aspas01"
constexpr int kPropellerCount = 2;

namespace detail {
constexpr std::array<std::string_view, kCount> MakeNames() {
    std::array<std::string_view, kCount> n{};
    n[2] = "turret00"; n[3] = "turret01"; n[4] = "turret02"; n[5] = "turret03"; n[6] = "turret04";
    n[7] = "turret05"; n[8] = "turret06"; n[9] = "turret07"; n[10] = "turret08"; n[11] = "turret09";
    n[12] = "turret10"; n[13] = "turret11"; n[14] = "turret12";
    n[15] = "Canon00"; n[16] = "Canon01"; n[17] = "Canon02"; n[18] = "Canon03"; n[19] = "Canon04";
    n[20] = "Canon05"; n[21] = "Canon06"; n[22] = "Canon07"; n[23] = "Canon08"; n[24] = "Canon09";
    n[25] = "Canon10"; n[26] = "Canon11"; n[27] = "Canon12";
    n[28] = "CanonMult00"; n[29] = "CanonMult01"; n[30] = "CanonMult02"; n[31] = "CanonMult03";
    n[32] = "CanonMult04"; n[33] = "CanonMult05"; n[34] = "CanonMult06"; n[35] = "CanonMult07";
    n[36] = "CanonMult08"; n[37] = "CanonMult09"; n[38] = "CanonMult10"; n[39] = "CanonMult11";
    n[40] = "CanonMult12"; n[41] = "CanonMult13"; n[42] = "CanonMult14"; n[43] = "CanonMult15";
    n[44] = "CanonMult16"; n[45] = "CanonMult17"; n[46] = "CanonMult18"; n[47] = "CanonMult19";
    n[48] = "CanonMult20"; n[49] = "CanonMult21"; n[50] = "CanonMult22"; n[51] = "CanonMult23";
    n[52] = "CanonMult24"; n[53] = "CanonMult25"; n[54] = "CanonMult26"; n[55] = "CanonMult27";
    n[56] = "CanonMult28";
    n[57] = "DspCanon00"; n[58] = "DspCanon01"; n[59] = "DspCanon02"; n[60] = "DspCanon03";
    n[61] = "DspCanon04"; n[62] = "DspCanon05"; n[63] = "DspCanon06"; n[64] = "DspCanon07";
    n[65] = "DspCanon08"; n[66] = "DspCanon09"; n[67] = "DspCanon10"; n[68] = "DspCanon11";
    n[69] = "DspCanon12"; n[70] = "DspCanon13"; n[71] = "DspCanon14"; n[72] = "DspCanon15";
    n[73] = "DspCanon16"; n[74] = "DspCanon17"; n[75] = "DspCanon18"; n[76] = "DspCanon19";
    n[77] = "DspCanon20"; n[78] = "DspCanon21"; n[79] = "DspCanon22"; n[80] = "DspCanon23";
    n[81] = "DspCanon24"; n[82] = "DspCanon25"; n[83] = "DspCanon26"; n[84] = "DspCanon27";
    n[85] = "DspCanon28";
    n[86] = "Chimenea00"; n[87] = "Chimenea01";
    n[89] = "Aspas00"; n[90] = "Aspas01";
    return n;
}

}  // namespace detail

// Empty where the index has no name.
inline constexpr std::array<std::string_view, kCount> kNames = detail::MakeNames();

// The index of a named dummy, -1 when the name is not in the table.
int IndexOf(std::string_view name);
// A table index plus an offset, -1 when it falls outside [first, first + count).
constexpr int Bounded(int first, int count, int offset) {
    return (offset >= 0 && offset < count) ? first + offset : -1;
}

}  // namespace NavalParts
