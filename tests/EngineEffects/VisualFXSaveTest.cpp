// The data-driven effects' authoring side: a loaded definition saved back byte for byte, every
// definition saved at once, a failed save that leaves the file as it was, a reload that picks up
// an edited file, and the log dump of a particle system's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "Engine/Effects/VisualFXDefinition.h"
#include "Engine/Effects/VisualFXManager.h"

namespace vfxsave {

namespace fs = std::filesystem;

// Every section and the kinds of value a definition holds; written once by the manager, so the
// bytes are exactly what a save writes.
const char* const kSource = R"(<?xml version="1.0"?>
<VisualFXVar>
  <Constant Name="NAME" Value="Burst &amp; smoke"/>
  <Constant Name="SCALE" Value="2.5" Ale="1" Min="1.5" Max="3"/>
  <Constant Name="NUMPARTICLESYSTEMS" Value="2"/>
  <ParticleSystemParams>
    <Constant Name="NAME" Value="flash"/>
    <Constant Name="LIFETIME" Value="120"/>
    <Constant Name="POS" Value1="0" Value2="1" Value3="0" Rad="0.5"/>
    <Constant Name="VELSPREAD" Value="0.5" Ale="1" Min="0.2"/>
    <Constant Name="PLANE" Value1="0" Value2="1" Value3="0" Value4="0"/>
    <Constant Name="INITCOLOR" Value="4294960800"/>
    <Constant Name="NPARTICLES" Value="12"/>
    <ParticleParams>
      <Constant Name="LIFETIME" Value="400"/>
      <Constant Name="INITSCALE" Value="2"/>
      <Constant Name="TRANSPARENCYTYPE" Value="3"/>
    </ParticleParams>
  </ParticleSystemParams>
  <ParticleSystemParams>
    <Constant Name="NAME" Value="smoke"/>
    <Constant Name="LIFETIME" Value="900"/>
    <Constant Name="NPARTICLES" Value="6"/>
    <ParticleParams>
      <Constant Name="LIFETIME" Value="1500"/>
      <Constant Name="TRANSPARENCYTYPE" Value="1"/>
    </ParticleParams>
  </ParticleSystemParams>
</VisualFXVar>
)";

// Sets up a folder with two loose definition files, ids 3 and 7, holding identical bytes. Those
// bytes are kept in saved and are what a later save has to reproduce. The manager under test stays
// empty until a test calls LoadFolder, which lets a test change the folder first.
class VisualFXSaveTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        WriteDat("tex_misc.dat", {});
        // The definitions are loose files, as an author edits them (FIRST_LOAD_SINGLE_FILE).
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // The manager's own writing of the source: what every later save must reproduce.
        CVisualFXManager writer;
        // The source text goes through the reader and the writer once before it serves as a
        // reference. The writer has its own layout and writes some fields the source leaves out,
        // so comparing with kSource itself would not do.
        auto parsed = writer.ParseDefinition(kSource, std::string(kSource).size(), "source.xml");
        ASSERT_TRUE(parsed);
        fs::create_directories(Path("Tables/VisualFX"));
        ASSERT_TRUE(writer.WriteDefinition(*parsed, "Tables\\VisualFX\\VisualFX0003.xml"));
        saved = Read("Tables/VisualFX/VisualFX0003.xml");
        ASSERT_FALSE(saved.empty());
        Write("Tables/VisualFX/VisualFX0007.xml", saved);
    }
    void TearDown() override {
        m.Reset();
        DataFileFixture::TearDown();
    }
    void LoadFolder() {
        // The files were created after the fixture's base set-up, so earlier path look-ups are
        // forgotten before the folder is read.
        ClearLoosePathCache();
        // The folders are given only here. SaveEffect, SaveAllEffects and Reload take none and go
        // back to the ones from this call.
        m.Load("Tables\\VisualFX\\", "RTS\\Textures\\Misc\\Particles\\");
    }
    std::string Read(const std::string& relative) const { return testsupport::ReadFile(Path(relative)); }
    // Lists temporary files still in the folder. A save that went through must leave none, since
    // the temporary name is only a step on the way to the real one.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path("Tables/VisualFX")))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
        return names;
    }

    CVisualFXManager m;
    std::string saved;
};

TEST_F(VisualFXSaveTest, ASavedDefinitionIsTheFileItWasLoadedFromByteForByte) {
    LoadFolder();
    ASSERT_EQ(m.GetDefinitionCount(), 2) << LogText();
    ASSERT_TRUE(m.GetDefinition(3));
    EXPECT_EQ(m.GetDefinition(3)->name, "Burst & smoke");
    // With the file gone, equal bytes afterwards can only come from the save and not from the old
    // file left in place.
    fs::remove(Path("Tables/VisualFX/VisualFX0003.xml"));
    ASSERT_TRUE(m.SaveEffect(3)) << LogText();
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0003.xml"), saved);
    EXPECT_TRUE(Leftovers().empty());
    // Ids without a definition, or outside the table, are not saved.
    for (std::int32_t id : {4, -1, 200, 1000}) {
        // Id 4 is inside the table but has no definition, while -1, 200 and 1000 lie outside it.
        // All are refused, and no file for id 4 may appear.
        EXPECT_FALSE(m.SaveEffect(id)) << id;
        EXPECT_FALSE(fs::exists(Path("Tables/VisualFX/VisualFX0004.xml")));
    }
}

