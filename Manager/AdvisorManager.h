// The campaign advisor: the portrait in the top-left corner that speaks to the player, its message
// queue (urgent messages, the events of the last turn, a shuffled cycle of hints) and the manager
// that owns the advisors. Every poster of advisor messages goes through
// CAdvisorManager::GetInstance().GetAdvisor(0). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/RefPtr.h"
#include "Services/Singleton.h"

class C_Sprite2D;
class CTexture;
class CAdvisorButton;
class CAdvisorTextBox;

// Advisor message ids live in the text table's 21000 range.
enum : std::int32_t {
    ADVISOR_NO_MESSAGE = -1,
    ADVISOR_LEVEL_URGENT = 0,
    ADVISOR_LEVEL_EVENT = 1,
    ADVISOR_LEVEL_HINT = 2,
    ADVISOR_LEVEL_COUNT = 3,
    ADVISOR_REPEAT_ONCE = 0,     // shown once, then blocked for good
    ADVISOR_REPEAT_ALWAYS = 1,   // shown each time it is posted
    ADVISOR_REPEAT_CYCLIC = 2,   // back to the end of its level after being shown
    ADVISOR_MOOD_NORMAL = 0,
    ADVISOR_MOOD_HAPPY = 1,
    ADVISOR_MOOD_ANGRY = 2,
};

// One queued or displayed message.
struct CAdvisorMessage {
    std::int32_t textId = ADVISOR_NO_MESSAGE;
    std::int32_t repeatMode = ADVISOR_REPEAT_ONCE;
    std::int32_t mood = ADVISOR_MOOD_NORMAL;
    std::vector<std::int32_t> arguments;  // up to three text ids for the text's placeholders

    bool operator==(const CAdvisorMessage&) const = default;
};

class CAdvisorMessageQueue {
public:
    using ShownCount = std::pair<std::int32_t, std::int32_t>;  // text id, times shown

    CAdvisorMessageQueue();
    ~CAdvisorMessageQueue() = default;
    CAdvisorMessageQueue(const CAdvisorMessageQueue&) = default;
    CAdvisorMessageQueue& operator=(const CAdvisorMessageQueue&) = default;

    // Destroys the levels (none left), the blocked ids and the counts; no current message.
    void Clear();
    // Clear, then three empty levels, enabled, restore not skipped.
    void Reset();

    // Queues a message on level 0..2 (see the rules in the .cpp); a bad level is logged and ignored.
    void AddMessage(std::int32_t textId, int level, std::int32_t repeatMode, std::int32_t mood,
                    const std::vector<std::int32_t>& arguments = {});
    // The id leaves every level and is never queued again.
    void BlockMessage(std::int32_t textId);
    void Push(int level, const CAdvisorMessage& message);
    // The front message of the level; an empty or bad level gives the empty message (logged).
    CAdvisorMessage Pop(int level);
    // From the first non-empty level 0, 1, 2; repeat mode -1 when all are empty.
    CAdvisorMessage PopNext();
    bool HasPendingEvents() const;
    void SetCurrentMessage(const CAdvisorMessage& message) { m_currentMessage = message; }
    // Messages of the level from position first to its end in random order (the C runtime's rand).
    void ShuffleLevel(int level, std::size_t first);
    // The blocked ids and shown counts of a stored copy; nothing when skip is set.
    void Restore(bool skip, const std::vector<std::int32_t>& blockedIds, const std::vector<ShownCount>& shownCounts);
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    bool GetSkipRestore() const { return m_skipRestore; }
    void SetSkipRestore(bool skip) { m_skipRestore = skip; }
    bool IsEnabled() const { return m_enabled; }
    const std::vector<std::deque<CAdvisorMessage>>& GetLevels() const { return m_levels; }
    const std::vector<std::int32_t>& GetBlockedIds() const { return m_blockedIds; }
    const std::vector<ShownCount>& GetShownCounts() const { return m_shownCounts; }
    const CAdvisorMessage& GetCurrentMessage() const { return m_currentMessage; }
    bool IsBlocked(std::int32_t textId) const;
    // The shown count of an id; -1 when it was never posted.
    std::int32_t GetShownCount(std::int32_t textId) const;

private:
    bool m_skipRestore = false;
    bool m_enabled = false;
    std::vector<std::deque<CAdvisorMessage>> m_levels;
    std::vector<std::int32_t> m_blockedIds;
    std::vector<ShownCount> m_shownCounts;
    CAdvisorMessage m_currentMessage;
};

// The record of a text alert handed to the report windows (CampaignServices::Alerts).
struct CMANAlert {
    std::int32_t kind = 0;  // 0 a text alert; 1..7 the report windows' own summaries
    std::string text = "No initialized text";
    std::string title = "Alert";
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;

    // A text alert with that text, handed to the report windows.
    static void Post(const std::string& text);
};

