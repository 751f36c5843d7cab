/*
 * Builds the ground of one battle map from its environment's layer recipes: a detail id per height
 * sample, the composed colour tiles and, for maps of the landscape size, one far picture. The
 * recipe list chooses the layer files; each is copied to a work folder beside a texture made from
 * its detail id, then loaded by the engine's own layer class. The engine terrain built from the
 * map's heights yields the grid from which every layer generates its mask. The ids are exported
 * from those masks before they are blurred, and the tiles are composed after. Failures return
 * false with a reason, and may leave the result partly filled.
 */
#include "tools/MapGen/Layers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Comun/Randomizer.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLayer.h"
#include "Engine/Terrain/TerrainTextureStacker.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"

namespace fs = std::filesystem;

namespace mapgen {

// Keeps the layers in the order of the list. A line holds exactly two words, so a file name with a
// blank in it is refused as a third word. On failure the output may already hold the entries read
// so far, and the reason is written only if the caller passed a place for it.
bool ReadLayerList(const fs::path& recipes, Environment environment, bool water, std::vector<fs::path>* files,
                   std::string* why) {
    const fs::path folder = recipes / EnvironmentName(environment);
    const fs::path list = folder / "Layers.txt";
    std::ifstream in(list);
    if (!in) {
        if (why) *why = "cannot read " + list.string();
        return false;
    }
    files->clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string when, file, rest;
        // Blank lines and # lines are skipped, but they have been counted, so the number in an
        // error matches the line in the file.
        if (!(words >> when) || when[0] == '#') continue;
        if (!(words >> file) || (words >> rest) || (when != "all" && when != "coast" && when != "dry") ||
            !S3D::TerrainLayer::IsBareFileName(file)) {
            if (why) *why = list.string() + ":" + std::to_string(number) + ": expected \"all|coast|dry FILE\"";
            return false;
        }
        // The comparison settles both special words at once: on a coast map "coast" gives true ==
        // true and is kept, while "dry" gives false == true and is left out. Without water the two
        // swap.
        if (when == "all" || (when == "coast") == water) files->push_back(folder / file);
    }
    // A list that parses but has nothing for this kind of map counts as an error, so the caller
    // gets at least one file on success.
    if (files->empty()) {
        if (why) *why = list.string() + ": no layer for this map";
        return false;
    }
    return true;
}

