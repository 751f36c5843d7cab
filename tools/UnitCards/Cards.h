// The unit cards' pictures, apart from the device: a render of the model (on the key colour) made
// into a 64 x 64 card on the dark panel with its steel frame, its highlight look (brighter, a gold
// rim), and the class silhouette a card falls back to when its model cannot be drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/MediaGen/WindowPictures.h"

namespace unitcards {

using windowpictures::Colour;
using windowpictures::Picture;

constexpr int kCardSide = 64;
// The render is this many times the card's side: each card pixel averages a square of samples,
// which smooths the model's edges against the panel.
constexpr int kSamples = 4;
constexpr int kRenderSide = kCardSide * kSamples;
// The clear colour of the render, which no lit model texel comes out as: where it is left, the
// panel shows.
constexpr std::uint32_t kKeyColour = 0xFFFF00FFu;

// The frame: a steel line outside a darker one; the highlight's rim is gold, two pixels wide.
const Colour kFrameOuter = windowpictures::kSteel;
const Colour kFrameInner = windowpictures::kSteelDark;
const Colour kGoldRim = windowpictures::C(232, 190, 70);
constexpr float kHighlightGain = 1.2f;

// The card's background alone: dark slate, lighter at the top, with a faint grain.
Picture CardPanel();
// The render (kRenderSide squared, 0xAARRGGBB words, top row first) laid on the panel; false, with
// nothing changed, when the render is of another size or shows no model at all.
bool ComposeCard(const std::vector<std::uint32_t>& render, Picture* card);
// The silhouette of the unit class (0 infantry .. 4 naval, kBuildingSilhouette a building; anything
// else a crate) on the panel.
constexpr int kBuildingSilhouette = 5;
Picture FallbackCard(int unitClass);
// The plain card from the composed picture: its frame drawn.
Picture NormalCard(const Picture& composed);
// The highlight: brighter, with the gold rim.
Picture HighlightCard(const Picture& composed);

// The pressed look (darker, gold rim) and the disabled one (grey and dim) the campaign's cards use.
Picture PressedCard(const Picture& composed);
Picture DisabledCard(const Picture& composed);

// "Unit%03d.dds" and "Unit%03d_b.dds".
std::string CardName(int model, bool highlight);
// "Unit%03d_<suffix>.dds".
std::string CardName(int model, const char* suffix);
// The campaign building icons: "Building%03d.dds" for an empty suffix, else "Building%03d_<suffix>.dds".
std::string BuildingCardName(int kind, const char* suffix);
// The card as uncompressed A8R8G8B8 DDS, written through a temporary name; false when it cannot be.
bool WriteCard(const std::filesystem::path& path, const Picture& card);

}  // namespace unitcards
