/*
 * Turns tree models and wind settings into "key = value" text and back, and checks them against
 * their limits. ModelFields and WindFields build a table of fields pointing into one struct;
 * WriteFields prints that table, CheckFields tests it, and ApplyFields stores parsed lines through
 * it. Reading runs from SplitLines to the count keys, then sizes the lists, applies the remaining
 * keys and validates the result before the caller's object is replaced. Writing validates first,
 * then formats, and the file variants go through a temporary file. The count keys must be known
 * before the full table is built, because the list sizes decide which indexed keys exist.
 */
#include "Platform/SpeedTree/SptFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <unistd.h>

namespace spt {
namespace {

// Indexed by map layer, in the order of the map arrays in SptModel. The words become part of the
// file keys, such as "map.branch.diffuse", so changing one makes existing files fail with an
// unknown key.
constexpr const char* kLayerKeys[kNumMapLayers] = {"diffuse", "detail", "normal", "height",
                                                  "specular", "user1", "user2"};

// One key of a file: where its value lives and what it may be. Writer, reader and checks all
// walk the same table, so they cannot disagree about names, order or ranges.
struct Field {
  enum Kind { Float, Int, Bool, Name };
  // The full key as it stands in the file, index included, such as "branch.0.length".
  std::string key;
  Kind kind = Float;
  // The pointer that matches kind is set and the others stay null. It points into the struct the
  // table was built from and owns nothing, so a table must not outlive that struct or a resize of
  // its lists.
  float* floats = nullptr;   // Float: count values
  int* ints = nullptr;       // Int
  bool* flag = nullptr;      // Bool
  std::string* name = nullptr;
  // Number of consecutive floats starting at floats. With a count above 1 the members behind the
  // first one must follow it directly in the struct.
  int count = 1;
  // Both bounds are inclusive. Bool and Name fields leave them at 0 and are not tested against
  // them.
  double min = 0.0;
  double max = 0.0;
  // Keys added after the first files: written only when they differ from their default, so a
  // model that does not use them gives the text it always gave.
  bool optional = false;
  float optionalDefault = 0.0f;
};

// Marks a field as one the writer may leave out. AtDefault honours this for Float fields only, so
// an optional field of another kind would still be written.
Field Optional(Field f, float defaultValue) {
  f.optional = true;
  f.optionalDefault = defaultValue;
  return f;
}

// True when the writer can skip the key because a reader starting from a default struct ends up
// with the same bits anyway. The default given here must therefore equal the member's initializer
// in the struct.
bool AtDefault(const Field& f) {
  if (!f.optional || f.kind != Field::Float) return false;
  // Compares bits, not values: -0.0 equals 0.0 with ==, yet it must be written as "-0" to read
  // back to the same bits.
  for (int k = 0; k < f.count; ++k)
    if (std::memcmp(&f.floats[k], &f.optionalDefault, sizeof(float)) != 0) return false;
  return true;
}

Field F(std::string key, float* v, double min, double max, int count = 1) {
  Field f;
  f.key = std::move(key);
  f.kind = Field::Float;
  f.floats = v;
  f.count = count;
  f.min = min;
  f.max = max;
  return f;
}
// The int bounds are held as doubles, which represent them exactly, so Float and Int fields can
// share min and max.
Field I(std::string key, int* v, int min, int max) {
  Field f;
  f.key = std::move(key);
  f.kind = Field::Int;
  f.ints = v;
  f.min = min;
  f.max = max;
  return f;
}
Field B(std::string key, bool* v) {
  Field f;
  f.key = std::move(key);
  f.kind = Field::Bool;
  f.flag = v;
  return f;
}
Field N(std::string key, std::string* v) {
  Field f;
  f.key = std::move(key);
  f.kind = Field::Name;
  f.name = v;
  return f;
}

// Counts that size the lists; read before the rest.
struct ModelCounts {
  // These defaults stand when a file lacks the key, and they equal the list sizes of a default
  // SptModel: one level, one card, no images.
  int branchLevels = 1;
  int leafCards = 1;
  int billboardImages = 0;
};

// The order of the push_back calls is the order of keys in the file. Per-item keys come from the
// present sizes of m's lists, not from c, so a caller must size the lists before building the
// table it applies or writes.
std::vector<Field> ModelFields(SptModel& m, ModelCounts& c) {
  std::vector<Field> t;
  t.push_back(F("size", &m.size, 0.001, 10000.0));
  t.push_back(F("size_variance", &m.sizeVariance, 0.0, 10000.0));
  t.push_back(I("branch_levels", &c.branchLevels, 1, kMaxBranchLevels));
  for (size_t i = 0; i < m.branchLevels.size(); ++i) {
    BranchLevel& b = m.branchLevels[i];
    const std::string p = "branch." + std::to_string(i) + ".";
    // The trunk's range is 1..1, so another value is refused. Later levels may have 0 children,
    // which brings the branch product in ValidateSpt to 0 from that level on.
    t.push_back(I(p + "count", &b.count, i == 0 ? 1 : 0, i == 0 ? 1 : 64));
    // The upper bound differs by level because the trunk's length is absolute while other levels
    // hold a fraction of the parent's; radius below is split the same way.
    t.push_back(F(p + "length", &b.length, 0.001, i == 0 ? 10000.0 : 10.0));
    t.push_back(F(p + "length_variance", &b.lengthVariance, 0.0, 1.0));
    t.push_back(F(p + "radius", &b.radius, 0.0001, i == 0 ? 1000.0 : 10.0));
    t.push_back(F(p + "taper", &b.taper, 0.0, 1.0));
    t.push_back(F(p + "start", &b.start, 0.0, 1.0));
    t.push_back(F(p + "end", &b.end, 0.0, 1.0));
    t.push_back(F(p + "angle", &b.angle, 0.0, 180.0));
    t.push_back(F(p + "angle_variance", &b.angleVariance, 0.0, 90.0));
    t.push_back(F(p + "droop", &b.droop, -1.0, 1.0));
    t.push_back(I(p + "segments", &b.segments, 1, 32));
    t.push_back(F(p + "wind_weight", &b.windWeight, 0.0, 1.0));
    // For the trunk the range collapses to 0..0, so a file may name the key there but only with
    // the value 0.
    t.push_back(Optional(F(p + "length_falloff", &b.lengthFalloff, 0.0, i == 0 ? 0.0 : 1.0), 0.0f));
  }
  t.push_back(Optional(F("trunk.lean", &m.trunkLean, 0.0, 90.0), 0.0f));
  t.push_back(Optional(F("trunk.curve", &m.trunkCurve, -90.0, 90.0), 0.0f));
  t.push_back(Optional(F("trunk.lean_azimuth", &m.trunkLeanAzimuth, 0.0, 360.0), 0.0f));
  t.push_back(I("leaf_cards", &c.leafCards, 1, kMaxLeafCards));
  for (size_t i = 0; i < m.leafCards.size(); ++i) {
    LeafCard& l = m.leafCards[i];
    const std::string p = "leaf." + std::to_string(i) + ".";
    // Two values from one pointer: width and then height. This, the pivot and the angles below
    // rely on each pair being declared side by side in LeafCard, so a member put between them
    // would change what the file sets.
    t.push_back(F(p + "size", &l.width, 0.0001, 1000.0, 2));
    t.push_back(F(p + "pivot", &l.pivotX, 0.0, 1.0, 2));
    t.push_back(F(p + "angles", &l.angleX, -180.0, 180.0, 2));
    t.push_back(F(p + "texcoords", l.texCoords.data(), 0.0, 1.0, 8));
    t.push_back(I(p + "mesh", &l.mesh, 0, 1));
  }
  t.push_back(I("leaves_per_tip", &m.leavesPerTip, 0, 64));
  t.push_back(F("leaf_spread", &m.leafSpread, 0.0, 1000.0));
  t.push_back(F("leaf_size_variance", &m.leafSizeVariance, 0.0, 1.0));
  t.push_back(F("leaf_wind_weight", &m.leafWindWeight, 0.0, 1.0));
  t.push_back(F("leaf_angle_scalars", &m.leafAngleScalar1, 0.0, 10.0, 2));
  t.push_back(F("material.branch", m.branchMaterial.data(), 0.0, 1000.0, 13));
  t.push_back(F("material.frond", m.frondMaterial.data(), 0.0, 1000.0, 13));
  t.push_back(F("material.leaf", m.leafMaterial.data(), 0.0, 1000.0, 13));
  t.push_back(F("light.params", m.lightParams.data(), 0.0, 10.0, 8));
  t.push_back(F("light.leaf_adjustment", &m.leafLightingAdjustment, 0.0, 1.0));
  t.push_back(F("fade.branch", &m.branchFade, 0.0, 1.0));
  t.push_back(F("fade.frond", &m.frondFade, 0.0, 1.0));
  for (int l = 0; l < kNumMapLayers; ++l) t.push_back(N(std::string("map.branch.") + kLayerKeys[l], &m.branchMaps[l]));
  for (int l = 0; l < kNumMapLayers; ++l)
    t.push_back(N(std::string("map.composite.") + kLayerKeys[l], &m.compositeMaps[l]));
  for (int l = 0; l < kNumMapLayers; ++l)
    t.push_back(N(std::string("map.billboard.") + kLayerKeys[l], &m.billboardMaps[l]));
  t.push_back(N("map.self_shadow", &m.selfShadowMap));
  t.push_back(I("billboard_images", &c.billboardImages, 0, kMaxBillboardImages));
  // Four values per image, written in the declaration order s0, t0, s1, t1. With no images this
  // adds no keys.
  for (size_t i = 0; i < m.billboardImages.size(); ++i)
    t.push_back(F("billboard." + std::to_string(i), &m.billboardImages[i].s0, 0.0, 1.0, 4));
  t.push_back(B("horizontal_billboard", &m.horizontalBillboard));
  t.push_back(F("horizontal.image", &m.horizontalImage.s0, 0.0, 1.0, 4));
  t.push_back(F("horizontal.height", &m.horizontalHeight, 0.0, 1.0));
  return t;
}

// Like ModelCounts, these must agree with the defaults in WindDescription, since they stand when a
// file lacks the count keys.
struct WindCounts {
  int matrices = 4;
  int leafAngles = 8;
};

// Follows the same rules as ModelFields. The loop runs over the amplitudes but also indexes
// frequencies and phases, so the three lists must be equally long before this is called.
std::vector<Field> WindFields(WindDescription& w, WindCounts& c) {
  std::vector<Field> t;
  t.push_back(I("wind_matrices", &c.matrices, 1, kMaxWindMatrices));
  t.push_back(I("leaf_angles", &c.leafAngles, 1, kMaxLeafAngles));
  t.push_back(F("response_time", &w.responseTime, 0.0, 60.0));
  for (size_t i = 0; i < w.amplitudes.size(); ++i) {
    const std::string p = "matrix." + std::to_string(i) + ".";
    t.push_back(F(p + "amplitude", &w.amplitudes[i], 0.0, 90.0));
    t.push_back(F(p + "frequency", &w.frequencies[i], 0.0, 100.0));
    t.push_back(F(p + "phase", &w.phases[i], -100.0, 100.0));
  }
  t.push_back(F("rock.amplitude", &w.rockAmplitude, 0.0, 90.0));
  t.push_back(F("rock.frequency", &w.rockFrequency, 0.0, 100.0));
  t.push_back(F("rustle.amplitude", &w.rustleAmplitude, 0.0, 90.0));
  t.push_back(F("rustle.frequency", &w.rustleFrequency, 0.0, 100.0));
  return t;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The shortest text that reads back to the same float.
std::string FormatFloat(float v) {
  // Shortest round-trip form, so 0.1f becomes "0.1" and not a longer decimal tail. The form does
  // not depend on the locale, which keeps the decimal point a point.
  char buf[48];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// For the bounds in error texts only; %g keeps six significant digits, which would be too few for
// values that must read back exactly.
std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Refuses names that would not survive a round trip. A line break would split the line, and the
// reader trims spaces at the edges. The unsigned char matters: bytes from 0x80 up, as in UTF-8
// names, would be negative as signed char and fail the first test.
bool NameIsWritable(const std::string& s) {
  for (unsigned char ch : s)
    if (ch < 0x20 || ch == 0x7F) return false;
  return s.empty() || (s.front() != ' ' && s.back() != ' ');
}

// Checks every field's value against its range.
bool CheckFields(const std::vector<Field>& table, std::string* error) {
  for (const Field& f : table) {
    switch (f.kind) {
      case Field::Float:
        for (int k = 0; k < f.count; ++k) {
          const float v = f.floats[k];
          // Must come before the range test, since NaN compares false with both bounds and would
          // pass it.
          if (!std::isfinite(v)) {
            SetError(error, "'" + f.key + "' is not a finite number");
            return false;
          }
          if (v < f.min || v > f.max) {
            SetError(error, "'" + f.key + "' value " + FormatFloat(v) + " is out of range " + FormatNumber(f.min) +
                                ".." + FormatNumber(f.max));
            return false;
          }
        }
        break;
      case Field::Int:
        if (*f.ints < f.min || *f.ints > f.max) {
          SetError(error, "'" + f.key + "' value " + std::to_string(*f.ints) + " is out of range " +
                              FormatNumber(f.min) + ".." + FormatNumber(f.max));
          return false;
        }
        break;
      case Field::Bool:
        break;
      case Field::Name:
        if (!NameIsWritable(*f.name)) {
          SetError(error, "'" + f.key + "' holds a control character or edge spaces");
          return false;
        }
        break;
    }
  }
  return true;
}

// Does no checking itself; callers validate first, so each value printed here is one the reader
// accepts. A default model starts "spt 1", then "size = 10".
std::string WriteFields(const char* header, const std::vector<Field>& table) {
  std::string out = header;
  out += ' ';
  out += std::to_string(kFormatVersion);
  out += '\n';
  for (const Field& f : table) {
    if (AtDefault(f)) continue;
    out += f.key;
    out += " =";
    switch (f.kind) {
      case Field::Float:
        for (int k = 0; k < f.count; ++k) {
          out += ' ';
          out += FormatFloat(f.floats[k]);
        }
        break;
      case Field::Int:
        out += ' ';
        out += std::to_string(*f.ints);
        break;
      case Field::Bool:
        out += *f.flag ? " 1" : " 0";
        break;
      case Field::Name:
        // An empty name leaves "key =" with no trailing space; the reader trims that to an empty
        // value and gets the empty name back.
        if (!f.name->empty()) {
          out += ' ';
          out += *f.name;
        }
        break;
    }
    out += '\n';
  }
  // The end line lets the reader tell a complete file from one cut short, its line break included.
  out += "end\n";
  return out;
}

// The file's lines as key -> (value, line number), after the version line and up to "end".
struct Line {
  std::string value;
  int number = 0;
};

// Strips '\r' at the end too, so files with CRLF line breaks read the same as those with LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Only splits and checks the shape of the text; whether a key exists and its value fits is left to
// ApplyFields. Line numbers start at 1 and count blank and comment lines, so they match what an
// editor shows.
bool SplitLines(std::string_view text, const char* header, std::map<std::string, Line>& lines,
                std::string* error) {
  // A file cut short is reported as such, not as whatever its last partial line looks like.
  {
    // The early scan reports truncation only if the first line carries this format's name.
    // Otherwise the loop below gives the missing version line error, which says more about a file
    // of another kind.
    const std::string_view head = Trim(text.substr(0, text.find('\n')));
    const std::string prefix = std::string(header) + " ";
    bool hasEnd = false;
    for (size_t p = 0; p < text.size();) {
      size_t e = text.find('\n', p);
      if (e == std::string_view::npos) e = text.size();
      if (Trim(text.substr(p, e - p)) == "end") hasEnd = true;
      p = e + 1;
    }
    if (head.substr(0, prefix.size()) == prefix && !hasEnd) {
      SetError(error, "truncated: no 'end' line");
      return false;
    }
  }
  int number = 0;
  bool sawHeader = false;
  bool sawEnd = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    // Remembers whether the line had its own break. A final "end" without one passes the scan
    // above but is refused below, so a file that lost even its last byte is noticed.
    const bool complete = eol != std::string_view::npos;
    if (!complete) eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (raw.find('\0') != std::string_view::npos) {
      SetError(error, where + "holds a NUL byte");
      return false;
    }
    std::string_view s = Trim(raw);
    if (sawEnd) {
      if (!s.empty()) {
        SetError(error, where + "text after 'end'");
        return false;
      }
      continue;
    }
    if (!sawHeader) {
      const std::string want = std::string(header) + " " + std::to_string(kFormatVersion);
      const std::string prefix = std::string(header) + " ";
      // The name and the version are tested apart, so "spt 2" is reported as an unsupported
      // version, while "speedwind 1" given to the model reader is a missing version line.
      if (s.substr(0, prefix.size()) != prefix) {
        SetError(error, "missing version line '" + want + "'");
        return false;
      }
      if (s != want) {
        SetError(error, "unsupported version '" + std::string(s) + "' (this reader knows '" + want + "')");
        return false;
      }
      sawHeader = true;
      continue;
    }
    // A '#' starts a comment only at the head of a line and only after the version line; within a
    // value it is kept. Comments are not stored, so writing a file anew drops them.
    if (s.empty() || s.front() == '#') continue;
    if (s == "end") {
      if (!complete) {
        SetError(error, "truncated: 'end' without its line break");
        return false;
      }
      sawEnd = true;
      continue;
    }
    // Splits at the first '=', so a texture name may itself contain that sign.
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
      SetError(error, where + "not a 'key = value' line");
      return false;
    }
    const std::string key(Trim(s.substr(0, eq)));
    if (key.empty()) {
      SetError(error, where + "empty key");
      return false;
    }
    // Tested before the insert, because operator[] below would otherwise let the later line
    // silently replace the earlier one.
    if (lines.count(key)) {
      SetError(error, where + "key '" + key + "' given twice");
      return false;
    }
    lines[key] = Line{std::string(Trim(s.substr(eq + 1))), number};
  }
  if (!sawHeader) {
    SetError(error, "missing version line '" + std::string(header) + " " + std::to_string(kFormatVersion) + "'");
    return false;
  }
  if (!sawEnd) {
    SetError(error, "truncated: no 'end' line");
    return false;
  }
  return true;
}

// Floats are read as floats (no double rounding), so a written value reads back bit for bit.
template <class T>
bool ParseNumber(std::string_view tok, T& v) {
  // The whole token must be consumed, so "1.5x" fails. from_chars also accepts no leading '+'.
  auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  return ec == std::errc() && p == tok.data() + tok.size();
}

// Stores straight through the field's pointer, one value at a time. A field with several values
// may be partly overwritten when a later one fails, so callers pass a table over a temporary
// struct.
bool ParseField(const Field& f, const Line& line, std::string* error) {
  const std::string where = "line " + std::to_string(line.number) + ": '" + f.key + "' ";
  // A name takes the rest of the line as it is, inner spaces included. Its characters are checked
  // later by the Validate functions.
  if (f.kind == Field::Name) {
    *f.name = line.value;
    return true;
  }
  std::vector<std::string_view> toks;
  std::string_view v = line.value;
  // The value is already trimmed, and each step trims the rest, so runs of blanks give no empty
  // tokens. An empty value gives none at all and is refused by the count test below.
  while (!v.empty()) {
    const size_t sp = v.find_first_of(" \t");
    toks.push_back(v.substr(0, sp));
    if (sp == std::string_view::npos) break;
    v = Trim(v.substr(sp));
  }
  const int want = f.kind == Field::Float ? f.count : 1;
  if (static_cast<int>(toks.size()) != want) {
    SetError(error, where + "wants " + std::to_string(want) + " value" + (want == 1 ? "" : "s") + ", has " +
                        std::to_string(toks.size()));
    return false;
  }
  for (int k = 0; k < want; ++k) {
    double d = 0.0;
    float single = 0.0f;
    // Int and Bool go through double, so "3.0" or "1e1" is accepted for an Int field as 3 or 10,
    // while "2.5" is caught by the whole-number test.
    const bool parsed = f.kind == Field::Float ? ParseNumber(toks[k], single) : ParseNumber(toks[k], d);
    if (f.kind == Field::Float) d = single;
    if (!parsed) {
      SetError(error, where + "value '" + std::string(toks[k]) + "' is not a number");
      return false;
    }
    // from_chars accepts "inf" and "nan" as numbers, so they have to be refused here.
    if (!std::isfinite(d)) {
      SetError(error, where + "value '" + std::string(toks[k]) + "' is not a finite number");
      return false;
    }
    if (f.kind == Field::Bool) {
      if (d != 0.0 && d != 1.0) {
        SetError(error, where + "value '" + std::string(toks[k]) + "' is out of range 0..1");
        return false;
      }
      *f.flag = d == 1.0;
      continue;
    }
    if (f.kind == Field::Int && d != std::floor(d)) {
      SetError(error, where + "value '" + std::string(toks[k]) + "' is not a whole number");
      return false;
    }
    // For Int fields this also guards the cast below, as a double beyond the range of int must not
    // be converted.
    if (d < f.min || d > f.max) {
      SetError(error, where + "value " + std::string(toks[k]) + " is out of range " + FormatNumber(f.min) + ".." +
                          FormatNumber(f.max));
      return false;
    }
    if (f.kind == Field::Int)
      *f.ints = static_cast<int>(d);
    else
      f.floats[k] = single;
  }
  return true;
}

// Reads a count field ahead of the rest (it sizes the lists the other keys index).
bool ReadCount(const std::map<std::string, Line>& lines, const Field& f, std::string* error) {
  auto it = lines.find(f.key);
  // A missing key is no error; the count keeps its default.
  if (it == lines.end()) return true;
  return ParseField(f, it->second, error);
}

// Keys missing from the file leave the struct's defaults in place. Since the table holds only
// indices below the counts, "branch.2.count" in a file with "branch_levels = 2" is an unknown key.
bool ApplyFields(const std::vector<Field>& table, const std::map<std::string, Line>& lines, std::string* error) {
  std::map<std::string, const Field*> byKey;
  for (const Field& f : table) byKey[f.key] = &f;
  // Report the first offending line, in file order.
  std::vector<std::pair<int, std::string>> order;
  // lines is sorted by key, so the line numbers are needed to get back to the file's order.
  for (const auto& [key, line] : lines) order.emplace_back(line.number, key);
  std::sort(order.begin(), order.end());
  for (const auto& [number, key] : order) {
    auto it = byKey.find(key);
    if (it == byKey.end()) {
      SetError(error, "line " + std::to_string(number) + ": unknown key '" + key + "'");
      return false;
    }
    if (!ParseField(*it->second, lines.at(key), error)) return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  // The temporary file lies beside the target so that the rename stays within one file system. The
  // process id keeps two processes writing the same path from sharing it.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      SetError(error, "cannot create '" + temp + "'");
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes buffered bytes out while the result can still be tested; an error that shows up only
    // in the destructor would be lost. The block ends before the rename, so the stream is closed
    // by then.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      SetError(error, "cannot write '" + temp + "'");
      return false;
    }
  }
  std::error_code ec;
  // Until this succeeds, a file already at path keeps its old content; the failures above leave it
  // untouched.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    SetError(error, "cannot rename '" + temp + "' to '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace

bool ValidateSpt(const SptModel& model, std::string* error) {
  // List sizes are tested before the table is built, which also keeps the casts to int below in
  // range. The limits in these three messages are written out as text and must be changed along
  // with the constants.
  if (model.branchLevels.empty() || model.branchLevels.size() > static_cast<size_t>(kMaxBranchLevels)) {
    SetError(error, "'branch_levels' value " + std::to_string(model.branchLevels.size()) + " is out of range 1..4");
    return false;
  }
  if (model.leafCards.empty() || model.leafCards.size() > static_cast<size_t>(kMaxLeafCards)) {
    SetError(error, "'leaf_cards' value " + std::to_string(model.leafCards.size()) + " is out of range 1..8");
    return false;
  }
  if (model.billboardImages.size() > static_cast<size_t>(kMaxBillboardImages)) {
    SetError(error, "'billboard_images' value " + std::to_string(model.billboardImages.size()) +
                        " is out of range 0..32");
    return false;
  }
  // The table needs pointers to non-const members, so a copy is used although CheckFields changes
  // nothing.
  SptModel copy = model;
  ModelCounts counts{static_cast<int>(copy.branchLevels.size()), static_cast<int>(copy.leafCards.size()),
                     static_cast<int>(copy.billboardImages.size())};
  if (!CheckFields(ModelFields(copy, counts), error)) return false;
  // Bounds on the computed geometry, so that no file asks for more than a tree's worth.
  long long branches = 1;
  long long rings = 0;
  // branches is the number of branches on the current level. With counts 1, 10 and 3 it runs 1,
  // 10, 30; at 4 segments each the rings add up to 5 + 50 + 150 = 205.
  for (size_t i = 0; i < copy.branchLevels.size(); ++i) {
    const BranchLevel& b = copy.branchLevels[i];
    if (b.start > b.end) {
      SetError(error, "'branch." + std::to_string(i) + ".start' is beyond its end");
      return false;
    }
    branches *= b.count;
    // Tested on every level, so the product is at most 4096 before the next factor of up to 64 and
    // cannot overflow.
    if (branches > kMaxTotalBranches) {
      SetError(error, "the branch counts make more than " + std::to_string(kMaxTotalBranches) + " branches");
      return false;
    }
    rings += branches * (b.segments + 1);
  }
  if (rings > kMaxTotalRings) {
    SetError(error, "the branches make more than " + std::to_string(kMaxTotalRings) + " rings");
    return false;
  }
  // After the loop branches counts the last level's branches, one tip each. 4096 tips with 4
  // leaves give 16384 and just pass; 5 leaves per tip are refused.
  if (branches * copy.leavesPerTip > kMaxTotalLeaves) {
    SetError(error, "the branch tips make more than " + std::to_string(kMaxTotalLeaves) + " leaves");
    return false;
  }
  // Keeps size minus its variance from going below zero.
  if (copy.sizeVariance > copy.size) {
    SetError(error, "'size_variance' is larger than 'size'");
    return false;
  }
  return true;
}

bool WriteSpt(const SptModel& model, std::string& text, std::string* error) {
  // Cleared before validation, so a failed call leaves no text from an earlier one.
  text.clear();
  if (!ValidateSpt(model, error)) return false;
  SptModel copy = model;
  ModelCounts counts{static_cast<int>(copy.branchLevels.size()), static_cast<int>(copy.leafCards.size()),
                     static_cast<int>(copy.billboardImages.size())};
  text = WriteFields("spt", ModelFields(copy, counts));
  return true;
}

bool WriteSptFile(const std::string& path, const SptModel& model, std::string* error) {
  std::string text;
  if (!WriteSpt(model, text, error)) return false;
  return WriteFileAtomically(path, text, error);
}

// Builds everything in a local model and moves it out at the end, so on failure the caller's model
// is unchanged.
bool ReadSpt(std::string_view text, SptModel& model, std::string* error) {
  std::map<std::string, Line> lines;
  if (!SplitLines(text, "spt", lines, error)) return false;
  SptModel m;
  ModelCounts counts;
  {
    // The counts first: they size the lists.
    SptModel scratch;
    // This table serves only its three count fields, whose pointers lead to counts; scratch is
    // there because ModelFields needs a model. A bad count is therefore reported ahead of a bad
    // line standing earlier in the file.
    const std::vector<Field> head = ModelFields(scratch, counts);
    for (const Field& f : head)
      if (f.key == "branch_levels" || f.key == "leaf_cards" || f.key == "billboard_images")
        if (!ReadCount(lines, f, error)) return false;
  }
  // New entries take the struct defaults, so a file need not give every key of every level or
  // card. The table for ApplyFields must be built after these calls, as they may move the
  // elements.
  m.branchLevels.resize(static_cast<size_t>(counts.branchLevels));
  m.leafCards.resize(static_cast<size_t>(counts.leafCards));
  m.billboardImages.resize(static_cast<size_t>(counts.billboardImages));
  if (!ApplyFields(ModelFields(m, counts), lines, error)) return false;
  // Needed besides the per-field ranges already checked while parsing: it adds the name check,
  // start against end and the limits on total branches, rings and leaves.
  if (!ValidateSpt(m, error)) return false;
  model = std::move(m);
  return true;
}

bool ValidateSpeedWind(const WindDescription& wind, std::string* error) {
  if (wind.numWindMatrices < 1 || wind.numWindMatrices > kMaxWindMatrices) {
    SetError(error, "'wind_matrices' value " + std::to_string(wind.numWindMatrices) + " is out of range 1..16");
    return false;
  }
  const size_t n = static_cast<size_t>(wind.numWindMatrices);
  // Must precede WindFields, which indexes all three lists by the length of amplitudes. The leaf
  // angle count has no list and is checked through its table field.
  if (wind.amplitudes.size() != n || wind.frequencies.size() != n || wind.phases.size() != n) {
    SetError(error, "the per-matrix lists do not have 'wind_matrices' entries");
    return false;
  }
  WindDescription copy = wind;
  WindCounts counts{copy.numWindMatrices, copy.numLeafAngles};
  return CheckFields(WindFields(copy, counts), error);
}

bool WriteSpeedWind(const WindDescription& wind, std::string& text, std::string* error) {
  text.clear();
  if (!ValidateSpeedWind(wind, error)) return false;
  WindDescription copy = wind;
  WindCounts counts{copy.numWindMatrices, copy.numLeafAngles};
  text = WriteFields("speedwind", WindFields(copy, counts));
  return true;
}

bool WriteSpeedWindFile(const std::string& path, const WindDescription& wind, std::string* error) {
  std::string text;
  if (!WriteSpeedWind(wind, text, error)) return false;
  return WriteFileAtomically(path, text, error);
}

bool ReadSpeedWind(std::string_view text, WindDescription& wind, std::string* error) {
  std::map<std::string, Line> lines;
  if (!SplitLines(text, "speedwind", lines, error)) return false;
  WindDescription w;
  WindCounts counts;
  {
    WindDescription scratch;
    const std::vector<Field> head = WindFields(scratch, counts);
    for (const Field& f : head)
      if (f.key == "wind_matrices" || f.key == "leaf_angles")
        if (!ReadCount(lines, f, error)) return false;
  }
  // Matrices past the defaults' four start at the last default's values.
  const size_t n = static_cast<size_t>(counts.matrices);
  // With "wind_matrices = 6", matrices 4 and 5 start at amplitude 12, frequency 2.9 and phase 3.9;
  // with 2, only the first two defaults remain. ReadCount has already refused counts below 1.
  w.amplitudes.resize(n, w.amplitudes.back());
  w.frequencies.resize(n, w.frequencies.back());
  w.phases.resize(n, w.phases.back());
  w.numWindMatrices = counts.matrices;
  w.numLeafAngles = counts.leafAngles;
  if (!ApplyFields(WindFields(w, counts), lines, error)) return false;
  w.numWindMatrices = counts.matrices;
  w.numLeafAngles = counts.leafAngles;
  if (!ValidateSpeedWind(w, error)) return false;
  // As in ReadSpt, the caller's settings are replaced only once everything has passed.
  wind = std::move(w);
  return true;
}

}  // namespace spt
