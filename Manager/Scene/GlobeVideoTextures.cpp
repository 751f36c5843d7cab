/*
 * Owns the device textures that the globe tiles are drawn with and fills them from pictures held
 * in memory. One class keeps slots by picture kind and level: they are shaped after a sample tile,
 * and tile pictures are then checked, decoded if block-coded, and copied in. The other keeps pairs
 * of 256-colour palettes and remembers what each holds, so that unchanged colours are not uploaded
 * again. In both, Create comes before any copy or write, and after Release the lookups answer
 * null.
 */
#include "Manager/Scene/GlobeVideoTextures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Image/ImageFile.h"
#include "Services/Log.h"

// Without a manager each lookup answers null, which Create treats as a level that has no ground
// tile.
const T_GlobeTileImage* CGlobeManagerPictures::GetPicture(int kind, int level, int slot) const {
    if (!m_manager) return nullptr;
    switch (kind) {
        case kGlobeGround: return m_manager->GetGroundTile(level, slot);
        case kGlobeTerritoryId: return m_manager->GetIdTileImage(level, slot);
        case kGlobeBorder: return m_manager->GetBorderTile(level, slot);
        default: return nullptr;
    }
}

// An unlisted format becomes D3DFMT_UNKNOWN, which WellFormed uses to turn the picture away.
D3DFORMAT GlobePictureFormat(int format) {
    switch (format) {
        case T_GlobeTileImage::kDxt1: return D3DFMT_DXT1;
        case T_GlobeTileImage::kDxt5: return D3DFMT_DXT5;
        case T_GlobeTileImage::kL8: return D3DFMT_L8;
        case T_GlobeTileImage::kA8R8G8B8: return D3DFMT_A8R8G8B8;
        default: return D3DFMT_UNKNOWN;
    }
}

D3DFORMAT GlobeVideoFormat(int format) {
    // The software rasteriser reads block-coded textures far slower than plain ones, and the
    // globe reads its ground tiles for every pixel: the slots hold them decoded.
    switch (format) {
        case T_GlobeTileImage::kDxt1:
        case T_GlobeTileImage::kDxt5: return D3DFMT_A8R8G8B8;
        default: return GlobePictureFormat(format);
    }
}

namespace {

bool IsBlockFormat(int format) { return format == T_GlobeTileImage::kDxt1 || format == T_GlobeTileImage::kDxt5; }

// Rows of the picture's bytes (block rows for DXT) and bytes a row carries.
void PictureRows(const T_GlobeTileImage& picture, int* rows, int* rowBytes) {
    // A partial block still takes a whole row: a block-coded picture 6 pixels high has (6 + 3) / 4
    // = 2 rows. The row bytes leave out padding, so they can be less than the picture's pitch.
    const D3DFORMAT format = GlobePictureFormat(picture.format);
    *rows = IsBlockFormat(picture.format) ? (picture.height + 3) / 4 : picture.height;
    *rowBytes = static_cast<int>(D3DFormatRowPitch(format, static_cast<UINT>(picture.width)));
}

// Guards the later copies against reading past the picture's bytes. The size limits are tested
// first, so there is at least one row and the dimensions fit the 16-bit fields of the texture
// description.
bool WellFormed(const T_GlobeTileImage& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 4096 || picture.height > 4096) return false;
    if (GlobePictureFormat(picture.format) == D3DFMT_UNKNOWN) return false;
    int rows = 0, rowBytes = 0;
    PictureRows(picture, &rows, &rowBytes);
    if (picture.pitch < rowBytes) return false;
    // The last row need not carry its padding: with 100 bytes a row, a pitch of 128 and 4 rows,
    // 128 * 3 + 100 = 484 bytes are enough.
    return picture.bytes.size() >= static_cast<std::size_t>(picture.pitch) * static_cast<std::size_t>(rows - 1) +
                                       static_cast<std::size_t>(rowBytes);
}

}  // namespace

