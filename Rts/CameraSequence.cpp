/*
 * Camera test runs are recorded and replayed here. Recording draws a random action and hold time
 * whenever the current step runs out and, if an output is open, writes the pair to a temporary
 * file that CloseOutput renames. Load goes the other way: it reads a whole file, Parse splits it
 * into two parallel lists, and ReplayStep walks them by the clock. Recording and replay keep
 * separate step states. The C_RTSControl methods at the end supply the time and pass the resulting
 * action to the key services.
 */
#include "Rts/CameraSequence.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

// A recording still open when the object dies is finished and moved into place, not left under its
// temporary name.
CCameraSequence::~CCameraSequence() { CloseOutput(); }

bool CCameraSequence::OpenOutput(const char* gamePath) {
    CloseOutput();
    std::string local;
    if (!gamePath || !ResolveLoosePathForWrite(gamePath, &local)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::OpenCameraSequenceOutput", "Ruta no valida para la secuencia de camara: %s",
               gamePath ? gamePath : "(null)");
        return false;
    }
    const std::string temporary = local + ".tmp";
    m_out = std::fopen(temporary.c_str(), "w");
    if (!m_out) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::OpenCameraSequenceOutput", "No se puede crear %s", temporary.c_str());
        return false;
    }
    m_outPath = local;
    m_outTemporary = temporary;
    // Forgetting the current step makes the next RecordStep draw at once, so the new file starts
    // with a line for the action then held.
    m_record = T_Step{};
    return true;
}

void CCameraSequence::CloseOutput() {
    if (!m_out) return;
    // The stream's error flag stays set, so ferror also catches a line that failed earlier in
    // RecordStep. The stream is closed even after a failed flush.
    const bool written = std::fflush(m_out) == 0 && !std::ferror(m_out);
    const bool closed = std::fclose(m_out) == 0;
    m_out = nullptr;
    std::error_code ec;
    // Renaming only after a successful close means an existing sequence is replaced by a complete
    // one or left alone. The error_code overload does not throw, which matters because the
    // destructor comes through here.
    if (written && closed) std::filesystem::rename(m_outTemporary, m_outPath, ec);
    if (!written || !closed || ec) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::Release", "No se puede guardar la secuencia de camara %s",
               m_outPath.c_str());
        std::filesystem::remove(m_outTemporary, ec);
    }
    m_outPath.clear();
    m_outTemporary.clear();
}

void CCameraSequence::Parse(const char* text, std::size_t size, std::vector<int>* actions,
                            std::vector<int>* durations) {
    actions->clear();
    durations->clear();
    std::size_t i = 0;
    // One decimal integer after white space; false at the end or at anything else.
    auto next = [&](long long* value) {
        while (i < size && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t j = i;
        if (j < size && (text[j] == '-' || text[j] == '+')) ++j;
        const std::size_t digits = j;
        long long v = 0;
        while (j < size && std::isdigit(static_cast<unsigned char>(text[j]))) {
            // Growth stops at twelve digits, so a very long number cannot overflow; its remaining
            // digits are still consumed. The result stays far above both limits in the pair check,
            // so such a pair is skipped instead of wrapping into range.
            if (v < 100000000000LL) v = v * 10 + (text[j] - '0');
            ++j;
        }
        if (j == digits) return false;
        *value = text[i] == '-' ? -v : v;
        i = j;
        return true;
    };
    bool skipped = false;
    long long action = 0, hold = 0;
    // For example, "8 1500 200 700 9 2000" gives actions 8, 9 and durations 1500, 2000: the pair
    // with action 200 is dropped whole, which keeps the two lists the same length.
    while (next(&action) && next(&hold)) {
        if (action < 0 || action >= kActionCount || hold < 0 || hold > 0x7FFFFFFF) {
            skipped = true;
            continue;
        }
        if (actions->size() >= kMaxSteps) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_RTSControl::LoadCameraSequence", "Secuencia de camara cortada en %zu pasos",
                   kMaxSteps);
            break;
        }
        actions->push_back(static_cast<int>(action));
        durations->push_back(static_cast<int>(hold));
    }
    if (skipped)
        ZR_LOG(LOG_LEVEL_WARNING, "C_RTSControl::LoadCameraSequence",
               "Pasos de la secuencia de camara fuera de rango ignorados");
}