// How the campaign posts an advisor text: the level, repeat mode and mood each event message is
// queued with. Ids the table does not know are level 1, shown once, normal mood (the selection
// hints of the army manager).
struct TAdvisorPosting {
    int level = 1;
    std::int32_t repeatMode = 0;
    std::int32_t mood = 0;
};
TAdvisorPosting AdvisorPostingOf(std::int32_t textId);

// The advisor's timings in milliseconds (the battle constants table's entries when present).
struct TAdvisorTimings {
    std::uint32_t highFrequency = 60000;    // TIME_BETWEEN_AUTOMATIC_ADVICES_HIGH_FREQUENCY
    std::uint32_t mediumFrequency = 120000; // TIME_BETWEEN_AUTOMATIC_ADVICES_MEDIUM_FREQUENCY
    std::uint32_t lowFrequency = 180000;    // TIME_BETWEEN_AUTOMATIC_ADVICES_LOW_FREQUENCY
    std::uint32_t timeToMinimize = 30000;   // TIME_TO_MINIMIZE
    std::uint32_t transition = 250;         // TRANSITION_DURATION
};

class CAdvisor {
public:
    enum Button_Type : int { BUTTON_CLOSE = 0, BUTTON_HELP = 1, BUTTON_ON = 2, BUTTON_OFF = 3, BUTTON_COUNT = 4 };
    enum State : std::int32_t { STATE_SHOWING = 0, STATE_MINIMISED = 1, STATE_OFF = 2, STATE_TRANSITION = 3 };
    static constexpr int kSlotCount = 29;
    static constexpr int kSoundMessage = 190;

    CAdvisor();
    ~CAdvisor();
    CAdvisor(const CAdvisor&) = delete;
    CAdvisor& operator=(const CAdvisor&) = delete;

    // The per-frame state machine; force starts the next message now.
    void Update(bool force = false);
    void Render();
    // The mouse over the advisor (it then keeps the input from the globe).
    bool ProcessInput();
    bool ProcessInputIfEnabled();
    void OnButton(int button);
    // Minimised, with the next message due on the next update.
    void RestartCycle();

    void Minimise();
    void ShowMessage();
    void TurnOff();
    std::string FormatMessageText(const CAdvisorMessage& message) const;

    // Element operations: -1 for none.
    void ShowSprite(int show, int hide);
    void ShowButton(int show, int hide);
    void SetMood(std::int32_t mood);
    void SetText(const std::string& text);

    // Building operations (fractions of the screen); the widths come back.
    float CreateSprite(int slot, const char* name, const char* textureFile, float x, float y, float height, float width,
                       float uLeft, float vTop, float uRight, float vBottom);
    void CreateTextBox(float x, float y, float width, float height, float topMargin, float bottomMargin,
                       float rightMargin, const std::string& text);
    float CreateButton(int button, float x, float y, float height);

    // Posting shorthand for the campaign code: the queue's AddMessage / BlockMessage.
    void AddMessage(std::int32_t textId, int level, std::int32_t repeatMode, std::int32_t mood,
                    const std::vector<std::int32_t>& arguments = {}) {
        m_queue->AddMessage(textId, level, repeatMode, mood, arguments);
    }
    void BlockMessage(std::int32_t textId) { m_queue->BlockMessage(textId); }