// Level and slot are padded to four digits, so level 1, slot 7 ends in 0001_0007. A kind out of
// range gives an empty name.
std::string CGlobeVideoTextures::TextureName(int kind, int level, int slot) {
    if (kind < 0 || kind >= kGlobeTileKinds) return {};
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d_%04d", kPrefixes[kind], level, slot);
    return name;
}

// Starts from nothing by releasing the earlier textures. For each level one sample tile sets the
// size and format of all slots of a kind, so the pictures copied in later must share its shape.
void CGlobeVideoTextures::Create(const IGlobeTilePictures& pictures, const int* tileOrder) {
    Release();
    for (int level = 0; level < kLevels; ++level) {
        const T_GlobeTileImage* first = nullptr;
        int firstTile = -1;
        for (int tile = 0; tile < 231 && !first; ++tile) {
            // With an order given, the search follows it, and the tile number kept is the one
            // found there, not the loop index.
            const int source = tileOrder ? tileOrder[tile] : tile;
            if (pictures.GetPicture(kGlobeGround, level, source)) {
                first = pictures.GetPicture(kGlobeGround, level, source);
                firstTile = source;
            }
        }
        if (!first) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Globe::CreateVideoTextures", "No ground tile at level %d: no video textures",
                   level);
            // The level keeps empty slot lists, so Get answers null and Copy false for it, while
            // the other levels are still made.
            continue;
        }
        for (int kind = 0; kind < kGlobeTileKinds; ++kind) {
            // The other kinds are taken from the same tile as the ground picture; a kind that tile
            // lacks gets no textures at this level, even if another tile has it.
            const T_GlobeTileImage* shape = pictures.GetPicture(kind, level, firstTile);
            if (!shape || !WellFormed(*shape)) {
                ZR_LOG(LOG_LEVEL_WARNING, "C_Globe::CreateVideoTextures",
                       "Tile %d has no usable picture of kind %d at level %d: no video textures of that kind",
                       firstTile, kind, level);
                continue;
            }
            TextureDesc desc;
            desc.width = static_cast<std::uint16_t>(shape->width);
            desc.height = static_cast<std::uint16_t>(shape->height);
            desc.format = GlobeVideoFormat(shape->format);
            desc.pool = D3DPOOL_DEFAULT;
            desc.levels = 1;
            // Video memory that the copies may still lock.
            desc.usage = D3DUSAGE_DYNAMIC;
            auto& slots = m_textures[kind][level];
            slots.resize(static_cast<std::size_t>(kSlotCounts[level]));
            for (int slot = 0; slot < kSlotCounts[level]; ++slot) {
                // A slot that cannot be created stays null and the rest are still tried; copies
                // into it are refused.
                slots[slot] = CTexture::CreateTexture(desc, TextureName(kind, level, slot).c_str());
                if (!slots[slot])
                    ZR_LOG(LOG_LEVEL_ERROR, "C_Globe::CreateVideoTextures", "Cannot create %s",
                           TextureName(kind, level, slot).c_str());
            }
        }
    }
    // Records that Create has run, not that all the slots exist: skipped levels and failed
    // textures do not change it.
    m_created = true;
    m_copies = 0;
}

// Drops this object's references; a texture still referenced elsewhere lives on.
void CGlobeVideoTextures::Release() {
    for (auto& kind : m_textures)
        for (auto& level : kind) level.clear();
    m_created = false;
}

// The slot is checked against the list's real size, so a kind or level that was skipped, or not
// created yet, gives null.
CTexture* CGlobeVideoTextures::Get(int kind, int level, int slot) const {
    if (kind < 0 || kind >= kGlobeTileKinds || level < 0 || level >= kLevels) return nullptr;
    const auto& slots = m_textures[kind][level];
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    return slots[slot].Get();
}