TEST_F(VisualFXSaveTest, SaveAllWritesEveryDefinitionAndReportsAFailedWriteWithoutTouchingTheOldFile) {
    LoadFolder();
    fs::remove(Path("Tables/VisualFX/VisualFX0003.xml"));
    fs::remove(Path("Tables/VisualFX/VisualFX0007.xml"));
    ASSERT_TRUE(m.SaveAllEffects()) << LogText();
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0003.xml"), saved);
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0007.xml"), saved);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Path("Tables/VisualFX"))) files.push_back(entry.path().filename().string());
    // Exactly the two definitions: no file for an empty id and no temporary file left over.
    EXPECT_EQ(files.size(), 2u);

    // A save goes to a temporary name first: when that cannot be written, the old file stays.
    Write("Tables/VisualFX/VisualFX0007.xml", "old bytes");
    // A directory that already has the temporary name keeps a file of that name from being opened,
    // which makes the save of 7 fail without touching permissions.
    fs::create_directories(Path("Tables/VisualFX/VisualFX0007.xml.tmp"));
    // Removed so that its presence after the call proves that 3 was written in the same run in
    // which 7 failed.
    fs::remove(Path("Tables/VisualFX/VisualFX0003.xml"));
    // One failed write makes the whole call return false, so the result does not tell which
    // definitions were saved; the log has to be read for that.
    EXPECT_FALSE(m.SaveAllEffects());
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0007.xml"), "old bytes");
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0003.xml"), saved) << "the others are still saved";
    EXPECT_NE(LogText().find("could not write"), std::string::npos);
}

TEST_F(VisualFXSaveTest, ReloadPicksUpAnEditedFileAndKeepsTheFolders) {
    LoadFolder();
    ASSERT_EQ(m.GetSystemCount(7), 2);
    std::string edited = saved;
    const std::string from = "Value=\"2\"";  // NUMPARTICLESYSTEMS
    // The search includes the constant's name because Value="2" also occurs elsewhere, for example
    // in INITSCALE. The replacement then looks for the value from this position on.
    const std::size_t at = edited.find("<Constant Name=\"NUMPARTICLESYSTEMS\" " + from);
    ASSERT_NE(at, std::string::npos) << saved;
    edited.replace(edited.find(from, at), from.size(), "Value=\"1\"");
    Write("Tables/VisualFX/VisualFX0007.xml", edited);
    // Together with the edit of 7 and the removal of 3, this new file makes one Reload deal with a
    // changed, an added and a missing definition.
    Write("Tables/VisualFX/VisualFX0011.xml", saved);
    fs::remove(Path("Tables/VisualFX/VisualFX0003.xml"));
    ClearLoosePathCache();
    m.Reload();
    // The edited file still contains both ParticleSystemParams sections, so a count lower than the
    // number of sections wins.
    EXPECT_EQ(m.GetSystemCount(7), 1);
    EXPECT_FALSE(m.GetDefinition(3)) << "a file gone is a gap";
    ASSERT_TRUE(m.GetDefinition(11));
    // After the reload all 2500 slots are free.
    EXPECT_EQ(m.GetFreeSlots().size(), 2500u);
    // The reloaded definitions save into the same folder.
    ASSERT_TRUE(m.SaveEffect(11));
    EXPECT_EQ(Read("Tables/VisualFX/VisualFX0011.xml"), saved);
}

TEST_F(VisualFXSaveTest, TheDumpLogsOneLinePerFieldSystemFirst) {
    TParticleSystemParams s;
    TParticleParams p;
    s.Lifetime = 77;
    s.VelNormal = {1.0f, 2.0f, 3.0f};
    s.InitColor = 0xFFFFFFFFu;
    s.FactorPercentChangeScale = 0.5f;
    p.Lifetime = 1500;
    p.TransparencyType = 3;
    // The log is closed, its file deleted and a new one opened, so that it holds the dump and not
    // the lines of the set-up, which would upset the counts below.
    C_Log::GetInstancePtr()->Close();
    fs::remove(Path("capture.txt"));
    C_Log::GetInstancePtr()->Open(LOG_LEVEL_NORMAL);
    DumpParticleSystemData(p, s);
    // Closed before it is read, so the dump is complete in the file.
    C_Log::GetInstancePtr()->Close();
    std::vector<std::string> lines;
    std::istringstream in(LogText());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    // Returns the index of the first matching line from a given start, or lines.size() when there
    // is none. Comparing the result with an upper limit therefore checks both that the line exists
    // and that it stands in the right record.
    const auto find = [&](const std::string& text, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    };
    const std::size_t system = find("PARTICLE SYSTEM");
    ASSERT_LT(system, lines.size()) << LogText();
    std::size_t particle = system + 1;
    // The heading of the system record also contains the word PARTICLE, so the line's last eight
    // characters are compared and not any part of it. This also allows for text in front of the
    // heading, and a line shorter than eight characters is compared whole.
    while (particle < lines.size() && lines[particle].substr(lines[particle].size() >= 8 ? lines[particle].size() - 8 : 0) != "PARTICLE")
        ++particle;
    ASSERT_LT(particle, lines.size()) << LogText();
    // Both headings are left out of the count. A field added to the record and its dump changes
    // this number, and likewise the one for the particle record.
    EXPECT_EQ(particle - system - 1, 43u) << "the system record's lines";
    // Both records have a Lifetime, so the search is held between the two headings; 77 belongs to
    // the system and 1500 to the particle.
    EXPECT_LT(find("Lifetime                  =77", system), particle);
    EXPECT_LT(find("VelNormal                 =(1.000000,2.000000,3.000000)", system), particle);
    // 0xFFFFFFFF read as a signed 32-bit number is -1.
    EXPECT_LT(find("InitColor                 =-1", system), particle) << "colours as signed numbers";
    EXPECT_LT(find("FactorPercentChangeScale  =0.500000", system), particle);
    EXPECT_LT(find("Lifetime                  =1500", particle), lines.size());
    EXPECT_LT(find("TransparencyType          =3", particle), lines.size());
    EXPECT_EQ(lines.size() - particle - 1, 28u) << "the particle record's lines";
}

}  // namespace vfxsave