    CAdvisorMessageQueue& GetQueue() { return *m_queue; }
    const CAdvisorMessageQueue& GetQueue() const { return *m_queue; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    std::int32_t GetState() const { return m_state; }
    std::int32_t GetMood() const { return m_mood; }
    const std::vector<int>& GetVisibleSprites() const { return m_visibleSprites; }
    const std::vector<int>& GetVisibleButtons() const { return m_visibleButtons; }
    const std::string& GetText() const;
    C_Sprite2D* GetSprite(int slot) const;
    CAdvisorButton* GetButton(int button) const;
    CAdvisorTextBox* GetTextBox() const { return m_textBox.get(); }
    bool IsMouseOver() const { return m_mouseOver; }
    // A window or a bar has the player's eye: no new message starts and a shown one stays.
    void SetInterfaceBusy(bool busy) { m_interfaceBusy = busy; }
    bool IsInterfaceBusy() const { return m_interfaceBusy; }
    std::int32_t GetClockContext() const { return m_clockContext; }
    void SetClockContext(std::int32_t context) { m_clockContext = context; }
    std::uint32_t GetShownAt() const { return m_shownAt; }
    void SetShownAt(std::uint32_t ms) { m_shownAt = ms; }
    std::uint32_t GetAdviceInterval() const { return m_adviceInterval; }
    std::uint32_t GetTimeToMinimize() const { return m_timeToMinimize; }
    std::uint32_t GetTransitionDuration() const { return m_transitionDuration; }
    float GetOriginX() const { return m_originX; }
    float GetOriginY() const { return m_originY; }
    float GetScrollBarWidth() const { return m_scrollBarWidth; }
    void SetScrollBarWidth(float width) { m_scrollBarWidth = width; }

    // The clock of the advisor's time context, in milliseconds.
    std::uint32_t Now() const;

private:
    std::uint32_t Elapsed(std::uint32_t since) const { return Now() - since; }
    void SetTexture(int slot, const char* folder, const char* file);

    bool m_enabled = true;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    std::vector<int> m_visibleSprites;
    std::vector<std::unique_ptr<C_Sprite2D>> m_sprites;
    std::vector<TRefPtr<CTexture>> m_textures;
    std::unique_ptr<CAdvisorTextBox> m_textBox;
    std::vector<std::unique_ptr<CAdvisorButton>> m_buttons;
    std::vector<int> m_visibleButtons;
    std::int32_t m_state = STATE_MINIMISED;
    std::unique_ptr<CAdvisorMessageQueue> m_queue;
    std::int32_t m_clockContext = -1;
    std::uint32_t m_shownAt = 0;
    std::uint32_t m_transitionStart = 0;
    std::uint32_t m_transitionDuration = 0;
    std::uint32_t m_adviceInterval = 0;
    std::uint32_t m_timeToMinimize = 0;
    std::int32_t m_mood = 0;
    float m_scrollBarWidth = 0.0f;
    bool m_mouseOver = false;
    bool m_interfaceBusy = false;
};

// What the advisor reads of the world around it: the clock, the screen, the mouse and the sound.
// The defaults read the game clock, the video mode and the campaign services; tests set a fake.
class IAdvisorEnvironment {
public:
    virtual ~IAdvisorEnvironment() = default;
    // The clock of a time context, in milliseconds.
    virtual std::uint32_t GetClockMs(int context) const;
    virtual int GetScreenWidth() const;
    virtual int GetScreenHeight() const;
    // Mouse position in screen fractions and the primary button.
    virtual void GetMouse(float& x, float& y, bool& primaryDown, bool& primaryPressed) const;
    virtual void PlaySound2D(int soundId, float volume);
    // Texts drawn by the text box (screen fractions, height fraction).
    virtual void DrawText(float x, float y, float height, std::uint32_t argb, const std::string& text);
};

class CAdvisorManager : public ISingleton<CAdvisorManager> {
public:
    static constexpr int kSlots = 2;
    static constexpr int kTexturePack = 36;

    static CAdvisorManager& GetInstance() { return *GetInstancePtr(); }

    CAdvisorManager();
    ~CAdvisorManager();

    // Destroys the advisors, then creates slot 0 and/or 1 (which: 0, 1 or 2 for both).
    void Init(int factionIndex, int which);
    // A new advisor; slots 0 and 1 are built (sprites, buttons, text box, hints).
    std::unique_ptr<CAdvisor> CreateAdvisor(int slot);
    void BuildAdvisor(CAdvisor& advisor);
    // The advisor in the slot; null for an empty slot or an index outside the slots (logged).
    CAdvisor* GetAdvisor(int index) const;
    // Deletes every advisor; the two slots stay, empty.
    void DestroyAll();

    // The posters' shorthands: advisor 0's queue and cycle, nothing while there is no advisor 0
    // (headless rules, battles, the menus).
    void AddMessage(std::int32_t textId, int level, std::int32_t repeatMode, std::int32_t mood,
                    const std::vector<std::int32_t>& arguments = {});
    void BlockMessage(std::int32_t textId);
    void RestartCycle();
    // The close button's action (the close key, the end of the player's turn).
    void CloseMessage();
    // Advisor 0's queue; null without advisor 0.
    CAdvisorMessageQueue* GetMessageQueue() const;
    // Advisor 0 is switched on and shows a message (the close key minimises it then).
    bool IsShowingMessage() const;
    // Advisor 0's queue copied into the stored copy that outlives the campaign interface, with its
    // restore no longer skipped; nothing without advisor 0.
    void StoreQueue(CAdvisorMessageQueue& stored) const;
    // The stored copy's blocked ids and shown counts given back to advisor 0's queue (nothing when
    // the copy says skip: a started or loaded campaign).
    void RestoreQueue(const CAdvisorMessageQueue& stored);

    int GetFactionIndex() const { return m_factionIndex; }

    // Null puts the default back; the caller keeps the environment alive.
    static void SetEnvironment(IAdvisorEnvironment* environment);
    static IAdvisorEnvironment& Environment();
    static void SetTimings(const TAdvisorTimings& timings);
    static const TAdvisorTimings& GetTimings();
    // The timings of the battle constants table; the defaults for every row it lacks (also when
    // the table cannot be read: false then). Advisors built afterwards use them.
    static constexpr const char* kTimingsFile = "Tables\\RTSConstants.xml";
    static bool LoadTimings(const char* fileName = kTimingsFile);
    static bool LoadTimingsFromBuffer(const char* data, std::size_t size);

private:
    std::int32_t m_factionIndex = 0;
    std::vector<std::unique_ptr<CAdvisor>> m_advisors;
};
