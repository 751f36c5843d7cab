// The territory information picture of the map modes: its name, its size and the regions (texture
// coordinates left, top, right, bottom) the information boxes and cards are cut from. The picture
// generator paints the same regions, so both sides read this one table.
#pragma once

namespace infoatlas {

// Edges are fractions of the picture: multiply left and right by kWidth, top and bottom by
// kHeight. The cut regions lie on half pixels, for example 15.5 / 416 = 0.037259616.
struct Region {
    float left, top, right, bottom;
};

// The same file as kPicturePath, written with backslashes; DrawAllInfo loads it by this spelling.
// Change both together.
constexpr const char* kPictureName = "MAN\\Textures\\Interface\\Game Interface\\InterfazTerritorios.dds";
constexpr const char* kPicturePath = "MAN/Textures/Interface/Game Interface/InterfazTerritorios.dds";
// The regions below are derived from this size, so a picture with another layout or proportions
// needs them recomputed.
constexpr int kWidth = 416;
constexpr int kHeight = 368;

// Banners by owner nation 0..6, then every other owner.
constexpr int kBannerCount = 8;
// Each banner is 129 x 16 pixels and the rows are 20 pixels apart. Nations 0 to 5 fill the left
// column; nation 6 and the shared last banner start a second column at x 151.5.
constexpr Region kSmallBanner[kBannerCount] = {
    {0.037259616f, 0.67255437f, 0.34735578f, 0.71603262f}, {0.037259616f, 0.72690219f, 0.34735578f, 0.77038044f},
    {0.037259616f, 0.78125f, 0.34735578f, 0.82472825f},    {0.037259616f, 0.83559781f, 0.34735578f, 0.87907606f},
    {0.037259616f, 0.88994563f, 0.34735578f, 0.93342394f}, {0.037259616f, 0.9442935f, 0.34735578f, 0.98777175f},
    {0.36418268f, 0.67255437f, 0.67427886f, 0.71603262f},  {0.36418268f, 0.72690219f, 0.67427886f, 0.77038044f},
};
// Same order as kSmallBanner, but in a single column: 257 x 16 pixels each, again 20 pixels apart,
// from y 87.5 down.
constexpr Region kCardBanner[kBannerCount] = {
    {0.037259616f, 0.23777173f, 0.65504807f, 0.28125f},    {0.037259616f, 0.29211956f, 0.65504807f, 0.33559781f},
    {0.037259616f, 0.34646741f, 0.65504807f, 0.38994566f}, {0.037259616f, 0.40081522f, 0.65504807f, 0.44429347f},
    {0.037259616f, 0.45516303f, 0.65504807f, 0.49864131f}, {0.037259616f, 0.50951087f, 0.65504807f, 0.55298913f},
    {0.037259616f, 0.56385869f, 0.65504807f, 0.60733694f}, {0.037259616f, 0.6182065f, 0.65504807f, 0.66168481f},
};

// Affinity: below 0, 0..50, 51..100, above 100.
constexpr Region kAffinity[4] = {
    {0.93629807f, 0.0040760869f, 0.97716343f, 0.069293477f},
    {0.93629807f, 0.09375f, 0.97716343f, 0.15896739f},
    {0.93629807f, 0.18070652f, 0.97716343f, 0.24592391f},
    {0.93629807f, 0.26766303f, 0.97716343f, 0.33288044f},
};

// Small box. Potential icons: 0, 1..9, 10..29, 30 and up.
constexpr Region kSmallFrame = {0.36418268f, 0.78125f, 0.69110578f, 0.91168481f};
// The order must follow the indexes PotentialIcon returns. Each icon is 18 x 21 pixels; the fourth
// starts one pixel further right than the second.
constexpr Region kSmallPotential[4] = {
    {0.86418271f, 0.6317935f, 0.90745193f, 0.68885869f},
    {0.93870193f, 0.6317935f, 0.98197114f, 0.68885869f},
    {0.86418271f, 0.71875f, 0.90745193f, 0.77581519f},
    {0.94110578f, 0.71875f, 0.984375f, 0.77581519f},
};
constexpr Region kSmallUnits = {0.828125f, 0.80298913f, 0.89543271f, 0.86005437f};
constexpr Region kSmallBuildings = {0.73197114f, 0.80298913f, 0.79927886f, 0.86005437f};

// Card.
constexpr Region kCardFrame = {0.037259616f, 0.020380436f, 0.671875f, 0.21875f};
// Same order as kSmallPotential in a larger size, 34 x 41 pixels, one below the other every 64
// pixels.
constexpr Region kCardPotential[4] = {
    {0.72956729f, 0.036684781f, 0.81129807f, 0.14809783f},
    {0.72956729f, 0.21059783f, 0.81129807f, 0.32201087f},
    {0.72956729f, 0.38451087f, 0.81129807f, 0.49592391f},
    {0.72956729f, 0.55842394f, 0.81129807f, 0.66983694f},
};
constexpr Region kCardIncome = {0.859375f, 0.0040760869f, 0.90504807f, 0.074728258f};
// Tax rate below 0.35, below 0.75, else.
constexpr Region kCardTax[3] = {
    {0.86177886f, 0.28940219f, 0.90504807f, 0.33016303f},
    {0.86177886f, 0.11005435f, 0.90504807f, 0.15081522f},
    {0.86177886f, 0.19972827f, 0.90504807f, 0.24048913f},
};
// Used at two sizes on the card: beside the tax sign as it is, and over the queue pictures with an
// explicit width and height.
constexpr Region kCardAutomatic = {0.74399036f, 0.71059781f, 0.78966343f, 0.76766306f};
// Isolated, normal.
constexpr Region kCardIsolation[2] = {
    {0.85456729f, 0.36277175f, 0.91466343f, 0.42527175f},
    {0.93149036f, 0.36277175f, 0.99158657f, 0.42527175f},
};
constexpr Region kCardAirfield = {0.85216343f, 0.44701087f, 0.91466343f, 0.50951087f};
constexpr Region kCardPort = {0.93389422f, 0.44701087f, 0.98918271f, 0.50951087f};
constexpr Region kCardResearch = {0.85216343f, 0.53396738f, 0.91466343f, 0.5964674f};
constexpr Region kCardFactories = {0.93389422f, 0.53396738f, 0.98918271f, 0.5910326f};

// For pictures that have a file of their own, such as the building icons and queue pictures, not
// for a part of the information picture.
constexpr Region kWhole = {0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace infoatlas