// A recording device: the stacker's working textures live in its memory; nothing is drawn.
struct CLayerWorkshop::T_Device {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // The device goes before the object that created it. Both pointers are still null if no map
    // was ever made.
    ~T_Device() {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// No device is opened here; the first Make does that, and later calls reuse it.
CLayerWorkshop::CLayerWorkshop(fs::path recipes, fs::path work)
    : m_recipes(std::move(recipes)), m_work(std::move(work)), m_device(std::make_unique<T_Device>()) {}

// Defined here because destroying the unique_ptr needs the full T_Device, which only this file
// defines.
CLayerWorkshop::~CLayerWorkshop() = default;

namespace {

bool WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush comes before the test, so an error in writing buffered bytes is reported too, as
    // is a file that never opened.
    return static_cast<bool>(out.flush());
}

// Binary mode keeps line ends as they are, so the layer file copied to the work folder matches its
// source byte for byte. An empty file gives an empty text and true.
bool ReadAll(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Mean colour of a layer's texture, 0..1.
void MeanColour(const Platform::ImageData& image, float rgb[3]) {
    // Doubles keep the sums exact: a 257 x 257 texture full of 255 adds up to 16842495, beyond the
    // whole numbers a float can hold without gaps.
    double sum[3] = {0, 0, 0};
    // Texels lie as blue, green, red, alpha, so offset 2 - c reads red for c = 0 and blue for c =
    // 2. Stepping by the row pitch skips any padding at the end of a row.
    const auto& level = image.levels[0];
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += level.bytes[static_cast<std::size_t>(y) * level.rowPitch + 4 * x + 2 - c];
    const double n = 255.0 * image.width * image.height;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<float>(sum[c] / n);
}

// Whether the stacker lays mask rows along the rows of its texels. The terrain shows a tile's
// texel (u, v) at sample (row u, column v), so such texels are turned before they are encoded. A
// one-texel probe asks the stacker instead of assuming.
bool StackerRowsRunDown(S3D::TerrainTextureStacker& stacker, IDirect3DDevice9* device, const fs::path& folder,
                        bool* rowsRunDown, std::string* why) {
    // The picture is the same everywhere, so any difference between two texels of the composed
    // tile comes from the mask.
    Platform::ImageData white;
    white.width = white.height = 2;
    white.mipLevels = 1;
    white.format = Platform::ImageFormat::A8R8G8B8;
    white.levels.push_back(Platform::MakeLevel(white.format, 2, 2));
    std::fill(white.levels[0].bytes.begin(), white.levels[0].bytes.end(), 255);
    std::vector<std::uint8_t> bmp;
    const fs::path path = folder / "probe.bmp";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (Platform::WriteBmp(white, 32, bmp) != Platform::ImageResult::Ok || !WriteAll(path, bmp)) {
        if (why) *why = "cannot write " + path.string();
        return false;
    }
    S3D::TerrainLayer probe(nullptr, 0);
    probe.SetDevice(device);
    probe.SetTexture(path.string().c_str());
    const std::uint32_t side = S3D::TerrainTextureStacker::kTileSamples + 1;
    probe.CreateMask(side, side);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(side) * side, 0);
    mask[side * 1 + 0] = 255;  // row 1, column 0
    probe.SetMaskData(mask.data());
    S3D::TerrainLayerList list{&probe};
    std::vector<std::uint8_t> bgra;
    const std::uint32_t size = S3D::TerrainTextureStacker::kTileSamples;
    // The size is checked as well as the result, because the two probe reads below index the
    // buffer directly.
    if (!stacker.ComposeTile(list, 0, 0, size, bgra) || bgra.size() != static_cast<std::size_t>(size) * size * 4) {
        if (why) *why = "the stacker composes no tile";
        return false;
    }
    // Alpha shows where the layer landed. With a size of 512, the first test reads byte 2051 (row
    // 1, column 0) and the second byte 7 (row 0, column 1).
    const bool down = bgra[(size * 1 + 0) * 4 + 3] != 0;
    const bool across = bgra[(size * 0 + 1) * 4 + 3] != 0;
    // Exactly one of the two must be set; otherwise the direction can't be told and turning the
    // tiles would be a guess.
    if (down == across) {
        if (why) *why = "the stacker's tile shows the probe texel nowhere or twice";
        return false;
    }
    *rowsRunDown = down;
    return true;
}

// Texel (x, y) becomes texel (y, x).
void Transpose(std::vector<std::uint8_t>& bgra, int side) {
    // Visits only the texels right of the diagonal, so each pair is swapped once; going over the
    // whole square would swap everything back. The buffer must be side * side * 4 bytes.
    for (int y = 0; y < side; ++y)
        for (int x = y + 1; x < side; ++x)
            for (int c = 0; c < 4; ++c)
                std::swap(bgra[(static_cast<std::size_t>(y) * side + x) * 4 + c],
                          bgra[(static_cast<std::size_t>(x) * side + y) * 4 + c]);
}

}  // namespace

bool CLayerWorkshop::Make(const T_MapPlan& plan, const T_MapData& map, int texels, T_LayeredGround* ground,
                          std::string* why) {
    // The stacker's sizes: 256, 512, 1024 and 2048.
    texels = std::clamp(texels, 256, 2048);
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!m_device->device) {
        m_device->d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 16;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        if (!m_device->d3d || m_device->d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                          &pp, &m_device->device) != D3D_OK)
            return fail("no recording device for the layer textures");
    }
    IDirect3DDevice9* device = m_device->device;

    std::vector<fs::path> files;
    if (!ReadLayerList(m_recipes, plan.environment, plan.water, &files, why)) return false;

    // The layer files and their textures go into the work folder, the textures made from the
    // layers' detail ids.
    const fs::path folder = m_work / EnvironmentName(plan.environment);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // These own the layers, while the list beside them holds plain pointers in the same order for
    // the engine calls. They must live until the last tile is composed.
    std::vector<std::unique_ptr<S3D::TerrainLayer>> owned;
    S3D::TerrainLayerList layers;
    for (const fs::path& file : files) {
        std::string text;
        if (!ReadAll(file, &text)) return fail("cannot read " + file.string());
        // What the file asks for: its texture's name and its detail id, which chooses the texture.
        std::string texture;
        // A throwaway layer parses the text first, because the texture's name and detail id are
        // needed to write the picture that Load then looks for.
        S3D::TerrainLayer recipe(nullptr, 0);
        if (recipe.Parse(text, &texture) != S_OK) return fail(file.string() + ": not a layer file");
        if (recipe.GetDetailID() > 15) return fail(file.string() + ": the detail id is 0..15");
        // A bare name keeps the texture inside the work folder.
        if (!texture.empty() && !S3D::TerrainLayer::IsBareFileName(texture))
            return fail(file.string() + ": the texture \"" + texture + "\" is not a plain file name");
        const Platform::ImageData picture = MakeLayerTexture(plan.environment, recipe.GetDetailID());
        const fs::path copy = folder / file.filename();
        if (!WriteAll(copy, std::vector<std::uint8_t>(text.begin(), text.end())))
            return fail("cannot write " + copy.string());
        // A texture already in the folder is kept, whether an earlier layer or an earlier run
        // wrote it.
        if (!texture.empty() && !fs::exists(folder / texture)) {
            std::vector<std::uint8_t> bmp;
            if (Platform::WriteBmp(picture, 32, bmp) != Platform::ImageResult::Ok || !WriteAll(folder / texture, bmp))
                return fail("cannot write the layer texture " + (folder / texture).string());
        }
        // The game's loader: the texture beside the file, copied into the destination (the same
        // folder here).
        auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, static_cast<std::int32_t>(owned.size()));
        layer->SetDevice(device);
        const std::string dest = folder.string() + "/";
        if (layer->Load(copy.string().c_str(), dest.c_str(), static_cast<std::uint32_t>(map.columns),
                        static_cast<std::uint32_t>(map.rows)) != S_OK)
            return fail(copy.string() + ": the layer does not load");
        if (!texture.empty()) {
            // Only its presence matters, so the reference is given back at once.
            IDirect3DTexture9* t = layer->GetTexture();
            if (!t) return fail(copy.string() + ": its texture " + texture + " does not load");
            t->Release();
        }
        T_LayerBand band;
        // Heights lose their fraction, 12.7 becoming 12, while slopes keep theirs.
        band.minHeight = std::trunc(layer->GetMinHeight());
        band.maxHeight = std::trunc(layer->GetMaxHeight());
        band.minSlope = layer->GetMinSlope();
        band.maxSlope = layer->GetMaxSlope();
        MeanColour(picture, band.rgb);
        ground->bands.push_back(band);
        layers.push_back(layer.get());
        owned.push_back(std::move(layer));
    }

    // The terrain the battle would build from these heights gives the slopes. What it caches (its
    // level tables) stays in the work folder.
    const std::string cache = fs::absolute(m_work / "Cache").string();
    S3D::SetTerrainCacheFolder(cache.c_str());
    // Declared before the terrain that receives its address, so it is destroyed after it.
    S3D::ViewProjCamera camera;
    S3D::Terrain terrain(device, false);
    // Samples are scaled to world units here: 500 * 0.02 gives a height of 10. Rows and columns
    // must fit in 16 bits.
    if (terrain.Create(map.samples.data(), 33, static_cast<std::uint16_t>(map.columns),
                       static_cast<std::uint16_t>(map.rows), &camera, 1.0f, kHeightScale,
                       static_cast<float>(plan.waterHeight)) != S_OK)
        return fail("the terrain cannot be built from the heights");
    S3D::TerrainHeightGrid grid = S3D::TerrainHeightGrid::FromTerrain(&terrain);

    // The blur's speckles come from the game's generator: seeded from the map, so each map's bytes
    // stand on their own.
    GetGlobalRandomizer().SetState(plan.seed, plan.seed ^ 0x9E3779B9u, 0x5EEDu + static_cast<std::uint32_t>(plan.number));
    for (S3D::TerrainLayer* layer : layers) layer->GenerateMask(grid);

    // Detail ids: the export of the layers, cleaned of isolated texels. The mask has the padded
    // terrain's layout; the map's own rows and columns are taken from it.
    const std::uint32_t gridColumns = grid.rowLength;
    // The export takes the last row and column index, not the counts: a grid of 513 passes 512 and
    // gets 513 ids a side back.
    std::vector<std::uint8_t> ids =
        S3D::TerrainLayer::BuildDetailIDMap(layers, grid.rowCount - 1, gridColumns - 1);
    if (ids.size() != static_cast<std::size_t>(grid.rowCount) * gridColumns)
        return fail("the detail-id export has the wrong size");
    S3D::TerrainLayer::FilterDetailIDMap(ids.data(), grid.rowCount - 1, gridColumns - 1);
    // Copied row by row because the padded rows can be longer: with 600 map columns in a grid of
    // 1025, row 1 starts at 1025 in the source and at 600 in the result.
    ground->detailIds.resize(static_cast<std::size_t>(map.rows) * map.columns);
    for (int r = 0; r < map.rows; ++r)
        std::copy_n(ids.begin() + static_cast<std::ptrdiff_t>(r) * gridColumns, map.columns,
                    ground->detailIds.begin() + static_cast<std::ptrdiff_t>(r) * map.columns);

    // The tiles: masks smoothed once, then each tile composed as the scaled bake does.
    for (S3D::TerrainLayer* layer : layers) layer->BlurMask();
    S3D::TerrainTextureStacker stacker(device);
    bool rowsRunDown = false;
    if (!StackerRowsRunDown(stacker, device, m_work, &rowsRunDown, why)) return false;
    const int tilesX = TileCount(map.rows);
    const int tilesZ = TileCount(map.columns);
    ground->tileTexels = texels;
    ground->tiles.assign(static_cast<std::size_t>(tilesX * tilesZ), {});
    for (int tx = 0; tx < tilesX; ++tx) {
        for (int tz = 0; tz < tilesZ; ++tz) {
            // Tiles are stored with z running fastest: with two tiles along z, tile (1, 0) is
            // entry 2. The stacker takes the column tile first, hence tz before tx in the call.
            std::vector<std::uint8_t>& tile = ground->tiles[static_cast<std::size_t>(tx * tilesZ + tz)];
            if (!stacker.ComposeTile(layers, tz, tx, static_cast<std::uint32_t>(texels), tile))
                return fail("tile " + std::to_string(tx) + "_" + std::to_string(tz) + " cannot be composed");
            if (rowsRunDown) Transpose(tile, texels);
        }
    }
    // Stays empty unless both sides match the landscape's vertex count, so an empty buffer means
    // the map has no far picture.
    ground->landscape.clear();
    if (map.rows == static_cast<int>(S3D::TerrainTextureStacker::kLandscapeVertices) &&
        map.columns == static_cast<int>(S3D::TerrainTextureStacker::kLandscapeVertices)) {
        if (!stacker.ComposeLandscape(layers, 2048, ground->landscape))
            return fail("the far landscape texture cannot be composed");
        // The far picture needs the same turn as the tiles, with the side it was composed at.
        if (rowsRunDown) Transpose(ground->landscape, 2048);
    }
    return true;
}

}  // namespace mapgen
