// The campaign's news: what the rules raise about the player's nation (treaties, conquests, new
// characters, deaths, key technologies, rebellions, bankruptcy, the end of the game) waits in one
// queue, oldest first, and is shown one item at a time in the window "MilestoneVideo" with its
// video, its title and its text, whenever the player's turn runs and no window is open.
#pragma once

#include <cstdint>
#include <list>
#include <string>

struct TNewsItem {
    std::int32_t kind = 29;
    std::int32_t firstKey = -1;
    std::int32_t secondKey = -1;
};

// What one news item shows: the video (in the video folder), the title's text id and the body,
// either a text id or, for the diplomatic kinds, a text composed from the nations' names.
struct TNewsContent {
    std::string video;
    int titleTextId = -1;
    int bodyTextId = -1;  // -1: the body is composed
    std::string body;
};

class CMANNewsQueue {
public:
    static constexpr int kNoNews = 29;
    static constexpr int kKindCount = 29;
    static constexpr const char* kWindow = "MilestoneVideo";
    static constexpr const char* kVideoModel = "MAN\\Models\\Interface\\Screen Interface\\Window\\plano_Panoramico.E3D";

    static CMANNewsQueue* GetInstance();
    static bool IsCreated();
    static void ReleaseInstance();

    // Kind 29 is dropped; a diplomatic news replaces the pending items of the same ordered pair of
    // keys, a nuclear launch (25) every pending launch.
    void AddNews(std::int32_t kind, std::int32_t firstKey, std::int32_t secondKey);
    // The item in "MilestoneVideo"; a kind outside 0..28 shows nothing.
    void ShowNews(std::int32_t kind, std::int32_t firstKey, std::int32_t secondKey);
    // Shows and removes the oldest item; false when none was pending.
    bool ShowNextNews();
    // Once per campaign frame: the next item, when no window is open and the player's turn runs
    // (or the game is over).
    void Update();
    void Clear() { m_items.clear(); }
    // The music and the globe stand still while a news video plays, and come back after it.
    void OnVideoStarted();
    void OnVideoClosed();

    bool HasPending() const { return !m_items.empty(); }
    const std::list<TNewsItem>& GetPending() const { return m_items; }
    int GetKindOnShow() const { return m_kindOnShow; }
    // A news item is in "MilestoneVideo" until its window closes.
    bool IsNewsOnShow() const { return m_onShow; }
    void OnWindowClosed() {
        m_onShow = false;
        OnVideoClosed();
    }

    // The row of the kind table with the keys filled in; false outside 0..28.
    static bool DescribeNews(int kind, int firstKey, int secondKey, TNewsContent* content);

private:
    std::list<TNewsItem> m_items;
    int m_kindOnShow = kNoNews;
    bool m_onShow = false;
};