// Copies one picture into a slot, replacing what was there. A false answer means the texture was
// not written, since each check and the decoding come before the first byte is copied.
bool CGlobeVideoTextures::Copy(const T_GlobeTileImage& picture, int kind, int level, int slot) {
    CTexture* texture = Get(kind, level, slot);
    if (!texture) return false;
    // The picture's format is translated before the comparison, so a DXT1 or DXT5 picture fits a
    // slot that holds plain A8R8G8B8.
    if (!WellFormed(picture) || picture.width != texture->GetWidth() || picture.height != texture->GetHeight() ||
        static_cast<std::int32_t>(GlobeVideoFormat(picture.format)) != texture->GetFormat()) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Globe::CopyTile", "Picture %dx%d format %d does not fit %s", picture.width,
               picture.height, static_cast<int>(picture.format), texture->GetName() ? texture->GetName() : "");
        return false;
    }
    int rows = 0, rowBytes = 0;
    PictureRows(picture, &rows, &rowBytes);
    const std::uint8_t* source = picture.bytes.data();
    int sourcePitch = picture.pitch;
    if (IsBlockFormat(picture.format)) {
        // Blocks gathered without the picture's row padding, then decoded to BGRA rows.
        m_blocks.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowBytes));
        for (int row = 0; row < rows; ++row)
            std::memcpy(m_blocks.data() + static_cast<std::size_t>(row) * rowBytes,
                        picture.bytes.data() + static_cast<std::size_t>(row) * picture.pitch, rowBytes);
        // Four bytes for each pixel, the size of the decoded rows.
        m_decoded.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
        const std::uint32_t dxt =
            picture.format == T_GlobeTileImage::kDxt1 ? Platform::ImageFormat::DXT1 : Platform::ImageFormat::DXT5;
        if (!Platform::DecodeDxtLevel(dxt, m_blocks.data(), m_blocks.size(), static_cast<std::uint32_t>(picture.width),
                                      static_cast<std::uint32_t>(picture.height), m_decoded.data())) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Globe::CopyTile", "Picture %dx%d of %s cannot be decoded", picture.width,
                   picture.height, texture->GetName() ? texture->GetName() : "");
            return false;
        }
        // From here on the copy works on the decoded pixels: the rows are pixel rows instead of
        // block rows, and the pitch is the bare row width. A picture 256 wide gives 1024 bytes a
        // row.
        source = m_decoded.data();
        rows = picture.height;
        rowBytes = sourcePitch = picture.width * 4;
    }
    D3DLOCKED_RECT locked{};
    if (!texture->Lock(0, locked)) return false;
    // The texture's pitch may differ from the source's, so rows are copied one at a time, and the
    // smaller size keeps a row from running into the next one.
    const int copyBytes = std::min(rowBytes, static_cast<int>(locked.Pitch));
    auto* destination = static_cast<std::uint8_t*>(locked.pBits);
    for (int row = 0; row < rows; ++row)
        std::memcpy(destination + static_cast<std::size_t>(row) * locked.Pitch,
                    source + static_cast<std::size_t>(row) * sourcePitch, copyBytes);
    texture->Unlock();
    ++m_copies;
    return true;
}

std::string CGlobePaletteTextures::TextureName(bool border, int slot) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%04d", border ? kBorderName : kFillName, slot);
    return name;
}

