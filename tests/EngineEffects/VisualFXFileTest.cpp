// The definition files of the data-driven effects: what the reader takes from each element and
// that a written file reads back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Effects/VisualFXManager.h"
#include "TestSupport.h"

namespace vfxfile {

// Feeds small XML texts to the definition reader and checks the structure that comes out, then
// writes definitions and reads them back. Parse puts the XML declaration in front of a body and
// returns a definition the caller owns, which outlives the temporary manager that read it; the
// result is null when no VisualFXVar element was opened. The last test needs no input text: it
// builds effects and systems directly in a manager's table.
std::unique_ptr<TVisualFXVar> Parse(const std::string& body) {
    const std::string text = "<?xml version=\"1.0\"?>\n" + body;
    CVisualFXManager reader;
    return reader.ParseDefinition(text.data(), text.size(), "test.xml");
}

// Irregular input on purpose: constants without a Value, ranges with one bound left out, a keyword
// in the wrong case, and INITSCALE placed after its ParticleParams section has closed.
const char* const kTwoSystems = R"(<VisualFXVar>
  <Constant Name="NAME" Value="Two &amp; &quot;more&quot; &lt;x&gt;"/>
  <Constant Name="SCALE" Value="2.5"/>
  <Constant Name="RENDERTYPE"/>
  <Constant Name="NUMPARTICLESYSTEMS" Value="2"/>
  <ParticleSystemParams>
    <Constant Name="NAME" Value="first"/>
    <Constant Name="VELSPREAD" Value="0.5" Ale="1" Min="0.2"/>
    <Constant Name="FACTORINITSCALE" Ale="0"/>
    <Constant Name="PLANE" Value1="1" Ale="1" Max2="3"/>
    <Constant Name="Lifetime" Value="77"/>
    <ParticleParams>
      <Constant Name="TRANSPARENCYTYPE" Value="7"/>
    </ParticleParams>
    <Constant Name="INITSCALE" Value="4"/>
  </ParticleSystemParams>
  <ParticleSystemParams>
    <Constant Name="NAME" Value="second"/>
    <Constant Name="INITCOLOR" Value="4278190335" Ale="1" Min="16" Max="4294967295"/>
    <ParticleParams>
      <Constant Name="TRANSPARENCYTYPE" Value="5"/>
    </ParticleParams>
  </ParticleSystemParams>
</VisualFXVar>
)";

TEST(VisualFXFile, ReadsEachKeywordIntoItsSection) {
    auto d = Parse(kTwoSystems);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "Two & \"more\" <x>");
    EXPECT_EQ(d->SCALE.value, 2.5f);
    EXPECT_FALSE(d->SCALE.random);
    // The constant is present but has no Value, and the reader then gives 2 and not 0.
    EXPECT_EQ(d->RENDERTYPE, 2);
    ASSERT_EQ(d->NUMPARTICLESYSTEMS, 2);
    ASSERT_EQ(d->systems.size(), 2u);
    const TVisualFXSystem& a = *d->systems[0];
    EXPECT_EQ(a.name, "first");
    EXPECT_EQ(a.VELSPREAD.value, 0.5f);
    EXPECT_TRUE(a.VELSPREAD.random);
    EXPECT_EQ(a.VELSPREAD.minimum, 0.2f);
    // Max is left out, so the upper bound falls back to the Value, 0.5.
    EXPECT_EQ(a.VELSPREAD.maximum, 0.5f);
    // Present without a Value, this one becomes 1, while the absent FACTORINTERSCALE stays at 0.
    EXPECT_EQ(a.FACTORINITSCALE.value, 1.0f);
    EXPECT_EQ(a.FACTORINTERSCALE.value, 0.0f);  // absent: the constructor's zero
    EXPECT_EQ(a.PLANE.value.a, 1.0f);
    EXPECT_EQ(a.PLANE.minimum.a, 0.0f);
    // Bounds left out of a plane are 0 and do not fall back to the Value as for a float: Value1 is
    // 1, yet both bounds of a are 0.
    EXPECT_EQ(a.PLANE.maximum.a, 0.0f);
    EXPECT_EQ(a.PLANE.maximum.b, 3.0f);
    EXPECT_EQ(a.LIFETIME.value, 0);  // keywords are case-sensitive
    // The 7 in the file is not taken over and the field reads 0, while the second system's 5 is
    // kept.
    EXPECT_EQ(a.particle.TRANSPARENCYTYPE, 0);
    // After </ParticleParams> the particle section is still the one opened last.
    EXPECT_EQ(a.particle.INITSCALE.value, 4.0f);
    const TVisualFXSystem& b = *d->systems[1];
    EXPECT_EQ(b.name, "second");
    EXPECT_EQ(b.particle.TRANSPARENCYTYPE, 5);
    // 4278190335 is 0xFF0000FF. It lies above the largest signed 32-bit number, so colours have to
    // be read as unsigned.
    EXPECT_EQ(b.INITCOLOR.value, 0xFF0000FFu);
    EXPECT_EQ(b.INITCOLOR.maximum, 0xFFFFFFFFu);
}

