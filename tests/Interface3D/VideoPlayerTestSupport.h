// A video player for the video item and the windows that show one: it records the calls it gets
// and the clip names it is asked for, keeps a list of entries like the real one, and lets the
// test end the clip that plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface3D/VideoItem.h"

namespace uitest {

class RecordingVideoPlayer : public uInterface::IVideoItemPlayer {
public:
    struct Entry {
        bool used = false, playing = false, loop = false;
        std::uint32_t serial = 0;
    };
    int AddVideo(const char* path, CTexture* target, bool loop) override {
        calls.push_back(std::string("add ") + path + (loop ? " loop" : " once"));
        std::string name = path;
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name = name.substr(slash + 1);
        clips.push_back(name + (loop ? " loop" : " once"));
        lastTarget = target;
        if (failNext) return -1;
        std::size_t i = 0;
        while (i < entries.size() && entries[i].used) ++i;
        if (i == entries.size()) entries.emplace_back();
        entries[i] = {true, true, loop, ++serials};
        return static_cast<int>(i);
    }
    void SetPlaying(int index, bool playing) override {
        calls.push_back("playing " + std::to_string(index) + (playing ? " on" : " off"));
        if (Entry* e = At(index)) e->playing = playing;
    }
    bool DeleteVideo(int index) override {
        calls.push_back("delete " + std::to_string(index));
        Entry* e = At(index);
        if (!e) return false;
        *e = {};
        return true;
    }
    bool IsPlaying(int index) const override {
        const Entry* e = At(index);
        return e && e->playing;
    }
    void SetLoop(int index, bool loop) override {
        calls.push_back("loop " + std::to_string(index) + (loop ? " on" : " off"));
        if (Entry* e = At(index)) e->loop = loop;
    }
    std::uint32_t GetSerial(int index) const override {
        const Entry* e = At(index);
        return e ? e->serial : 0;
    }

    // The player's update: stopped videos are freed.
    void Update() {
        for (Entry& e : entries)
            if (e.used && !e.playing) e = {};
    }
    // The current clip reaches its end (a loop only once its loop flag is off).
    void EndCurrent() {
        for (Entry& e : entries)
            if (e.used && e.playing && !e.loop) e.playing = false;
    }
    bool IsLooping() const {
        for (const Entry& e : entries)
            if (e.used && e.playing && e.loop) return true;
        return false;
    }
    Entry* At(int index) {
        if (index < 0 || index >= static_cast<int>(entries.size()) || !entries[static_cast<std::size_t>(index)].used)
            return nullptr;
        return &entries[static_cast<std::size_t>(index)];
    }
    const Entry* At(int index) const { return const_cast<RecordingVideoPlayer*>(this)->At(index); }
    // The last clip asked for, "<file> loop" or "<file> once".
    std::string Last() const { return clips.empty() ? std::string() : clips.back(); }

    std::vector<std::string> calls;
    std::vector<std::string> clips;
    std::vector<Entry> entries;
    CTexture* lastTarget = nullptr;
    std::uint32_t serials = 0;
    bool failNext = false;
};

}  // namespace uitest
