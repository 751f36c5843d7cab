/*
 * Turns slider positions into volume fractions and back, and passes them to the configuration, the
 * sound engine, the videos and the live music. Build fills the sliders through Populate; Update
 * offers the mouse to the windows and sliders ahead of the base class and enables Apply once an
 * element is active; ApplyChanges moves the slider values into the configuration and on to the
 * audio services. The enabled state of Apply doubles as the page's record of pending changes:
 * OnBack reads it to choose between asking and leaving.
 */
#include "Menus/Settings/SettingsAudio.h"

#include <cmath>

#include "Audio/MusicManager.h"
#include "Audio/SoundEffect.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsWindows.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// A missing slider counts as silence; position 50 gives 0.5.
float Fraction(const CMenuScroll* slider) { return slider ? float(slider->GetPosition()) * 0.01f : 0.0f; }

// Rounds because most fractions are not exact in binary: 0.29f times 100 is just under 29, and
// plain truncation would show 28.
int Percent(float volume) { return int(std::lround(double(volume) * 100.0)); }

}  // namespace

// Indexed by Picture, so the order must be that of the enum. The scroll, title and frame pictures
// are also handed out as ranges by Pictures, so each of these groups has to stay unbroken.
const char* const CMenuSettingsAudio::kPictureFiles[kPictureCount] = {
    "backButton.dds", "backButtonHovered.dds",
    "scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds", "scrollLeftArrowHovered.dds",
    "scrollRightArrow.dds", "scrollRightArrowHovered.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds",
    "ApplyButton.dds", "ApplyButtonHovered.dds",
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds", "VenSup.dds",
    "VenInf.dds", "VenCent.dds",
    "checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds", "checkboxDisabledHovered.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds",
    "buttonYes.dds", "buttonYesHovered.dds",
    "buttonNo.dds", "buttonNoHovered.dds",
};

CMenuSettingsAudio::CMenuSettingsAudio(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuSettingsAudio::~CMenuSettingsAudio() { DropTextures(); }

void CMenuSettingsAudio::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

// The element list owns the button, sliders and windows, so the pointers to them must not outlive
// it. Update depends on the clearing as well: a null m_applyButton tells it that the page was
// released during its own call.
void CMenuSettingsAudio::Release() {
    DropTextures();
    m_applyButton = nullptr;
    m_generalVolume = m_soundVolume = m_voicesVolume = m_musicVolume = nullptr;
    m_confirmWindow = m_failureWindow = nullptr;
    IScreen::Release();
}

// Covers first up to, but not including, first + count: Pictures(kPicTitleLeft, 3) is slots 12, 13
// and 14. The caller keeps the end within kPictureCount.
TextureList CMenuSettingsAudio::Pictures(Picture first, int count) const {
    return TextureList(m_textures + first, m_textures + first + count);
}

void CMenuSettingsAudio::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    m_rowHeight = kRowHeight * H * 1.2f;
    // The fallbacks for a view without size equal what the formulas give for a real one:
    // 0.067708336 * 1.2 = 0.08125 here, and (1 - 0.1953125) * 0.5 = 0.40234375 for m_layoutX.
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.08125f;
    m_layoutX = W > 0.0f ? (W - kRowWidth * W) * 0.5f / W : 0.40234375f;
    m_layoutY = H > 0.0f ? (H - (3.0f * m_rowHeight + kRowHeight * H)) * 0.51f / H : 0.3511562f;
}

bool CMenuSettingsAudio::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    // Apply's pictures first, then the table's order.
    m_textures[kPicApply] = LoadMenuTexture(kPictureFiles[kPicApply]);
    m_textures[kPicApplyHovered] = LoadMenuTexture(kPictureFiles[kPicApplyHovered]);
    for (int i = 0; i < kPictureCount; ++i)
        if (i != kPicApply && i != kPicApplyHovered) m_textures[i] = LoadMenuTexture(kPictureFiles[i]);
    InitLayout();

    const TextureList title = Pictures(kPicTitleLeft, 3);
    const TextureList scroll = Pictures(kPicScrollTrack, 8);
    const TextureList frame = Pictures(kPicFrameTopLeft, 9);
    // In the order of kRows, so that the loop stores each slider in its own field: row 2, text
    // 11632, goes to m_voicesVolume.
    CMenuScroll** sliders[4] = {&m_generalVolume, &m_soundVolume, &m_voicesVolume, &m_musicVolume};
    for (int i = 0; i < 4; ++i) {
        const Row& row = kRows[i];
        CMenuTitle* label = AddWindowTitle(title, row.textId, 0.0f, 0.0f, row.toolTipId);
        CMenuScroll* slider = AddScroll(scroll, kMaximum, 0.0f, 0.0f, nullptr, nullptr, row.toolTipId);
        AddElementBoxAtCursor(frame, label, slider, 0);
        *sliders[i] = slider;
    }
    // Has to follow the loop, since Populate skips a slider whose pointer is still null.
    Populate();

    AddBackButton(m_textures[kPicBack], m_textures[kPicBackHovered], kBackTextId, [this] { OnBack(); });
    m_applyButton = AddApplyButton(m_textures[kPicApply], m_textures[kPicApplyHovered], [this] { ApplyChanges(); });
    // A fresh page has no changes. If Apply stayed enabled, OnBack would ask its question at once.
    m_applyButton->ResetState();
    SetTitle(MenuText(kTitleTextId));

    m_confirmWindow = AddQuestionWindow(*this, m_textures[kPicWindow], m_textures[kPicWindowBackdrop],
                                        m_textures[kPicYes], m_textures[kPicYesHovered], m_textures[kPicNo],
                                        m_textures[kPicNoHovered], [this] { LeaveWithoutApplying(); },
                                        MenuText(kQuestionTextId));
    m_failureWindow = AddMessageWindow(*this, m_textures[kPicWindow], m_textures[kPicWindowBackdrop],
                                       m_textures[kPicYes], m_textures[kPicYesHovered], MenuText(kWriteFailedTextId));

    SetReleasePending();
    return true;
}

