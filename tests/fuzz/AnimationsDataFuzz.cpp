// Fuzzes the infantry animation data as the start-up reads it: a file is read or refused with every
// record left at its defaults; a record that was written holds only known groups, postures and ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Rts/InfantryAnimations.h"

namespace {

void WriteAnimationsDataSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("small.xml",
              "<AnimationsData><Animation Id=\"ANI_MG_MOV_RUN\" Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" "
              "MovAni=\"1\" Cycle=\"1\" NextAni=\"ANI_MG_MOV_RUN\"/><Animation Id=\"ANI_MOV_WALK\" Group=\"GANI_MOV\" "
              "GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"2\" NextAni=\"ANI_MOV_WALK\"/></AnimationsData>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteAnimationsDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    const bool read = infantry->LoadFromBuffer(reinterpret_cast<const char*>(data), size, "AnimationsData.xml");
    for (int id = 0; id < ANI_ID_COUNT; ++id) {
        const T_AnimationData& record = CZRInfantry::GetAnimationData(id);
        if (!read && (record.group != -1 || record.groupPos != -1 || !record.movAni || record.cycle ||
                      record.nextAni != -1))
            std::abort();
        if (record.group < -1 || record.group >= GANI_COUNT) std::abort();
        if (record.groupPos < -1 || record.groupPos >= INFANTRY_PS_COUNT) std::abort();
        if (record.nextAni < -1 || record.nextAni >= ANI_ID_COUNT) std::abort();
        // A written record has all of its fields.
        if ((record.group < 0) != (record.nextAni < 0) || (record.group < 0) != (record.groupPos < 0)) std::abort();
    }
    return 0;
}
