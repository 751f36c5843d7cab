// The shipped effect definitions: ids 8..42 read, use the shipped particle pictures, and together
// use every section and random ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Engine/Effects/VisualFXManager.h"
#include "TestSupport.h"

namespace vfxshipped {

#ifdef ZRHAB_SOURCE_DIR
std::string ShippedDefinition(int id) {
    char name[64];
    std::snprintf(name, sizeof name, "/data/Tables/VisualFX/VisualFX%04d.xml", id);
    return testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + name);
}

TEST(VisualFXShipped, EveryStartedIdHasARecognisableDefinition) {
    const std::set<std::string> pictures = {"fina.tga",    "agua2.tga",   "nube1.tga",  "humo2.tga", "Piedra1.tga",
                                            "Piedra2.tga", "Piedra3.tga", "Piedra4.tga", "glow04.tga", "wave00.tga",
                                            "Humo_04.tga"};
    CVisualFXManager reader;
    bool randomSphere = false, randomInt = false, randomColour = false, randomVector = false, ring = false,
         normal = false, endless = false;
    std::set<std::string> used;
    for (int id = 8; id <= 42; ++id) {
        const std::string text = ShippedDefinition(id);
        ASSERT_FALSE(text.empty()) << id;
        auto d = reader.ParseDefinition(text.data(), text.size(), "shipped");
        ASSERT_TRUE(d) << id;
        ASSERT_GT(d->NUMPARTICLESYSTEMS, 0) << id;
        EXPECT_EQ(d->NUMPARTICLESYSTEMS, static_cast<int>(d->systems.size())) << id;
        endless = endless || d->LIFETIME.value == -1;
        normal = normal || !d->ININORMAL.IsZero();
        randomVector = randomVector || d->INIVEL.random;
        for (const auto& s : d->systems) {
            EXPECT_EQ(pictures.count(s->particle.TEXTURENAME), 1u) << id << " " << s->particle.TEXTURENAME;
            used.insert(s->particle.TEXTURENAME);
            EXPECT_GT(s->NPARTICLES.value, 0) << id;
            EXPECT_GT(s->particle.LIFETIME.value, 0) << id;
            EXPECT_GT(s->particle.INITSCALE.value, 0.0f) << id;
            randomSphere = randomSphere || s->POS.random;
            randomInt = randomInt || s->NPARTICLES.random || s->particle.LIFETIME.random;
            randomColour = randomColour || s->particle.INITCOLOR.random;
            ring = ring || (s->FLAGS & 2);
        }
    }
    EXPECT_TRUE(randomSphere && randomInt && randomColour && randomVector);
    EXPECT_TRUE(ring && normal && endless);
    EXPECT_GE(used.size(), 8u);
    // The droplet splashes: spray with rings on water, spray with dust on the ground.
    auto water = reader.ParseDefinition(ShippedDefinition(38).data(), ShippedDefinition(38).size(), "38");
    auto ground = reader.ParseDefinition(ShippedDefinition(39).data(), ShippedDefinition(39).size(), "39");
    ASSERT_TRUE(water && ground);
    EXPECT_EQ(water->systems[1]->particle.TEXTURENAME, "wave00.tga");
    EXPECT_EQ(ground->systems[1]->particle.TEXTURENAME, "nube1.tga");
}

// The definitions the campaign's battle presentation starts, with the duration and scale it gives
// each: every one reads, draws with shipped pictures, and each of its systems emits more than one
// particle (an instance started with a scale of its own emits for the given duration, or for the
// definition's own when given 0 or -5: a definition of no duration would show a lone particle).
// The falling V-weapons' smoke, started every frame for 1 ms, is the one trail of single puffs.
TEST(VisualFXShipped, ThePresentationsDefinitionsEmitAtTheirScales) {
    const std::set<std::string> pictures = {"fina.tga",    "agua2.tga",   "nube1.tga",  "humo2.tga", "Piedra1.tga",
                                            "Piedra2.tga", "Piedra3.tga", "Piedra4.tga", "glow04.tga", "wave00.tga",
                                            "Humo_04.tga"};
    struct Use {
        int id;
        int duration;
    } uses[] = {{0, -5}, {7, -5}, {14, 50}, {18, -5}, {27, -5}, {100, 5}, {100, 50},
                {101, 5}, {101, 50}, {101, 0}, {101, -5}, {103, -5}};
    CVisualFXManager reader;
    for (const Use& use : uses) {
        SCOPED_TRACE(testing::Message() << use.id << " for " << use.duration << " ms");
        const std::string text = ShippedDefinition(use.id);
        ASSERT_FALSE(text.empty());
        auto d = reader.ParseDefinition(text.data(), text.size(), "shipped");
        ASSERT_TRUE(d);
        ASSERT_GT(d->NUMPARTICLESYSTEMS, 0);
        const int emitting = use.duration == 0 || use.duration == -5 ? d->LIFETIME.value : use.duration;
        for (const auto& s : d->systems) {
            EXPECT_EQ(pictures.count(s->particle.TEXTURENAME), 1u) << s->particle.TEXTURENAME;
            EXPECT_GT(s->particle.LIFETIME.value, 0);
            EXPECT_GE(s->NPARTICLES.value * emitting / 1000 + 1, 2) << s->name;
        }
    }
    // A splash lies on the sea it is given: its rings take the plane of the effect's normal.
    const std::string splash = ShippedDefinition(101);
    auto d = reader.ParseDefinition(splash.data(), splash.size(), "101");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->ININORMAL.IsZero());
    bool ring = false;
    for (const auto& s : d->systems) ring = ring || ((s->FLAGS & 2) && (s->particle.FLAGS & 2));
    EXPECT_TRUE(ring);
}
#endif

}  // namespace vfxshipped
