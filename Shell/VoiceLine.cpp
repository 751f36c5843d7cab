// Voice lines of the application control: the gap between repeats, the choice among variants and
// the short queue that keeps lines from talking over each other.
#include <algorithm>

#include "Audio/SoundEffect.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Services/GameTimer.h"

namespace {

constexpr std::uint32_t kGapWithoutSpeaker = 1500;
constexpr std::uint32_t kGapWithSpeakerBase = 4500;
constexpr std::uint32_t kGapWithSpeakerStep = 1500;
constexpr std::size_t kQueueWaiting = 3;
// The line of id 451 has its variants elsewhere in the table.
constexpr int kScatteredVoice = 451;
// 451 has to stay first: PlayVoice starts its choice at the requested id and compares from index 1
// on.
constexpr int kScatteredVariants[] = {451, 525, 528};

bool IgnoresGap(int id) { return id >= 402 && id <= 406; }

}  // namespace

// Returns 0 for an id outside the table as well as for one whose slot still holds 0; PlayVoice
// takes 0 as no earlier play to wait for.
std::uint32_t C_Control::GetVoicePlayTime(int id) const {
    const int index = id - kVoiceFirstId;
    if (index < 0 || index >= kVoiceIdCount) return 0;
    return m_voicePlayTimes[static_cast<std::size_t>(index)];
}

void C_Control::PlayVoice(int id, int lastId, const vector3<float>* position, int owner, std::uint32_t flags,
                          float volume) {
    if (!C_Config::GetInstancePtr()->LOCUCIONES) return;
    const std::uint32_t now = GetLastRealTime();
    CRandomizer random(m_voiceRandom[0], m_voiceRandom[1], m_voiceRandom[2]);
    // A positioned line draws one of eight gaps from 4500 to 15000: low bits of 3 give 4500 + 3 *
    // 1500 = 9000.
    const std::uint32_t gap =
        position ? kGapWithSpeakerBase + kGapWithSpeakerStep * (random.Mix() & 7u) : kGapWithoutSpeaker;

    std::vector<int> candidates;
    if (id == kScatteredVoice) {
        candidates.assign(std::begin(kScatteredVariants), std::end(kScatteredVariants));
    } else {
        candidates.push_back(id);
        // A range end far outside the voice table cannot add more than the table holds.
        const int end = std::min(lastId, kVoiceFirstId + kVoiceIdCount - 1);
        // A lastId of -1 means no range, so the requested id stays the only candidate.
        for (int next = id + 1; lastId != -1 && next <= end; ++next) candidates.push_back(next);
    }

    int choice = id;
    std::uint32_t mostRecent = GetVoicePlayTime(id);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const int candidate = candidates[i];
        const std::uint32_t played = GetVoicePlayTime(candidate);
        const std::uint32_t choicePlayed = GetVoicePlayTime(choice);
        // An older candidate wins only while the current choice is still fresh. With a gap of
        // 1500, a choice played 2000 ago is within 2 * 1500 and gives way; one played 4000 ago
        // stays. A candidate at least as recent wins on a coin toss.
        if (played < choicePlayed) {
            if (now - choicePlayed < 2 * gap) choice = candidate;
        } else if ((random.Mix() & 1u) == 0) {
            choice = candidate;
        }
        mostRecent = std::max(mostRecent, played);
    }
    // Stored before the gap test, so a request that is dropped below still advances the random
    // sequence.
    SetVoiceRandomizerState(random.GetA(), random.GetB(), random.GetC());

    // The variants share one gap: a recent play of any candidate silences the request, not just of
    // the chosen one. The unsigned difference stays right when the clock wraps.
    if (mostRecent != 0 && now - mostRecent < gap && !IgnoresGap(id)) return;

    const bool spaced = now - m_lastVoiceTime >= kVoiceSpacingMs;
    if (m_voiceQueue.empty() && spaced) {
        PlayVoiceNow(choice, position, owner, flags, volume);
    } else if (!spaced && m_voiceQueue.size() < kQueueWaiting) {
        // Only the id is queued, and no play time is written until PlayVoiceNow runs.
        m_voiceQueue.push_back(choice);
    } else if (!spaced) {
        // With three waiting, the new line joins the back and the front one plays at once, which
        // keeps the queue at three.
        m_voiceQueue.push_back(choice);
        const int oldest = m_voiceQueue.front();
        m_voiceQueue.pop_front();
        PlayVoiceNow(oldest, position, owner, flags, volume);
    } else {
        PlayVoiceNow(choice, position, owner, flags, volume);
    }
}

void C_Control::PlayVoiceNow(int id, const vector3<float>* position, int owner, std::uint32_t flags, float volume) {
    const std::uint32_t now = GetLastRealTime();
    m_lastVoiceTime = now;
    const int index = id - kVoiceFirstId;
    if (index >= 0 && index < kVoiceIdCount) m_voicePlayTimes[static_cast<std::size_t>(index)] = now;
    // Without a camera the line is not heard, but it still counts as played.
    const C_Camera* camera = SceneCamera();
    if (!camera) return;
    CSoundSystem::PlaySound(id, position, flags, camera->GetPosition(), &camera->GetView(), owner, volume);
}