bool CCameraSequence::Load(const char* gamePath) {
    // Cleared before the path is checked, so a failed load leaves an empty sequence, for which
    // ReplayStep returns -1, and not the previous one.
    cameraSequenceActions.clear();
    cameraSequenceDurations.clear();
    m_next = 0;
    m_replay = T_Step{};
    std::string local;
    if (!gamePath || !*gamePath || !ResolveLoosePath(gamePath, &local)) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_RTSControl::LoadCameraSequence", "No se encuentra la secuencia de camara %s",
               gamePath ? gamePath : "(null)");
        return false;
    }
    std::ifstream file(local, std::ios::binary);
    if (!file) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_RTSControl::LoadCameraSequence", "No se puede abrir %s", local.c_str());
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Parse(text.data(), text.size(), &cameraSequenceActions, &cameraSequenceDurations);
    return true;
}

int CCameraSequence::RecordStep(std::uint32_t now, CRandomizer& random) {
    if (m_record.action < 0 || IsOver(m_record, now)) {
        m_record.start = now;
        // The remainder is 0..4000, hence 1000..5000 after the addition. The hold is drawn before
        // the action; swapping the two would give other steps from the same generator state.
        m_record.hold = static_cast<std::int64_t>(random.Mix() % 4001u) + 1000;
        // The base 8 has its two low bits clear, so the OR acts as an addition: 0..3 becomes
        // 8..11.
        m_record.action = static_cast<int>((random.Mix() & 3u) | static_cast<std::uint32_t>(kFirstCameraAction));
        if (m_out) {
            // The line is written when the step begins and holds the full drawn time, even if the
            // recording ends sooner.
            std::fprintf(m_out, "%d %lld\n", m_record.action, static_cast<long long>(m_record.hold));
            std::fflush(m_out);
        }
    }
    return m_record.action;
}

int CCameraSequence::ReplayStep(std::uint32_t now) {
    // At most one pair is taken per call, and it starts at now, not at the planned end of the
    // last. With a hold of 1000 started at 0 and calls at 1000 and 1016, the change comes at 1016,
    // because the hold must be exceeded.
    if (IsOver(m_replay, now) && m_next < cameraSequenceActions.size()) {
        m_replay.hold = cameraSequenceDurations[m_next];
        m_replay.action = cameraSequenceActions[m_next];
        m_replay.start = now;
        ++m_next;
    }
    return m_replay.action;
}

void CCameraSequence::Reset() {
    CloseOutput();
    cameraSequenceActions.clear();
    cameraSequenceDurations.clear();
    // Must go back to 0 together with the cleared lists, or the unsigned subtraction in
    // GetRemaining would wrap.
    m_next = 0;
    m_record = T_Step{};
    m_replay = T_Step{};
}

// ---- The battle control's camera sequence: recorded or replayed once per key pass

void C_RTSControl::OpenCameraSequenceOutput() { m_cameraSequence.OpenOutput(CCameraSequence::kOutputFile); }

void C_RTSControl::LoadCameraSequence() { m_cameraSequence.Load(C_Config::GetInstancePtr()->CAM_SEQ_FILE); }

void C_RTSControl::RecordCameraSequenceStep() {
    const int action = m_cameraSequence.RecordStep(static_cast<std::uint32_t>(GetLastRealTime()), GetGlobalRandomizer());
    // Needs no check for -1, since RecordStep has drawn an action by the time it returns.
    BattleKeyServices().SetActionHeld(action);
}

void C_RTSControl::ReplayCameraSequenceStep() {
    const int action = m_cameraSequence.ReplayStep(static_cast<std::uint32_t>(GetLastRealTime()));
    if (action >= 0) BattleKeyServices().SetActionHeld(action);
}