TEST(VisualFXFile, BadStructureIsIgnoredNotTrusted) {
    // Before the header: nothing to fill.
    EXPECT_FALSE(Parse("<Root><ParticleSystemParams><Constant Name=\"NAME\" Value=\"x\"/></ParticleSystemParams></Root>"));
    // A Constant before the header is ignored; a second header replaces (and frees) the first.
    auto d = Parse(R"(<Root><Constant Name="SCALE" Value="3"/>
        <VisualFXVar><Constant Name="NAME" Value="one"/><Constant Name="NUMPARTICLESYSTEMS" Value="1"/>
        <ParticleSystemParams/></VisualFXVar>
        <VisualFXVar><Constant Name="NAME" Value="two"/></VisualFXVar></Root>)");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "two");
    // The 3 stood before any header and the replaced header's system went with it, so the second
    // header starts from zero.
    EXPECT_EQ(d->SCALE.value, 0.0f);
    EXPECT_TRUE(d->systems.empty());
    // More systems claimed than present: clamped to the sections read.
    auto e = Parse(R"(<VisualFXVar><Constant Name="NUMPARTICLESYSTEMS" Value="9"/><ParticleSystemParams/></VisualFXVar>)");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->NUMPARTICLESYSTEMS, 1);
    auto f = Parse(R"(<VisualFXVar><Constant Name="NUMPARTICLESYSTEMS" Value="-4"/></VisualFXVar>)");
    ASSERT_TRUE(f);
    // A negative count becomes 0, so code that loops up to the count has a usable limit.
    EXPECT_EQ(f->NUMPARTICLESYSTEMS, 0);
    // Malformed XML: whatever was read before the error, never a crash.
    Parse("<VisualFXVar><Constant Name=\"SCALE\" Value=\"1\"><oops");
}

TEST(VisualFXFile, ReadWriteReadIsTheIdentityAndZerosAreNotWritten) {
    // Has to exist before the first write: the relative names given to WriteDefinition end up in
    // this directory.
    testsupport::ScopedTempDir dir;
    auto d = Parse(kTwoSystems);
    ASSERT_TRUE(d);
    CVisualFXManager writer;
    ASSERT_TRUE(writer.WriteDefinition(*d, "first.xml"));
    const std::string first = testsupport::ReadFile(dir.Path() / "first.xml");
    EXPECT_EQ(first.find("INTERSCALE"), std::string::npos);   // zero, not random: not written
    EXPECT_NE(first.find("COLORFLAGS"), std::string::npos);   // plain fields always are
    EXPECT_NE(first.find("Name=\"INITCOLOR\" Value=\"4278190335\" Ale=\"1\" Min=\"16\" Max=\"4294967295\""),
              std::string::npos);
    EXPECT_LT(first.find("\"first\""), first.find("\"second\""));
    auto again = writer.ParseDefinition(first.data(), first.size(), "first.xml");
    ASSERT_TRUE(again);
    ASSERT_TRUE(writer.WriteDefinition(*again, "second.xml"));
    // The two written files are compared with each other and not with the source text, because
    // writing normalises: zero components are left out and defaults become explicit.
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "second.xml"), first);
    const TVisualFXSystem& a = *again->systems[0];
    EXPECT_TRUE(a.VELSPREAD == d->systems[0]->VELSPREAD);
    EXPECT_TRUE(a.PLANE == d->systems[0]->PLANE);
    EXPECT_TRUE(again->systems[1]->INITCOLOR == d->systems[1]->INITCOLOR);
}

TEST(VisualFXFile, AuthoringOperations) {
    CVisualFXManager m;
    EXPECT_EQ(m.NewParticleSystem(-1), -1);
    // An id of -1 asks for a free place, here 0. Naming place 0 again is refused with -1, because
    // it is taken.
    EXPECT_EQ(m.NewEffect(-1), 0);
    EXPECT_EQ(m.NewEffect(0), -1);
    EXPECT_EQ(m.GetDefinition(0)->name, "NewEffect");
    // The return value is the effect's id and not the new system's index, so three successful
    // calls all return 0 while the count grows to 3.
    EXPECT_EQ(m.NewParticleSystem(0), 0);
    EXPECT_EQ(m.NewParticleSystem(0), 0);
    EXPECT_EQ(m.NewParticleSystem(0), 0);
    ASSERT_EQ(m.GetSystemCount(0), 3);
    // The number in the name is the system's index, so the third system ends in 2.
    EXPECT_EQ(m.GetDefinition(0)->systems[2]->name, "Particle System2");
    EXPECT_EQ(m.GetDefinition(0)->systems[2]->FACTORINITSCALE.value, 1.0f);
    EXPECT_EQ(m.GetDefinition(0)->systems[2]->FLAGS, 8);
    auto one = m.ExtractParticleSystem(0, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->NUMPARTICLESYSTEMS, 1);
    EXPECT_EQ(one->systems[0]->name, "Particle System1");
    // With three systems the valid indices are 0 to 2, so 3 is the first one refused. An effect id
    // outside the table also gives null.
    EXPECT_FALSE(m.ExtractParticleSystem(0, 3));
    EXPECT_FALSE(m.ExtractParticleSystem(200, 0));
    EXPECT_EQ(m.FindFreeDefinition(), 1);
    EXPECT_FALSE(m.SaveEffect(5));
    EXPECT_FALSE(m.SaveEffect(-1));
}

}  // namespace vfxfile
