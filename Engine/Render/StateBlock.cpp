/*
 * Sends a block's Direct3D 9 render states and stage 0 texture states to the device, skipping
 * values that match the last ones recorded. One table links each field to its device state, and
 * one record, shared by the blocks, holds the values last applied. Apply walks both by the same
 * index and updates the record as it sends.
 */
#include "Engine/Render/StateBlock.h"

#include <array>

namespace S3D {

namespace {

struct StateSlot {
    // A pointer to member lets a single loop read each field from whichever block is being
    // applied.
    DWORD StateBlock::*field;
    DWORD state;
    bool stage0;  // a texture-stage state of stage 0, else a render state
};

// The order must match kInitialRecord entry for entry, because a position here is also the
// position in the record.
constexpr std::array<StateSlot, StateBlock::kStateCount> kSlots{{
    {&StateBlock::shadeMode, D3DRS_SHADEMODE, false},
    {&StateBlock::fillMode, D3DRS_FILLMODE, false},
    {&StateBlock::dither, D3DRS_DITHERENABLE, false},
    {&StateBlock::cullMode, D3DRS_CULLMODE, false},
    {&StateBlock::zWrite, D3DRS_ZWRITEENABLE, false},
    {&StateBlock::zTest, D3DRS_ZENABLE, false},
    {&StateBlock::zFunc, D3DRS_ZFUNC, false},
    {&StateBlock::alphaBlend, D3DRS_ALPHABLENDENABLE, false},
    {&StateBlock::srcBlend, D3DRS_SRCBLEND, false},
    {&StateBlock::destBlend, D3DRS_DESTBLEND, false},
    {&StateBlock::blendOp, D3DRS_BLENDOP, false},
    {&StateBlock::colorWriteMask, D3DRS_COLORWRITEENABLE, false},
    {&StateBlock::stage0AlphaArg0, D3DTSS_ALPHAARG0, true},
    {&StateBlock::stage0AlphaArg1, D3DTSS_ALPHAARG1, true},
    {&StateBlock::stage0AlphaArg2, D3DTSS_ALPHAARG2, true},
    {&StateBlock::stage0AlphaOp, D3DTSS_ALPHAOP, true},
    {&StateBlock::alphaTest, D3DRS_ALPHATESTENABLE, false},
    {&StateBlock::alphaRef, D3DRS_ALPHAREF, false},
    {&StateBlock::alphaFunc, D3DRS_ALPHAFUNC, false},
    {&StateBlock::stencil, D3DRS_STENCILENABLE, false},
    {&StateBlock::stencilFail, D3DRS_STENCILFAIL, false},
    {&StateBlock::stencilZFail, D3DRS_STENCILZFAIL, false},
    {&StateBlock::stencilPass, D3DRS_STENCILPASS, false},
    {&StateBlock::stencilFunc, D3DRS_STENCILFUNC, false},
    {&StateBlock::stencilRef, D3DRS_STENCILREF, false},
    {&StateBlock::stencilMask, D3DRS_STENCILMASK, false},
    {&StateBlock::stencilWriteMask, D3DRS_STENCILWRITEMASK, false},
    {&StateBlock::twoSidedStencil, D3DRS_TWOSIDEDSTENCILMODE, false},
    {&StateBlock::ccwStencilFunc, D3DRS_CCW_STENCILFUNC, false},
    {&StateBlock::ccwStencilZFail, D3DRS_CCW_STENCILZFAIL, false},
    {&StateBlock::ccwStencilFail, D3DRS_CCW_STENCILFAIL, false},
    {&StateBlock::ccwStencilPass, D3DRS_CCW_STENCILPASS, false},
}};

constexpr DWORD kNone = 0x7FFFFFFF;
// A field equal to its entry here is skipped even by the first unforced Apply.
constexpr std::array<DWORD, StateBlock::kStateCount> kInitialRecord{
    2, 3, 3, 3, 3, 3, kNone, 3, kNone, kNone, kNone, 3, 5, 5, 5, kNone,
    3, 0xFFFFFFFFu, kNone, 3, kNone, kNone, kNone, kNone, 0xFFFFFFFFu, 0x0F0F0F0F, 0x0F0F0F0F, 3, kNone, kNone, kNone, kNone};

std::array<DWORD, StateBlock::kStateCount>& LastApplied() {
    // Built on first use, so a call during static initialisation still finds it filled.
    static std::array<DWORD, StateBlock::kStateCount> record = kInitialRecord;
    return record;
}

}  // namespace

// Touches only the record, not the device; the next unforced Apply compares against the starting
// values again.
void StateBlock::ResetLastApplied() { LastApplied() = kInitialRecord; }

void StateBlock::Apply(bool force) {
    // Leaves before the record changes, so values that were not sent are not noted as applied.
    if (!m_device) return;
    std::array<DWORD, kStateCount>& record = LastApplied();
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        const DWORD value = this->*kSlots[i].field;
        // The comparison sees only what went through Apply. A state set on the device by another
        // route goes unnoticed, and force is the way to send the value regardless.
        if (!force && value == record[i]) continue;
        record[i] = value;
        if (kSlots[i].stage0)
            m_device->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(kSlots[i].state), value);
        else
            m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kSlots[i].state), value);
    }
}

}  // namespace S3D