// All or nothing: if one texture of a slot cannot be made, the whole set is released and the
// answer is false. On success the four lists have the same length and share the slot index.
bool CGlobePaletteTextures::Create(const T_GlobeTileImage* border, const T_GlobeTileImage* fill) {
    Release();
    TextureDesc desc;
    desc.width = 256;
    desc.height = 1;
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_DYNAMIC;
    m_border.resize(kSlots);
    m_fill.resize(kSlots);
    m_heldBorder.assign(kSlots, Held{});
    m_heldFill.assign(kSlots, Held{});
    for (int slot = 0; slot < kSlots; ++slot) {
        m_border[slot] = CTexture::CreateTexture(desc, TextureName(true, slot).c_str());
        m_fill[slot] = CTexture::CreateTexture(desc, TextureName(false, slot).c_str());
        if (!m_border[slot] || !m_fill[slot]) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Globe::CreatePaletteTextures", "Cannot create the globe palette textures of slot %d",
                   slot);
            Release();
            return false;
        }
    }
    // Gives the slots their first colours. A picture that is missing, in another format, narrower
    // than 256 or too short is passed over without failing Create, and the colours then come from
    // WritePalettes.
    auto first = [](const T_GlobeTileImage* picture, std::vector<TRefPtr<CTexture>>& textures, std::vector<Held>& held) {
        if (!picture || picture->format != T_GlobeTileImage::kA8R8G8B8 || picture->width < 256 ||
            picture->bytes.size() < 256 * 4)
            return;
        // Only the first 256 colours of the picture are taken; further columns or rows are
        // ignored.
        std::uint32_t colours[256];
        std::memcpy(colours, picture->bytes.data(), sizeof colours);
        for (int slot = 0; slot < kSlots; ++slot) {
            // Only a successful write is recorded as held, so a slot that failed here is written
            // at the next hand-over.
            if (!Write(textures[slot].Get(), colours)) continue;
            std::memcpy(held[slot].colours, colours, sizeof colours);
            held[slot].known = true;
            held[slot].generation = textures[slot]->GetDeviceGeneration();
        }
    };
    first(border, m_border, m_heldBorder);
    first(fill, m_fill, m_heldFill);
    // The counters start after the first colours, so they measure later hand-overs alone.
    m_writes = 0;
    m_uploads = 0;
    return true;
}

void CGlobePaletteTextures::Release() {
    m_border.clear();
    m_fill.clear();
    m_heldBorder.clear();
    m_heldFill.clear();
}

CTexture* CGlobePaletteTextures::GetBorder(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_border.size()) ? m_border[slot].Get() : nullptr;
}

CTexture* CGlobePaletteTextures::GetFill(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_fill.size()) ? m_fill[slot].Get() : nullptr;
}

// The texture is a single row of 256 colours, so one copy of 1024 bytes does it and the pitch
// plays no part.
bool CGlobePaletteTextures::Write(CTexture* texture, const std::uint32_t* colours) {
    if (!texture) return false;
    D3DLOCKED_RECT locked{};
    if (!texture->Lock(0, locked)) return false;
    std::memcpy(locked.pBits, colours, 256 * sizeof(std::uint32_t));
    texture->Unlock();
    return true;
}

// True only when colours were really uploaded. Unchanged colours, a missing texture and a failed
// write all give false.
bool CGlobePaletteTextures::Update(CTexture* texture, Held& held, const std::uint32_t* colours) {
    if (!texture) return false;
    // A device texture made anew since (a lost device) has lost the colours.
    if (held.known && held.generation == texture->GetDeviceGeneration() &&
        std::memcmp(held.colours, colours, sizeof held.colours) == 0)
        return false;
    // A failed write leaves the contents unknown, and the next hand-over tries again.
    held.known = Write(texture, colours);
    if (!held.known) return false;
    // Colours and device generation are remembered together, as the next comparison needs both to
    // match before it can skip the upload.
    std::memcpy(held.colours, colours, sizeof held.colours);
    held.generation = texture->GetDeviceGeneration();
    ++m_uploads;
    return true;
}

void CGlobePaletteTextures::WritePalettes(int slot, const std::uint32_t border[256], const std::uint32_t fill[256]) {
    // Checking the border list is enough, because Create sizes the four lists alike and Release
    // empties them together.
    if (slot < 0 || slot >= static_cast<int>(m_border.size())) return;
    // Both updates run before their results are combined; joined directly with ||, a changed
    // border would keep the fill from being updated.
    const bool a = Update(m_border[slot].Get(), m_heldBorder[slot], border);
    const bool b = Update(m_fill[slot].Get(), m_heldFill[slot], fill);
    // Counts slots changed, not textures: when border and fill both change, this rises by 1 and
    // m_uploads by 2.
    if (a || b) ++m_writes;
}
