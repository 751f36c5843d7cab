// Camera sequences for tests: a recorded run of camera actions, each held for a while, written
// to "CameraSeq.txt" one "action hold" line at a time, and read back to hold the same actions
// for the same times in a later battle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CRandomizer;

class CCameraSequence {
public:
    static constexpr const char* kOutputFile = "CameraSeq.txt";
    // The camera actions a recording draws from: 8..11.
    static constexpr int kFirstCameraAction = 8;
    // A replayed action must be one the application keeps a record for.
    static constexpr int kActionCount = 142;
    // A sequence file longer than this is cut (with a log line): replay needs no more.
    static constexpr std::size_t kMaxSteps = 100000;

    CCameraSequence() = default;
    ~CCameraSequence();
    CCameraSequence(const CCameraSequence&) = delete;
    CCameraSequence& operator=(const CCameraSequence&) = delete;

    // Opens the recording under the game folder: written to a temporary name, moved into place
    // by CloseOutput. False (and a log line) when the path is refused or cannot be created; the
    // recording then writes nothing.
    bool OpenOutput(const char* gamePath = kOutputFile);
    bool IsOutputOpen() const { return m_out != nullptr; }
    // Flushes and moves the recording into place. Nothing when none is open.
    void CloseOutput();

    // Reads the pairs of a sequence file under the game folder. False (and a log line) when the
    // path is refused or the file cannot be read; the lists are then left empty.
    bool Load(const char* gamePath);
    // The pairs of a text: decimal integers separated by white space, read until the end or the
    // first thing that is not one; a last odd number is dropped. Pairs with an action outside the
    // application's actions or a negative hold time are skipped (logged once).
    static void Parse(const char* text, std::size_t size, std::vector<int>* actions, std::vector<int>* durations);

    // One recording step at real time now: when no action is drawn yet or the current one has
    // been held longer than its time, draws the next from the generator (hold 1000..5000 ms,
    // action 8..11) and writes its line. The action to hold now.
    int RecordStep(std::uint32_t now, CRandomizer& random);
    // One replay step at real time now: when the current action is over and pairs remain, takes
    // the next. The action to hold now, -1 before the first (an empty sequence holds nothing);
    // once the pairs are used up the last stays held.
    int ReplayStep(std::uint32_t now);

    // Forgets the lists and both states; closes (and keeps) an open recording.
    void Reset();

    const std::vector<int>& GetActions() const { return cameraSequenceActions; }
    const std::vector<int>& GetDurations() const { return cameraSequenceDurations; }
    // The pairs not yet replayed.
    std::size_t GetRemaining() const { return cameraSequenceActions.size() - m_next; }

private:
    struct T_Step {
        int action = -1;
        std::int64_t hold = -1;
        std::uint32_t start = 0;
    };
    // Unsigned 32-bit time difference: a clock that wraps still measures forwards.
    static bool IsOver(const T_Step& step, std::uint32_t now) {
        return step.hold < 0 || static_cast<std::int64_t>(static_cast<std::uint32_t>(now - step.start)) > step.hold;
    }

    std::FILE* m_out = nullptr;
    std::string m_outPath;
    std::string m_outTemporary;
    std::vector<int> cameraSequenceActions;
    std::vector<int> cameraSequenceDurations;
    std::size_t m_next = 0;
    T_Step m_record;
    T_Step m_replay;
};
