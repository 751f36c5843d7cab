// Id tiles and the two tables that tie their codes to territories.
#include "tools/WorldGen/World.h"

namespace worldgen {

std::vector<std::uint8_t> MakeIdTile(const T_World& world, int slot, int level) {
    (void)world;
    (void)slot;
    (void)level;
    return {};
}

std::vector<std::uint8_t> EncodeIdTileDds(const std::vector<std::uint8_t>& codes, int size) {
    (void)codes;
    (void)size;
    return {};
}

bool DecodeIdTileDds(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>* codes, int* size) {
    (void)bytes;
    (void)codes;
    (void)size;
    return false;
}

bool WriteIdTiles(const T_World& world, const std::filesystem::path& root, std::string* error) {
    (void)world;
    (void)root;
    if (error) *error = "not yet";
    return false;
}

bool WriteIdTables(const T_World& world, const std::filesystem::path& root, std::string* error) {
    (void)world;
    (void)root;
    if (error) *error = "not yet";
    return false;
}

}  // namespace worldgen
