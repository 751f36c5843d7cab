/*
 * Finds font files through fontconfig and renders their glyphs with FreeType, serving measurements
 * and coverage bitmaps for single-byte Windows-1252 text. One FontSystem, built on first use,
 * holds the library, the font set and the caches that the free functions and ScaledFont share.
 * ScaledFont::Create looks in the cache and otherwise has Make choose, open and size a file; Glyph
 * then renders on demand. Adding or removing a font file changes the set, so both paths clear the
 * cached answers through FontsChanged. The shared state has no lock, so concurrent calls need one
 * outside.
 */
#include "Platform/Text/FontFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "Platform/Win32/CodePage.h"

namespace Platform {
namespace {

// The Tahoma-compatible faces the system's Windows-compatibility fonts ship.
constexpr const char* kCompatibilityFontFolder = "/usr/share/wine/fonts";

// The table as fontconfig rules: a pattern naming the face gets the stand-ins put before
// everything else it names, strongly bound, so that they win over the system's aliases.
std::string SubstitutionRules() {
    // Names go into the XML as they stand, so a table entry must not contain characters such as &
    // or <. For Arial the rule puts Liberation Sans, Arimo and DejaVu Sans in front, in that
    // order.
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const FaceSubstitute& entry : FaceSubstitutes()) {
        xml += "<match target=\"pattern\"><test qual=\"any\" name=\"family\" compare=\"eq\"><string>";
        xml += entry.face;
        xml += "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">";
        for (const std::string& family : entry.families) xml += "<string>" + family + "</string>";
        xml += "</edit></match>\n";
    }
    return xml + "</fontconfig>\n";
}

// A manager held statically may outlive the system at exit: it then has nothing left to remove.
enum class SystemState { None, Live, Gone };
// A plain value with no destructor, so it can still be read at exit after the FontSystem is
// destroyed. AddFontFile and RemoveFontFile check it before they call System().
SystemState g_systemState = SystemState::None;

struct FontSystem {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    std::map<std::string, int> files;  // font files of the process and how often each was added
    // Faces whose replacement has been reported, so that the message comes once for each name.
    std::set<std::string> substituted;
    FontMessageSink sink = nullptr;
    // What fontconfig and FreeType answered before, for as long as the set of fonts stays the
    // same: a label rebuilt every frame must not search the font set and open a file each time.
    std::map<std::string, bool> familyAnswers;
    // Keyed by face, height, weight and italic. The map shares ownership, so emptying it does not
    // take a font from those who hold it.
    std::map<std::string, std::shared_ptr<ScaledFont>> madeFonts;
    void FontsChanged() {
        familyAnswers.clear();
        madeFonts.clear();
    }

    // The order matters: the configuration comes first, then the rules that must be in it before a
    // pattern is substituted, then the extra folder. If the system's configuration cannot be
    // loaded, an empty one takes its place.
    FontSystem() {
        FT_Init_FreeType(&library);
        FcInit();
        config = FcInitLoadConfigAndFonts();
        if (!config) config = FcConfigCreate();
        const std::string rules = SubstitutionRules();
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue))
            std::fprintf(stderr, "The font substitution rules could not be loaded; the system's choices are used\n");
        AddStandardFolders();
        g_systemState = SystemState::Live;
    }
    // The library is not shut down here. The members are destroyed after this body, and the fonts
    // in madeFonts still close their FreeType faces then; shutting it down first would close those
    // faces twice.
    ~FontSystem() { g_systemState = SystemState::Gone; }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;
    void AddStandardFolders() {
        std::error_code ec;
        if (std::filesystem::is_directory(kCompatibilityFontFolder, ec))
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kCompatibilityFontFolder));
    }
    // fontconfig cannot forget one application font: start the set again without it.
    void RebuildApplicationFonts() {
        // Clearing drops the compatibility folder as well, so it is added again before the files.
        // The file being removed must already be out of the map, or it would come back.
        FcConfigAppFontClear(config);
        AddStandardFolders();
        for (const auto& [path, count] : files)
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
    }
    void Message(const std::string& text) {
        if (sink)
            sink(text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
};

FontSystem& System() {
    static FontSystem system;
    return system;
}

// Gives different spellings of a path one key: "fonts/./a.ttf" and "fonts/a.ttf" agree. Links are
// not resolved, and a relative path depends on the current folder at the time of the call.
std::string Absolute(const char* path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? std::string(path) : p.lexically_normal().string();
}

bool SameName(const std::string& a, const std::string& b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()),
                                       reinterpret_cast<const FcChar8*>(b.c_str())) == 0;
}

