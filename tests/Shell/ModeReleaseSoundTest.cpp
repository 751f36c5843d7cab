// The mode releases stop every sound but keep the sound slots: the menus and the next mode play
// on them straight away, and only the process release frees them.
#include <vector>

#include "ControlTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "HeardSounds.h"
#include "Shell/Config.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"

namespace {

using controltest::ControlFixture;

TEST_F(ControlFixture, ModeReleasesStopTheSoundsAndLeaveThemPlayable) {
    heardtest::SoundRig sounds;
    ASSERT_TRUE(sounds.Start({12, 13}));
    const vector3<float> eye{0.0f, 10.0f, -10.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f);
    PushSceneManager(new CSceneManager(1.0f, 2.0f, 3.0f, 4.0f, 5.0f));
    GetCurrentSceneManager()->SetCamera(&camera);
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
    GetCurrentSceneManager()->SetCamera(nullptr);
    PopSceneManager();
}

}  // namespace