void CMenuSettingsAudio::Populate() {
    const C_Config& config = *C_Config::GetInstancePtr();
    if (m_generalVolume) m_generalVolume->SetPosition(Percent(config.VOLUMEN_GENERAL));
    if (m_soundVolume) m_soundVolume->SetPosition(Percent(config.VOLUMEN_SONIDO));
    if (m_voicesVolume) m_voicesVolume->SetPosition(Percent(config.VOLUMEN_LOCUCIONES));
    if (m_musicVolume) m_musicVolume->SetPosition(Percent(config.VOLUMEN_MUSICA));
}

// Changes the sound but stores nothing. General at 80 and music at 50 play at 0.4, the same
// product that ApplyChanges stores as effectiveMusicVolume, so applying makes no jump in the
// music.
void CMenuSettingsAudio::FollowMusicSliders() {
    CMusicManager::GetInstancePtr()->SetVolume(Fraction(m_generalVolume) * Fraction(m_musicVolume));
}

void CMenuSettingsAudio::Update() {
    // An open window takes the mouse before any slider.
    if (MouseToCheckedElement(m_failureWindow) || MouseToCheckedElement(m_confirmWindow)) return;
    // The || stops at the first slider that takes the mouse, so at most one is served per frame,
    // and the base update runs just when none of the four took it.
    if (MouseToListElement(m_generalVolume) || MouseToListElement(m_musicVolume)) {
        FollowMusicSliders();
    } else if (!MouseToListElement(m_soundVolume) && !MouseToListElement(m_voicesVolume)) {
        IScreen::Update();
    }
    // The update may have released the page (a click that left it).
    if (m_applyButton && HasActiveElement()) m_applyButton->Enable();
}

void CMenuSettingsAudio::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSettingsAudio::ApplyChanges() {
    C_Config& config = *C_Config::GetInstancePtr();
    const float general = Fraction(m_generalVolume);
    const float sound = Fraction(m_soundVolume);
    const float voices = Fraction(m_voicesVolume);
    const float music = Fraction(m_musicVolume);
    config.VOLUMEN_GENERAL = general;
    config.VOLUMEN_SONIDO = sound;
    // Each on/off flag follows its own slider and not the product with general: with general at 0
    // and sound at 50, SONIDO stays true while effectiveSoundVolume becomes 0.
    config.SONIDO = sound != 0.0f;
    config.VOLUMEN_LOCUCIONES = voices;
    config.LOCUCIONES = voices != 0.0f;
    config.VOLUMEN_MUSICA = music;
    config.MUSICA = music != 0.0f;
    const bool written = config.SaveAudio();
    config.effectiveSoundVolume = general * sound;
    config.effectiveVoiceVolume = general * voices;
    config.effectiveMusicVolume = general * music;

    if (written) {
        // Resetting the button would not last by itself: Update enables Apply again in any frame
        // in which HasActiveElement() is true.
        ClearFocus();
        if (m_applyButton) m_applyButton->ResetState();
    } else {
        // The changes stay pending (and Apply enabled) so that the player can try again.
        MenuLog("CMenuSettingsAudio::ApplyChanges", "The audio settings could not be written to %s",
                config.GetFileName().c_str());
        ShowWriteFailure();
    }

    // Heard at once either way: memory, the sound engine, the videos and the music agree.
    const T_AudioSettings volumes{config.VOLUMEN_GENERAL,      config.SONIDO,     config.effectiveSoundVolume,
                                  config.MUSICA,               config.effectiveMusicVolume, config.LOCUCIONES,
                                  config.effectiveVoiceVolume, config.VOLUMEN_SONIDO,       config.VOLUMEN_MUSICA,
                                  config.VOLUMEN_LOCUCIONES};
    // The values above are matched by position, so their order must follow the members of
    // T_AudioSettings.
    CSoundSystem::SetVolumes(volumes);
    Media().SetVideoVolume(general);
    CMusicManager::GetInstancePtr()->SetVolume(config.effectiveMusicVolume);
}

void CMenuSettingsAudio::ShowWriteFailure() {
    if (!m_failureWindow) return;
    // The window is opened on the next line, so this call has to take it out of the list without
    // deleting it.
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(MenuText(kWriteFailedTextId), -1);
}

// The order of the tests matters after a failed Apply: the first Escape closes the message, Apply
// is still enabled, so the second opens the question, and its Yes leaves the page.
void CMenuSettingsAudio::OnBack() {
    // Escape over the failure message dismisses it.
    if (m_failureWindow && m_failureWindow->IsOpen()) {
        m_failureWindow->ResetState();
        return;
    }
    if (m_applyButton && m_applyButton->IsEnabled() && m_confirmWindow) {
        RemoveElement(m_confirmWindow);
        m_confirmWindow->Open("", -1);
        return;
    }
    ChangeScreen(kHubName);
}

// The sliders change the live music without touching the configuration, so effectiveMusicVolume
// there still holds the last stored volume to return to. The other three volumes reach the audio
// services in ApplyChanges, so an unapplied change to them needs no undoing.
void CMenuSettingsAudio::LeaveWithoutApplying() {
    CMusicManager::GetInstancePtr()->SetVolume(C_Config::GetInstancePtr()->effectiveMusicVolume);
    ChangeScreen(kHubName);
}

}  // namespace GameMenu