// The families a pattern names (a face may carry its family in several languages).
std::vector<std::string> Families(FcPattern* pattern) {
    std::vector<std::string> out;
    FcChar8* value = nullptr;
    // fontconfig owns the string behind value, so a copy is stored; the list stays usable after
    // the pattern is destroyed.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(value));
    return out;
}

// The font file that was found, with the weight and slant it really has. Make compares these with
// what was asked to decide on artificial bold or slant.
struct Choice {
    std::string file, family;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Asks fontconfig for the closest font, so an unknown face still gets a file as long as some font
// is installed. False means that no font, or no file for it, was found.
bool Choose(const char* face, int weight, bool italic, Choice* out) {
    FontSystem& sys = System();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(sys.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(sys.config, pattern, &result);
    // The families asked for, the substitutes included, best first.
    const std::vector<std::string> asked = Families(pattern);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        // File and family names are copied because the match that owns them is destroyed below. A
        // missing weight or slant leaves the defaults of Choice.
        out->file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out->weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out->slant);
        const std::vector<std::string> families = Families(match);
        out->family = families.empty() ? std::string() : families.front();
        // A file may carry several family names ("DejaVu Sans", "DejaVu Sans Condensed"): name the
        // one it was chosen for.
        bool named = false;
        // The outer loop runs over the wanted names, so the most wanted one decides, not the order
        // within the file.
        for (const std::string& want : asked)
            for (const std::string& f : families)
                if (!named && SameName(f, want)) out->family = f, named = true;
        bool exact = false;
        for (const std::string& f : families) exact = exact || SameName(f, face);
        if (exact) {
            out->family = face;
        } else if (sys.substituted.insert(face).second) {
            sys.Message(std::string("Font \"") + face + "\" is not available; \"" + out->family + "\" is used instead");
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// Converts the 256 byte values one at a time and decodes the UTF-8 that comes back. Byte 0x80, the
// euro sign, gives E2 82 AC and so 0x2000 | 0x80 | 0x2C = 0x20AC. Bytes without a character end as
// 0, which Glyph treats as blank.
std::array<std::uint32_t, 256> BuildCodePoints() {
    std::array<std::uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const std::string utf8 = Windows1252ToUtf8(std::string_view(&byte, 1));
        const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
        std::uint32_t cp = 0;
        if (utf8.size() == 1)
            cp = u[0];
        else if (utf8.size() == 2)
            cp = (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
        else if (utf8.size() == 3)
            cp = (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
        table[b] = cp == 0xFFFD ? 0 : cp;
    }
    return table;
}

}  // namespace

// The faces the game names, each with the free families that stand in for it, best first. One
// table, given to fontconfig as rules ahead of the system's own choices (docs/fonts.md).
const std::vector<FaceSubstitute>& FaceSubstitutes() {
    static const std::vector<FaceSubstitute> table = {
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
        {"Tahoma", {"Tahoma", "DejaVu Sans"}},
        {"Verdana", {"DejaVu Sans", "Liberation Sans"}},
        {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
        {"Impact", {"DejaVu Sans Condensed", "DejaVu Sans"}},
        {"Monotype Corsiva", {"Z003", "URW Chancery L", "DejaVu Serif"}},
        {"Caslon Open Face SSi", {"Linux Libertine O", "Linux Libertine Display O", "DejaVu Serif"}},
        {"Bookman Old Style", {"URW Bookman", "URW Bookman L", "DejaVu Serif"}},
    };
    return table;
}

std::uint32_t CodePointOfByte(unsigned char byte) {
    static const std::array<std::uint32_t, 256> table = BuildCodePoints();
    return table[byte];
}

// Answers the number of faces in the file, 0 on failure. Adding the same file again only raises
// its count, and it takes as many RemoveFontFile calls to drop it.
int AddFontFile(const char* path) {
    if (!path || !*path || g_systemState == SystemState::Gone) return 0;
    FontSystem& sys = System();
    FT_Face face = nullptr;
    // Index -1 has FreeType open the file just to tell how many faces it has, which also rejects
    // files that are no fonts before fontconfig sees them.
    if (FT_New_Face(sys.library, path, -1, &face) != 0) return 0;
    const int faces = int(face->num_faces);
    FT_Done_Face(face);
    const std::string key = Absolute(path);
    if (sys.files[key]++ == 0) {
        if (!FcConfigAppFontAddFile(sys.config, reinterpret_cast<const FcChar8*>(key.c_str()))) {
            // Without this the refused file would count as added, and the next attempt would skip
            // fontconfig.
            sys.files.erase(key);
            return 0;
        }
        sys.FontsChanged();
    }
    return faces;
}

bool RemoveFontFile(const char* path) {
    // Never built: nothing was added. Gone: the process's fonts went with it.
    if (!path || !*path || g_systemState != SystemState::Live) return false;
    FontSystem& sys = System();
    const auto it = sys.files.find(Absolute(path));
    if (it == sys.files.end()) return false;
    // After two adds the first removal leaves the font in use. At zero the entry is erased before
    // the rebuild, which adds again whatever the map still lists.
    if (--it->second == 0) {
        sys.files.erase(it);
        sys.RebuildApplicationFonts();
        sys.FontsChanged();
    }
    return true;
}

namespace {

// Lists the fonts that carry the family, without substitution or nearest match. FcFontMatch would
// not do here, since it answers with some font for a missing family too.
bool IsInstalledFamily(FontSystem& sys, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(sys.config, pattern, objects);
    bool found = false;
    if (set) {
        for (int i = 0; i < set->nfont && !found; ++i)
            for (const std::string& f : Families(set->fonts[i])) found = found || SameName(f, family);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

// A face of the substitution table counts as present when one of its stand-ins is installed, as
// the faces the game names are on the systems it was made for.
bool HasFontFamily(const char* family) {
    if (!family || !*family) return false;
    FontSystem& sys = System();
    // The cache key is lower case, so "ARIAL" and "Arial" share one answer.
    std::string key = family;
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (const auto known = sys.familyAnswers.find(key); known != sys.familyAnswers.end()) return known->second;
    bool found = IsInstalledFamily(sys, family);
    for (const FaceSubstitute& s : FaceSubstitutes()) {
        // The table is consulted when the face itself is missing: Arial counts as present if
        // Liberation Sans is installed. Once found is set, the remaining entries are skipped.
        if (found || !SameName(s.face, family)) continue;
        for (const std::string& f : s.families) found = found || IsInstalledFamily(sys, f.c_str());
    }
    // Negative answers are kept as well, until FontsChanged clears them.
    sys.familyAnswers.emplace(std::move(key), found);
    return found;
}

// Builds the font system if this is the first call. A null sink sends messages to stderr.
void SetFontMessageSink(FontMessageSink sink) { System().sink = sink; }

// Owns the FreeType face, so each early return in Make closes it. The two flags name styles that
// the file lacks and that Glyph has to add.
struct ScaledFont::Impl {
    FT_Face face = nullptr;
    bool emboldened = false;
    bool slanted = false;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

std::shared_ptr<ScaledFont> ScaledFont::Create(const char* face, int height, int weight, bool italic) {
    if (!face) return nullptr;
    // A made font is shared: it changes only its glyph cache.
    FontSystem& sys = System();
    // The line feeds keep the parts apart, so height 1 with weight 2400 cannot be taken for height
    // 12 with weight 400. The face name keeps its case here, so two spellings make two entries.
    const std::string key = std::string(face) + '\n' + std::to_string(height) + '\n' + std::to_string(weight) + '\n' +
                            (italic ? "i" : "r");
    if (const auto made = sys.madeFonts.find(key); made != sys.madeFonts.end()) return made->second;
    std::shared_ptr<ScaledFont> font = Make(face, height, weight, italic);
    if (!font) return nullptr;
    constexpr std::size_t kKept = 64;
    if (sys.madeFonts.size() >= kKept) {
        // A use count of 1 means that only the map holds the font, so it can go. If all 64 are in
        // use, the map is emptied instead: the holders keep their fonts, and later requests make
        // new ones.
        for (auto it = sys.madeFonts.begin(); it != sys.madeFonts.end();)
            it = it->second.use_count() == 1 ? sys.madeFonts.erase(it) : std::next(it);
        if (sys.madeFonts.size() >= kKept) sys.madeFonts.clear();
    }
    sys.madeFonts.emplace(key, font);
    return font;
}

std::shared_ptr<ScaledFont> ScaledFont::Make(const char* face, int height, int weight, bool italic) {
    Choice choice;
    if (!face || !Choose(face, weight, italic, &choice)) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(System().library, choice.file.c_str(), choice.index, &impl->face) != 0) return nullptr;
    FT_Face f = impl->face;
    // Bitmap fonts are refused, and a zero em size would break the division that gives scale
    // below.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0) return nullptr;
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);

    // Windows measures the cell with the OS/2 table's Windows ascent and descent.
    double ascentUnits = f->ascender, descentUnits = -f->descender;
    // Version 0xFFFF is FreeType's mark for a missing OS/2 table. In that case, or when both
    // values are zero, the general ascender and descender stay in use.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    const double units = f->units_per_EM;
    const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
    // A negative height is the em size itself; a positive one is the cell height, and 0 means a
    // cell of 12. With 2048 units, ascent 1854 and descent 434, height 16 gives 16 * 2048 / 2288 =
    // 14.32, while -16 gives 16.
    double em = height < 0 ? -double(height) : (height == 0 ? 12.0 : double(height)) * units / cellUnits;
    em = std::clamp(em, 1.0, 2048.0);
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // FreeType takes the size in 64ths of a pixel, so 14.32 becomes 917. The width left at 0
    // follows the height.
    request.height = FT_Long(std::lround(em * 64.0));
    if (FT_Request_Size(f, &request) != 0) return nullptr;

    std::shared_ptr<ScaledFont> font(new ScaledFont());
    const double scale = em / units;
    FontMetrics& m = font->m_metrics;
    // Ascent and descent are rounded first and the height is their sum, so lines stack without
    // gaps. In the example above they are 13 and 3, the height is 16 and the internal leading 16 -
    // 14 = 2.
    m.ascent = int(std::lround(ascentUnits * scale));
    m.descent = int(std::lround(descentUnits * scale));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - int(std::lround(em)));
    m.weight = weight >= 600 ? 700 : (weight > 0 ? weight : 400);
    m.italic = italic;
    m.maxCharWidth = int(std::lround(double(f->bbox.xMax - f->bbox.xMin) * scale));
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
        m.averageCharWidth = int(std::lround(os2->xAvgCharWidth * scale));
    // Bold is imitated only when the file found is lighter than demibold, and slant only when it
    // is upright; otherwise the style would be applied twice.
    impl->emboldened = weight >= 600 && choice.weight < FC_WEIGHT_DEMIBOLD;
    impl->slanted = italic && choice.slant == FC_SLANT_ROMAN;
    font->m_impl = std::move(impl);
    font->m_face = face;
    font->m_family = choice.family;
    font->m_file = choice.file;
    return font;
}

ScaledFont::~ScaledFont() = default;

// Renders a glyph at its first use and keeps it. The cache holds pointers, so a returned reference
// stays valid while other glyphs are added. The blank entry is stored before the work, so a failed
// glyph is not tried again.
const GlyphBitmap& ScaledFont::Glyph(unsigned char byte) {
    std::unique_ptr<GlyphBitmap>& slot = m_glyphs[byte];
    if (slot) return *slot;
    slot = std::make_unique<GlyphBitmap>();
    const std::uint32_t cp = CodePointOfByte(byte);
    if (cp < 32 || cp == 127) return *slot;
    FT_Face f = m_impl->face;
    // Embedded bitmaps are refused because the artificial bold and slant work on outlines. For the
    // same reason both must come before rendering.
    if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return *slot;
    if (m_impl->emboldened) FT_GlyphSlot_Embolden(f->glyph);
    if (m_impl->slanted) FT_GlyphSlot_Oblique(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return *slot;
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    // The advance is in 64ths of a pixel, and 32 rounds it: 480, or 7.5 pixels, becomes 8.
    slot->advance = int((f->glyph->advance.x + 32) >> 6);
    slot->left = f->glyph->bitmap_left;
    slot->top = f->glyph->bitmap_top;
    slot->width = int(bitmap.width);
    slot->rows = int(bitmap.rows);
    // Coverage is stored without the row padding FreeType may use, so a pixel is found at row *
    // width + col.
    slot->coverage.resize(std::size_t(slot->width) * std::size_t(slot->rows));
    for (int row = 0; row < slot->rows; ++row) {
        const unsigned char* src = bitmap.pitch >= 0 ? bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch
                                                     : bitmap.buffer + std::ptrdiff_t(slot->rows - 1 - row) * -bitmap.pitch;
        std::copy(src, src + slot->width, slot->coverage.begin() + std::ptrdiff_t(row) * slot->width);
    }
    return *slot;
}

// Adds the advances byte by byte without kerning. A line feed is not treated as a new line, so the
// caller passes one line at a time.
int ScaledFont::MeasureWidth(const char* text, std::size_t count) {
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) width += Advance(static_cast<unsigned char>(text[i]));
    return width;
}

// Blends one line into an image of 32-bit pixels. y is the top of the text cell, and pitch counts
// pixels rather than bytes, since it is added to a 32-bit pointer.
void ScaledFont::DrawLine(std::uint32_t* pixels, int width, int height, int pitch, int x, int y, const char* text,
                          std::size_t count, std::uint32_t colour) {
    if (!pixels || width <= 0 || height <= 0) return;
    const int baseline = y + m_metrics.ascent;
    int pen = x;
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphBitmap& g = Glyph(static_cast<unsigned char>(text[i]));
        const int gx = pen + g.left, gy = baseline - g.top;
        // The loops start and stop at the image's edges, so text partly outside is cut: a glyph
        // beginning at gy = -3 starts with its row 3.
        for (int row = std::max(0, -gy); row < g.rows && gy + row < height; ++row) {
            std::uint32_t* line = pixels + std::ptrdiff_t(gy + row) * pitch;
            for (int col = std::max(0, -gx); col < g.width && gx + col < width; ++col) {
                const unsigned cover = g.coverage[std::size_t(row) * std::size_t(g.width) + std::size_t(col)];
                if (!cover) continue;
                std::uint32_t& px = line[gx + col];
                // The pixel keeps its own alpha, and the alpha of colour is not used.
                std::uint32_t out = px & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = int((px >> shift) & 0xFF), s = int((colour >> shift) & 0xFF);
                    // Moves each channel towards the text colour by the coverage: from 100 to 200
                    // at 128 gives 100 + 12800 / 255 = 150, and 255 gives the colour exactly. The
                    // values are signed because s - d can be negative.
                    out |= std::uint32_t(d + (s - d) * int(cover) / 255) << shift;
                }
                px = out;
            }
        }
        pen += g.advance;
    }
}

}  // namespace Platform
