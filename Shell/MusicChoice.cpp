// Music choice of the application control and the three sound calls of the whole program.
#include "Audio/MusicManager.h"
#include "Audio/SoundEffect.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Turn.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Services/Log.h"

const char* const kMusicTracks[kMusicTrackCount] = {
    "Mgr_Batalla_Aerea.bik",  "Mgr_Cambio_de_Turno.bik", "Mgr_Derrota.bik",         "Mgr_Victoria.bik",
    "Mgr_Calma_tensa.bik",    "Mgr_Calma_total.bik",     "Mgr_Guerra_Igualada.bik", "Mgr_Guerra_Negativa.bik",
    "Mgr_Guerra_positiva.bik", "Rts_Capitales.bik",      "Rts_Desierto.bik",        "Rts_Humedo.bik",
    "Rts_Nevado.bik",         "Rts_Pacifico.bik",        "Rts_Accion_0.bik",        "Rts_Accion_1.bik",
    "Rts_Accion_2.bik",       "Rts_Accion_3.bik",        "Rts_Accion_4.bik",        "Rts_Accion_5.bik",
};

namespace {

constexpr int kTrackTurnChange = 1;
constexpr int kTrackDefeat = 2;
constexpr int kTrackVictory = 3;
constexpr int kDraws = 15;

const char* const kTheatreTracks[] = {"Rts_Humedo.bik", "Rts_Desierto.bik", "Rts_Pacifico.bik", "Rts_Nevado.bik",
                                      "Rts_Capitales.bik"};

int SendToSoundEngine(int id, const vector3<float>* position, int owner, std::uint32_t flags, float volume) {
    const C_Camera* camera = position ? SceneCamera() : nullptr;
    const vector3<float> listener = camera ? camera->GetPosition() : vector3<float>{0.0f, 0.0f, 0.0f};
    return CSoundSystem::PlaySound(id, position, flags, listener, camera ? &camera->GetView() : nullptr, owner,
                                   volume);
}

}  // namespace

const char* BattleMusicOfTheatre(int theatre) {
    return theatre >= 0 && theatre < 5 ? kTheatreTracks[theatre] : nullptr;
}

int C_Control::ChooseRandomMusic(int first, int last) {
    if (last < first) std::swap(first, last);
    CMusicManager* music = CMusicManager::GetInstancePtr();
    const std::uint32_t span = static_cast<std::uint32_t>(last - first + 1);
    int id = first;
    for (int draw = 0; draw < kDraws; ++draw) {
        id = first + static_cast<int>(GetGlobalRandomizer().Mix() % span);
        if (id < 0 || id >= kMusicTrackCount) continue;
        if (!music || !music->IsCurrentTrack(kMusicTracks[id])) break;
    }
    return id;
}

void C_Control::Control_Musica() {
    CMusicManager* music = CMusicManager::GetInstancePtr();
    if (!music || !music->IsRunning()) return;
    music->SetMode(m_mode);
    if (music->IsChangePending()) {
        // A track stopped to make way for another is started again.
        music->RestartPending();
        return;
    }
    if (!music->IsFinished()) return;
    // Switched off (a news film plays): no track could start, so none is chosen; the next one
    // is chosen once the music is back on.
    if (!music->IsEnabled()) return;
    int next = -1;
    const bool endOfTurn = CMANTurn::IsCreated() && !CMANTurn::GetInstancePtr()->IsWaitingForPlayer();
    if (endOfTurn && (music->IsCurrentTrack(kMusicTracks[kTrackDefeat]) ||
                      music->IsCurrentTrack(kMusicTracks[kTrackVictory]))) {
        next = kTrackTurnChange;
    } else {
        if (m_mode == APP_MODE_CAMPAIGN)
            next = ChooseRandomMusic(4, 8);
        else if (m_mode == APP_MODE_BATTLE)
            next = ChooseRandomMusic(9, 19);
        else
            return;
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Control::Control_Musica", "Se ha cambiado musica aleatoriamente a id %d", next);
    }
    if (next >= 0 && next < kMusicTrackCount) music->ChangeMusic(kMusicTracks[next], false);
}

void C_Control::PlayBattleMusic(int theatre) {
    if (!C_Config::GetInstancePtr()->MUSICA) return;
    const char* track = BattleMusicOfTheatre(theatre);
    if (!track) return;
    CMusicManager* music = CMusicManager::GetInstancePtr();
    if (!music) return;
    // The battle's tracks stream in the battle mode. The music step would switch to it only on the
    // next frame, and that switch stops whatever plays: the track started here would give way to a
    // random one.
    music->SetMode(APP_MODE_BATTLE);
    music->StopMusic();
    music->ChangeMusic(track, false);
}

int PlaySound3D(int id, const vector3<float>* position, int owner, std::uint32_t flags, float volume) {
    if (id < 0) return -1;
    const C_Config* config = C_Config::GetInstancePtr();
    if (!(id < kVoiceFirstId ? config->SONIDO : config->LOCUCIONES)) return -1;
    return SendToSoundEngine(id, position, owner, flags, volume);
}

int PlaySound2D(int id, int owner, std::uint32_t flags, float volume) {
    if (id < 0 || !C_Config::GetInstancePtr()->SONIDO) return -1;
    return SendToSoundEngine(id, nullptr, owner, flags, volume);
}

void SetSoundPosition(int slot, const vector3<float>& position) { CSoundSystem::SetVoicePosition(slot, position); }

const C_Camera* SceneCamera() {
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}
