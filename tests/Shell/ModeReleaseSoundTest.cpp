// The mode releases stop every sound but keep the sound slots: the menus and the next mode play
// on them straight away, and only the process release frees them.
#include <vector>

#include "ControlTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "HeardSounds.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"

namespace {

using controltest::ControlFixture;

TEST_F(ControlFixture, ModeReleasesStopTheSoundsAndLeaveThemPlayable) {
    heardtest::SoundRig sounds;
    ASSERT_TRUE(sounds.Start({12, 13}));
    const heardtest::ListenerScene scene;
    C_Config::GetInstancePtr()->SONIDO = true;
    C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
    for (void (*release)() : {&MANGlobalRelease, &RTSGlobalRelease}) {
        CSoundSystem::StopAll(kSoundCount);
        ASSERT_NE(PlaySound2D(12, 5, 0, 1.0f), -1);
        ASSERT_EQ(heardtest::SoundRig::Heard(), std::vector<int>{12});
        release();
        EXPECT_TRUE(heardtest::SoundRig::Heard().empty()) << "every sound stopped";
        EXPECT_NE(PlaySound2D(13, 5, 0, 1.0f), -1) << "the slots are still there";
        EXPECT_EQ(heardtest::SoundRig::Heard(), std::vector<int>{13});
    }
}

}  // namespace
