// The advisor on the campaign screen: its state machine (showing, minimised, off, in transition),
// its screen elements and the manager that owns the advisors.
#include <algorithm>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/Texto.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Manager/AdvisorManager.h"
#include "Manager/AdvisorWidgets.h"
#include "Manager/CampaignServices.h"
#include "Config/Config.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

constexpr const char* kScreenFolder = "MAN\\Textures\\Interface\\Screen Interface\\";
constexpr const char* kWindowFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";

// The hint cycle in queueing order with each hint's mood; 21000 is shown once, the rest cycle.
struct THint {
    std::int32_t id;
    // Doubles as the sprite slot of the portrait to show: BuildAdvisor puts the normal one in 0,
    // the happy one in 1 and the angry one in 2.
    std::int32_t mood;
};
constexpr THint kHints[] = {
    {21000, 0}, {21045, 1}, {21001, 0}, {21002, 0}, {21003, 0}, {21005, 0}, {21023, 0}, {21048, 0}, {21050, 1},
    {21049, 1}, {21051, 1}, {21052, 1}, {21056, 1}, {21057, 0}, {21058, 1}, {21059, 1}, {21060, 0}, {21061, 0},
    {21062, 2}, {21063, 0}, {21064, 0}, {21065, 1}, {21066, 2}, {21067, 0}, {21068, 2}, {21069, 0}, {21070, 0},
    {21071, 2}, {21072, 0}, {21073, 2}, {21074, 0}, {21075, 1}, {21076, 1}, {21077, 0}, {21078, 1}, {21079, 0},
    {21080, 1}, {21081, 0}, {21082, 0}, {21083, 0}, {21084, 0}, {21085, 0}, {21086, 0}, {21087, 1}, {21088, 2},
    {21089, 1}, {21090, 0}, {21091, 0}, {21092, 0}, {21093, 0}, {21094, 1}, {21100, 0}, {21101, 1}, {21103, 0},
    {21104, 0}, {21106, 0}, {21107, 0}, {21110, 1},
};
static_assert(sizeof(kHints) / sizeof(kHints[0]) == 58);
// The first two hints keep their places; the rest are shuffled behind them.
constexpr std::size_t kFixedHints = 2;

struct TButtonTextures {
    const char* folder;
    const char* normal;
    const char* highlighted;
};
// CreateButton indexes this table by button id, so the rows must stay in the order of the BUTTON_
// constants.
constexpr TButtonTextures kButtonTextures[CAdvisor::BUTTON_COUNT] = {
    {kScreenFolder, "AdvBox_Cancel.dds", "AdvBox_CancelHovered.dds"},
    {kWindowFolder, "boton_ayuda_on.dds", "boton_ayuda_off.dds"},
    {kScreenFolder, "Adv_ON.dds", "Adv_ONHovered.dds"},
    {kScreenFolder, "Adv_OFF.dds", "Adv_OFFHovered.dds"},
};
// Button b uses slots 21 + 2b and 22 + 2b, normal picture first; button 1 has 23 and 24. The range
// starts right after the text box, whose 17 pictures fill slots 4 to 20, so a new text box piece
// means moving this base.
constexpr int kButtonTextureSlot = 21;  // two per button
constexpr int kTextBoxTextureSlot = 4;

struct TBoxTexture {
    const char* folder;
    const char* file;
};
// Order matters: CreateTextBox hands the first kFramePieces entries to the frame and the rest to
// the scroll bar, and entry i is loaded into slot 4 + i.
constexpr TBoxTexture kTextBoxTextures[CAdvisorTextBox::kFramePieces + CAdvisorTextBox::kScrollPieces] = {
    {kScreenFolder, "AdvBox_SupIzq.dds"},   {kScreenFolder, "AdvBox_Izq.dds"},    {kScreenFolder, "AdvBox_InfIzq.dds"},
    {kScreenFolder, "AdvBox_SupDch.dds"},   {kScreenFolder, "AdvBox_Dch.dds"},    {kScreenFolder, "AdvBox_InfDch.dds"},
    {kScreenFolder, "AdvBox_Sup.dds"},      {kScreenFolder, "AdvBox_Inf.dds"},    {kScreenFolder, "AdvBox_Cent.dds"},
    {kWindowFolder, "TileDespFijoV.dds"},   {kWindowFolder, "TileDespFijoV.dds"}, {kWindowFolder, "Control Arriba.dds"},
    {kWindowFolder, "Control Arriba_b.dds"}, {kWindowFolder, "Control Abajo.dds"}, {kWindowFolder, "Control Abajo_b.dds"},
    {kWindowFolder, "BarraDespV.dds"},      {kWindowFolder, "BarraDespV_B.dds"},
};

// Updates a set of visible ids, where -1 means nothing to show or hide. Hiding comes first, so a
// call with show equal to hide leaves the id visible; Minimise and SetMood rely on that when the
// mood does not change. Sorting fixes the drawing order by id and lets unique drop an id that was
// already there, so showing something twice is harmless. From {0, 3}, show 2 and hide 0 gives {2,
// 3}.
void AddUnique(std::vector<int>& set, int show, int hide) {
    if (hide != -1) std::erase(set, hide);
    if (show != -1) set.push_back(show);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
}

CAdvisorMessage NoMessage() { return CAdvisorMessage{}; }

ICampaignAlerts g_nullAlerts;
// Never null: SetAlerts swaps a null service for g_nullAlerts, so Alerts can return a reference at
// any time. The service is not owned and must outlive its installation.
ICampaignAlerts* g_alerts = &g_nullAlerts;

IAdvisorEnvironment g_defaultEnvironment;
// Null selects g_defaultEnvironment. The pointer is not owned, so whoever sets it must keep the
// object alive until it is replaced.
IAdvisorEnvironment* g_environment = nullptr;
TAdvisorTimings g_timings;

}  // namespace

// ---- Alerts

ICampaignAlerts& CampaignServices::Alerts() { return *g_alerts; }
void CampaignServices::SetAlerts(ICampaignAlerts* service) { g_alerts = service ? service : &g_nullAlerts; }

void CMANAlert::Post(const std::string& text) {
    CMANAlert alert;
    alert.text = text;
    CampaignServices::Alerts().AddAlert(alert);
}

// ---- The default environment: the game clock, the video's surface and the campaign services.

std::uint32_t IAdvisorEnvironment::GetClockMs(int context) const {
    // A context outside the table falls back to the clock of the current context instead of
    // reading out of range.
    if (context < 0 || context >= TIME_CONTEXT_COUNT) return static_cast<std::uint32_t>(GetCurrentContextTime());
    return static_cast<std::uint32_t>(GetContextTime(context));
}

// Returns 0 when there is no video instance; code that divides by the size has to test for that
// first, as CreateButton and BuildAdvisor do.
int IAdvisorEnvironment::GetScreenWidth() const {
    C_Video* video = C_Video::PeekInstance();
    return video ? video->GetViewportWidth() : 0;
}

int IAdvisorEnvironment::GetScreenHeight() const {
    C_Video* video = C_Video::PeekInstance();
    return video ? video->GetViewportHeight() : 0;
}

// Positions are fractions of the screen, which ProcessInput multiplies by the width and height.
// With -1 on a 1920 by 1080 screen the pointer lands at (-1920, -1080), outside the visible area.
void IAdvisorEnvironment::GetMouse(float& x, float& y, bool& primaryDown, bool& primaryPressed) const {
    // No pointer until the campaign interface gives one.
    x = y = -1.0f;
    primaryDown = primaryPressed = false;
}

void IAdvisorEnvironment::PlaySound2D(int soundId, float volume) { CampaignServices::Sound().Play2DSound(soundId, volume); }

void IAdvisorEnvironment::DrawText(float x, float y, float height, std::uint32_t argb, const std::string& text) {
    CampaignServices::GlobeInput().DrawGlyphText(x, y, height, argb, text);
}

// ---- CAdvisor

CAdvisor::CAdvisor()
    : m_sprites(kSlotCount), m_textures(kSlotCount), m_buttons(BUTTON_COUNT),
      m_queue(std::make_unique<CAdvisorMessageQueue>()) {
    // The timings are copied into members here, so a later SetTimings affects only advisors
    // created after it.
    const TAdvisorTimings& timings = CAdvisorManager::GetTimings();
    const C_Config* config = C_Config::GetInstancePtr();
    m_enabled = config ? config->ACTIVE_ADVISOR : true;
    const int amount = config ? config->ADVICES_AMOUNT : 1;
    // Any other amount falls back to the medium frequency.
    m_adviceInterval = amount == 0   ? timings.lowFrequency
                       : amount == 2 ? timings.highFrequency
                                     : timings.mediumFrequency;
    m_timeToMinimize = timings.timeToMinimize;
    m_transitionDuration = timings.transition;
    m_queue->Reset();
    // Needs the queue created above, because Minimise clears its current message.
    Minimise();
}

CAdvisor::~CAdvisor() = default;

std::uint32_t CAdvisor::Now() const { return CAdvisorManager::Environment().GetClockMs(m_clockContext); }

const std::string& CAdvisor::GetText() const {
    static const std::string kEmpty;
    return m_textBox ? m_textBox->GetText() : kEmpty;
}

// Returns null both for a slot out of range and for one never filled, so callers test the result.
// The advisor keeps ownership.
C_Sprite2D* CAdvisor::GetSprite(int slot) const {
    return slot >= 0 && slot < kSlotCount ? m_sprites[static_cast<std::size_t>(slot)].get() : nullptr;
}

CAdvisorButton* CAdvisor::GetButton(int button) const {
    return button >= 0 && button < BUTTON_COUNT ? m_buttons[static_cast<std::size_t>(button)].get() : nullptr;
}

// Advances the state machine by one step; meant to be called every frame. A forced call first
// closes the shown message, which turns STATE_SHOWING into STATE_MINIMISED, and the switch below
// then starts the transition in the same call. Forcing also leaves STATE_OFF, which pending events
// alone cannot do. During a transition forcing does not shorten the wait.
void CAdvisor::Update(bool force) {
    if (!m_enabled) return;
    // A shown hint gives way to an event at once.
    if (force || m_queue->HasPendingEvents()) Minimise();
    bool start = false;
    switch (m_state) {
        case STATE_SHOWING:
            // The pointer or a busy interface holds the message open but does not restart its
            // time. If the limit is 10000 ms and the pointer leaves after 12000, the next update
            // closes it.
            if (m_mouseOver || m_interfaceBusy) break;
            if (Elapsed(m_shownAt) >= m_timeToMinimize) {
                m_queue->SetCurrentMessage(NoMessage());
                SetText("");
                Minimise();
            }
            break;
        case STATE_MINIMISED:
            // A message would show behind the window or the bar the player is busy with.
            start = force || (!m_interfaceBusy && (m_queue->HasPendingEvents() || Elapsed(m_shownAt) >= m_adviceInterval));
            break;
        case STATE_OFF:
            start = force;
            break;
        case STATE_TRANSITION:
            if (Elapsed(m_transitionStart) >= m_transitionDuration) {
                const CAdvisorMessage message = m_queue->PopNext();
                // With nothing queued the advisor stays in transition and tries again next frame.
                if (message.repeatMode != -1) {
                    // Text and mood are set before ShowMessage reveals the box. m_shownAt is
                    // stamped last and starts both the closing time and the interval to the next
                    // hint.
                    m_queue->SetCurrentMessage(message);
                    SetText(FormatMessageText(message));
                    SetMood(message.mood);
                    ShowMessage();
                    m_shownAt = Now();
                }
            }
            break;
        default: break;
    }
    if (start) {
        m_state = STATE_TRANSITION;
        m_transitionStart = Now();
    }
}

void CAdvisor::Render() {
    if (!m_enabled) return;
    // The box goes first so that the portrait, the peak and the buttons are drawn over it. The
    // sprites follow in slot order, which puts the peak in slot 3 after the portraits.
    if (m_state == STATE_SHOWING && m_textBox) m_textBox->Render();
    for (int slot : m_visibleSprites)
        if (C_Sprite2D* sprite = GetSprite(slot); sprite && sprite->GetTexture()) sprite->Render();
    for (int button : m_visibleButtons)
        if (CAdvisorButton* b = GetButton(button)) b->Render();
}

// Returns whether the pointer is on the advisor and keeps the answer in m_mouseOver, which Update
// reads to hold a message open. Every element is visited even after a hit, so all of them get
// their input.
bool CAdvisor::ProcessInput() {
    IAdvisorEnvironment& environment = CAdvisorManager::Environment();
    float fx = -1.0f, fy = -1.0f;
    bool held = false, pressed = false;
    environment.GetMouse(fx, fy, held, pressed);
    const int px = static_cast<int>(fx * static_cast<float>(environment.GetScreenWidth()));
    const int py = static_cast<int>(fy * static_cast<float>(environment.GetScreenHeight()));
    bool over = false;
    if (m_textBox && (m_textBox->IsScrolling() || held)) over |= m_textBox->ProcessInput(px, py, held);
    // A button's action may change the visible set: walk a copy.
    const std::vector<int> buttons = m_visibleButtons;
    // The copy also keeps one press from reaching a button that has just appeared: BUTTON_OFF and
    // BUTTON_ON share a position, and pressing one replaces it with the other.
    for (int button : buttons)
        if (CAdvisorButton* b = GetButton(button)) over |= b->ProcessInput(px, py, pressed);
    for (int slot : m_visibleSprites)
        if (C_Sprite2D* sprite = GetSprite(slot); sprite && sprite->IsInside(px, py)) over = true;
    // A scroll drag counts as being over the advisor even when the pointer slips off the box, so
    // the message does not close in the middle of a drag.
    if (m_state == STATE_SHOWING && m_textBox) over |= m_textBox->IsOver(px, py) || m_textBox->IsScrolling();
    m_mouseOver = over;
    return m_mouseOver;
}

bool CAdvisor::ProcessInputIfEnabled() { return m_enabled ? ProcessInput() : false; }

// Actions for the four buttons, also called directly by the manager to close a message without a
// click.
void CAdvisor::OnButton(int button) {
    switch (button) {
        case BUTTON_CLOSE:
            m_queue->SetCurrentMessage(NoMessage());
            Minimise();
            break;
        case BUTTON_HELP: Update(true); break;
        case BUTTON_ON:
            // From STATE_OFF this only starts the transition. The next message is popped in a
            // later Update, after the queue has been enabled again below.
            Update(true);
            m_queue->SetEnabled(true);
            break;
        case BUTTON_OFF:
            m_queue->SetCurrentMessage(NoMessage());
            TurnOff();
            m_queue->SetEnabled(false);
            break;
        default: break;
    }
}

void CAdvisor::RestartCycle() {
    Minimise();
    // Backdates the last message by a whole interval, so the wait counts as over. The next Update
    // with the interface free starts a transition.
    m_shownAt = Now() - m_adviceInterval;
}

// Takes away the message's close button and peak and goes back to the normal portrait. When off or
// in transition it stops before touching the state, otherwise an event arriving then would cancel
// the transition or switch the advisor back on.
void CAdvisor::Minimise() {
    ShowButton(-1, BUTTON_CLOSE);
    ShowSprite(-1, 3);
    m_queue->SetCurrentMessage(NoMessage());
    if (m_state == STATE_OFF || m_state == STATE_TRANSITION) return;
    m_state = STATE_MINIMISED;
    // m_mood still has to hold the old portrait here, as it names the sprite to hide; it is reset
    // only afterwards.
    ShowSprite(0, m_mood);
    m_mood = 0;
}

void CAdvisor::ShowMessage() {
    ShowButton(BUTTON_CLOSE, -1);
    ShowButton(BUTTON_HELP, -1);
    ShowButton(BUTTON_OFF, BUTTON_ON);
    ShowSprite(3, -1);
    CAdvisorManager::Environment().PlaySound2D(kSoundMessage, 1.0f);
    m_state = STATE_SHOWING;
}

void CAdvisor::TurnOff() {
    ShowButton(-1, BUTTON_CLOSE);
    ShowButton(-1, BUTTON_HELP);
    ShowButton(BUTTON_ON, BUTTON_OFF);
    // Hides the peak and all three portraits, whichever mood is current, leaving BUTTON_ON as the
    // way back.
    for (int slot : {3, 0, 1, 2}) ShowSprite(-1, slot);
    m_state = STATE_OFF;
}

std::string CAdvisor::FormatMessageText(const CAdvisorMessage& message) const {
    const std::size_t count = message.arguments.size();
    // More than three arguments give an empty text. The arguments are themselves text ids, looked
    // up one by one; with two of them the span has length 2 and the unused third pointer is not
    // passed on.
    if (count > 3) return {};
    const CTexto* texts = CTexto::GetInstancePtr();
    const char* arguments[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < count; ++i) arguments[i] = texts->GetText(message.arguments[i]);
    return texts->FormatText(message.textId, std::span<const char* const>(arguments, count));
}

void CAdvisor::ShowSprite(int show, int hide) { AddUnique(m_visibleSprites, show, hide); }

void CAdvisor::ShowButton(int show, int hide) { AddUnique(m_visibleButtons, show, hide); }

void CAdvisor::SetMood(std::int32_t mood) {
    // A mood of -1 keeps the current portrait.
    if (mood == -1) return;
    ShowSprite(mood, m_mood);
    m_mood = mood;
}

void CAdvisor::SetText(const std::string& text) {
    if (!m_textBox) return;
    m_textBox->SetText(text);
    // The layout has to be redone after each change of text.
    m_textBox->Layout(m_scrollBarWidth);
}

void CAdvisor::SetTexture(int slot, const char* folder, const char* file) {
    if (slot < 0 || slot >= kSlotCount) return;
    const std::string name = std::string(folder) + file;
    CDataFile& pack = CTexture::GetDataFile();
    // The pack stays selected while the texture loads and is closed only if SelectPack succeeded.
    // The load is attempted either way.
    const bool opened = pack.SelectPack(CAdvisorManager::kTexturePack);
    // Replacing the reference drops the old texture.
    m_textures[static_cast<std::size_t>(slot)] = CTexture::GetTexture(name.c_str(), TEXLOAD_FULLSIZE);
    if (opened) pack.Close();
}

// Fills a slot without making it visible; ShowSprite does that. Height comes before width here,
// the reverse of the sprite's Init. Positions are relative to the advisor's origin, and the
// returned width, a fraction of the screen, lets BuildAdvisor place the next elements beside it.
float CAdvisor::CreateSprite(int slot, const char* name, const char* textureFile, float x, float y, float height,
                             float width, float uLeft, float vTop, float uRight, float vBottom) {
    if (slot < 0 || slot >= kSlotCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisor::CreateSprite", "Hueco de sprite no valido: %d", slot);
        return 0.0f;
    }
    // The folder is empty because textureFile already holds the whole path.
    SetTexture(slot, "", textureFile);
    auto sprite = std::make_unique<C_Sprite2D>();
    const TRefPtr<CTexture>& texture = m_textures[static_cast<std::size_t>(slot)];
    // A zero width follows the texel rectangle's aspect.
    const int mode = width == 0.0f ? SPRITE2D_SIZE_FROM_HEIGHT : SPRITE2D_SIZE_AS_GIVEN;
    if (texture)
        sprite->Init(name, width, height, uLeft, vTop, uRight, vBottom, mode, texture, 0, false);
    else
        sprite->SetSize(width, height, SPRITE2D_SIZE_AS_GIVEN);  // no texture: nothing to measure
    sprite->SetPosition(m_originX + x, m_originY + y);
    const float result = sprite->GetFractionWidth();
    m_sprites[static_cast<std::size_t>(slot)] = std::move(sprite);
    return result;
}

void CAdvisor::CreateTextBox(float x, float y, float width, float height, float topMargin, float bottomMargin,
                             float rightMargin, const std::string& text) {
    std::vector<TRefPtr<CTexture>> frame, scroll;
    constexpr int kPieces = CAdvisorTextBox::kFramePieces + CAdvisorTextBox::kScrollPieces;
    for (int i = 0; i < kPieces; ++i) {
        const int slot = kTextBoxTextureSlot + i;
        SetTexture(slot, kTextBoxTextures[i].folder, kTextBoxTextures[i].file);
        (i < CAdvisorTextBox::kFramePieces ? frame : scroll).push_back(m_textures[static_cast<std::size_t>(slot)]);
    }
    m_textBox = std::make_unique<CAdvisorTextBox>(m_originX + x, m_originY + y, width, height, topMargin, bottomMargin,
                                                  rightMargin, std::move(frame), std::move(scroll));
    m_textBox->SetText(text);
    // Uses the scroll bar width known at this moment; BuildAdvisor sets the real one later and
    // lays the box out again.
    m_textBox->Layout(m_scrollBarWidth);
}

float CAdvisor::CreateButton(int button, float x, float y, float height) {
    if (button < 0 || button >= BUTTON_COUNT) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisor::CreateButton", "Boton no valido: %d", button);
        return 0.0f;
    }
    const TButtonTextures& files = kButtonTextures[button];
    const int slot = kButtonTextureSlot + 2 * button;
    SetTexture(slot, files.folder, files.normal);
    SetTexture(slot + 1, files.folder, files.highlighted);
    const TRefPtr<CTexture>& normal = m_textures[static_cast<std::size_t>(slot)];
    IAdvisorEnvironment& environment = CAdvisorManager::Environment();
    const float sw = static_cast<float>(environment.GetScreenWidth());
    const float sh = static_cast<float>(environment.GetScreenHeight());
    float width = 0.0f;
    // Height is a fraction of the screen height and width one of the screen width, so the
    // texture's aspect is corrected by sh / sw. A 64 by 64 picture of height 0.0256 at 1920 by
    // 1080 gets 0.0256 * 1 * 0.5625 = 0.0144, about 27.6 pixels both ways. Without a texture or a
    // screen the width stays 0.
    if (normal && normal->GetHeight() > 0 && sw > 0.0f)
        width = height * (static_cast<float>(normal->GetWidth()) / static_cast<float>(normal->GetHeight())) * (sh / sw);
    auto widget = std::make_unique<CAdvisorButton>(normal, m_textures[static_cast<std::size_t>(slot + 1)], height, width);
    widget->SetPosition(m_originX + x, m_originY + y);
    // The action captures this, so the advisor must stay at the same address while the button
    // lives. It owns the button, and the manager holds the advisor through a unique_ptr.
    widget->SetAction([this, button] { OnButton(button); });
    m_buttons[static_cast<std::size_t>(button)] = std::move(widget);
    return width;
}

// ---- CAdvisorManager

CAdvisorManager::CAdvisorManager() : m_advisors(kSlots) {}

CAdvisorManager::~CAdvisorManager() = default;

void CAdvisorManager::SetEnvironment(IAdvisorEnvironment* environment) { g_environment = environment; }

IAdvisorEnvironment& CAdvisorManager::Environment() { return g_environment ? *g_environment : g_defaultEnvironment; }

void CAdvisorManager::SetTimings(const TAdvisorTimings& timings) { g_timings = timings; }

const TAdvisorTimings& CAdvisorManager::GetTimings() { return g_timings; }

// Starts from scratch: existing advisors are destroyed, along with their queues. A value of 2 for
// which creates every slot, any other value just the slot with that number.
void CAdvisorManager::Init(int factionIndex, int which) {
    DestroyAll();
    // Set before creating anything, because BuildAdvisor reads it to pick the portraits.
    m_factionIndex = factionIndex;
    for (int slot = 0; slot < kSlots; ++slot)
        if (which == 2 || which == slot) m_advisors[static_cast<std::size_t>(slot)] = CreateAdvisor(slot);
}

std::unique_ptr<CAdvisor> CAdvisorManager::CreateAdvisor(int slot) {
    auto advisor = std::make_unique<CAdvisor>();
    if (slot == 0 || slot == 1) BuildAdvisor(*advisor);
    return advisor;
}

// Lays out an advisor and fills its queue. The geometry is worked out once from the current screen
// size, so a change of resolution needs another Init.
void CAdvisorManager::BuildAdvisor(CAdvisor& advisor) {
    const IAdvisorEnvironment& environment = Environment();
    const int screenWidth = environment.GetScreenWidth();
    const int screenHeight = environment.GetScreenHeight();
    // Whole numbers on purpose: every mode narrower than 2:1 counts as 1.
    const int aspect = screenHeight > 0 ? std::max(screenWidth / screenHeight, 1) : 1;
    // Without a screen the shape comes out square rather than dividing by zero.
    const float heightOverWidth =
        screenWidth > 0 && screenHeight > 0 ? static_cast<float>(screenHeight) / static_cast<float>(screenWidth) : 1.0f;

    const std::string faction = std::to_string(m_factionIndex);
    const std::string folder = kScreenFolder;
    const char* names[3] = {"Normal Advisor", "Happy Advisor", "Angry Advisor"};
    float pw = 0.0f;
    for (int mood = 0; mood < 3; ++mood) {
        // Mood 0 of faction 3 gives 03_AdvImg1.dds. The 0 is a fixed prefix, not padding: faction
        // 12 would give 012.
        const std::string file = folder + "0" + faction + "_AdvImg" + std::to_string(mood + 1) + ".dds";
        const float w = advisor.CreateSprite(mood, names[mood], file.c_str(), 0.02f, 0.0f, 0.208f, 0.0f, 0.0f, 0.0f,
                                             0.6f, 0.8f);
        // All later positions build on the width of the normal portrait, whatever the other two
        // measure.
        if (mood == 0) pw = w;
    }
    const std::string peak = folder + "AdvBox_Flecha.dds";
    // The peak is 0.03 wide and starts 0.015 before the box's left edge, so it straddles that
    // edge. Its height follows the whole-number aspect: 0.03 at 1920 by 1080, 0.06 at 2560 by
    // 1080.
    advisor.CreateSprite(3, "Box Peak", peak.c_str(), 0.02f + pw - 0.015f, 0.018f, 0.03f * static_cast<float>(aspect),
                         0.03f, 0.0f, 0.0f, 1.0f, 1.0f);
    advisor.ShowSprite(0, -1);
    advisor.ShowSprite(3, -1);

    // Created at the origin first, because its final place, the box margin and the scroll bar all
    // depend on its width.
    const float cw = advisor.CreateButton(CAdvisor::BUTTON_CLOSE, 0.0f, 0.0f, 0.0256f);
    const float boxX = 0.02f + pw, boxY = 0.01f;
    // Makes the box as wide as 0.4 of the screen height: at 1920 by 1080, 0.4 * 0.5625 = 0.225 of
    // the width, or 432 pixels.
    const float boxWidth = 0.4f * heightOverWidth, boxHeight = 0.1f;
    if (CAdvisorButton* close = advisor.GetButton(CAdvisor::BUTTON_CLOSE))
        close->SetPosition(advisor.GetOriginX() + boxX + boxWidth - cw * 7.0f / 6.0f,
                           advisor.GetOriginY() + 0.01f - 0.1f * 0.025f);
    advisor.CreateButton(CAdvisor::BUTTON_HELP, 0.02f + pw, 0.19f, 0.02464f);
    // Both switches sit on the same spot, so just one of them may be visible at a time.
    advisor.CreateButton(CAdvisor::BUTTON_ON, 0.0f, 0.0f, 0.1f * 0.731f);
    advisor.CreateButton(CAdvisor::BUTTON_OFF, 0.0f, 0.0f, 0.1f * 0.731f);
    advisor.ShowButton(CAdvisor::BUTTON_HELP, -1);
    advisor.ShowButton(CAdvisor::BUTTON_CLOSE, -1);
    advisor.ShowButton(CAdvisor::BUTTON_OFF, -1);

    advisor.CreateTextBox(boxX, boxY, boxWidth, boxHeight, 0.1f * 0.2f, 0.1f * 0.05f, cw / 3.0f, "");
    if (CAdvisorTextBox* box = advisor.GetTextBox()) {
        box->SetFontSize(14);
        box->SetTextColour(0xff000000u);
    }
    advisor.SetScrollBarWidth(cw * 0.5f);
    // Repeated because the font size and the scroll bar width changed after CreateTextBox did its
    // layout.
    if (CAdvisorTextBox* box = advisor.GetTextBox()) box->Layout(advisor.GetScrollBarWidth());

    // The clock is chosen before Now is read; times taken from different contexts cannot be
    // compared.
    advisor.SetClockContext(TIME_CONTEXT_CAMPAIGN);
    advisor.SetShownAt(advisor.Now());

    CAdvisorMessageQueue& queue = advisor.GetQueue();
    for (const THint& hint : kHints)
        queue.AddMessage(hint.id, ADVISOR_LEVEL_HINT, hint.id == 21000 ? ADVISOR_REPEAT_ONCE : ADVISOR_REPEAT_CYCLIC,
                         hint.mood);
    // Runs after all the hints are queued so that the shuffle covers the whole list.
    queue.ShuffleLevel(ADVISOR_LEVEL_HINT, kFixedHints);

    // Closing puts the new advisor in its minimised look, without the close button and peak shown
    // above. RestartCycle then makes the first hint due at once instead of after a full interval.
    advisor.OnButton(CAdvisor::BUTTON_CLOSE);
    advisor.RestartCycle();
}

// Null also comes back for a valid index whose advisor was not created. The manager keeps
// ownership, so the pointer dies with the next Init or DestroyAll.
CAdvisor* CAdvisorManager::GetAdvisor(int index) const {
    if (index < 0 || index >= static_cast<int>(m_advisors.size())) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisorManager::GetAdvisor", "Consejero fuera de rango: %d", index);
        return nullptr;
    }
    return m_advisors[static_cast<std::size_t>(index)].get();
}

void CAdvisorManager::DestroyAll() {
    for (std::unique_ptr<CAdvisor>& advisor : m_advisors) advisor.reset();
    m_advisors.clear();
    // The vector goes back to kSlots null entries because the methods below index m_advisors[0]
    // without checking its size.
    m_advisors.resize(kSlots);
}

// Messages go to the advisor in slot 0; if there is none, they are dropped silently.
void CAdvisorManager::AddMessage(std::int32_t textId, int level, std::int32_t repeatMode, std::int32_t mood,
                                 const std::vector<std::int32_t>& arguments) {
    if (CAdvisor* advisor = m_advisors[0].get()) advisor->AddMessage(textId, level, repeatMode, mood, arguments);
}

void CAdvisorManager::BlockMessage(std::int32_t textId) {
    if (CAdvisor* advisor = m_advisors[0].get()) advisor->BlockMessage(textId);
}

void CAdvisorManager::RestartCycle() {
    if (CAdvisor* advisor = m_advisors[0].get()) advisor->RestartCycle();
}

void CAdvisorManager::CloseMessage() {
    if (CAdvisor* advisor = m_advisors[0].get()) advisor->OnButton(CAdvisor::BUTTON_CLOSE);
}

CAdvisorMessageQueue* CAdvisorManager::GetMessageQueue() const {
    CAdvisor* advisor = m_advisors[0].get();
    return advisor ? &advisor->GetQueue() : nullptr;
}

// A transition does not count as showing, even though a message may be about to appear.
bool CAdvisorManager::IsShowingMessage() const {
    const CAdvisor* advisor = m_advisors[0].get();
    return advisor && advisor->IsEnabled() && advisor->GetQueue().IsEnabled() &&
           advisor->GetState() == CAdvisor::STATE_SHOWING;
}

// Copies the whole queue and clears the skip flag in the copy. Without an advisor, stored is left
// as it was.
void CAdvisorManager::StoreQueue(CAdvisorMessageQueue& stored) const {
    const CAdvisor* advisor = m_advisors[0].get();
    if (!advisor) return;
    stored = advisor->GetQueue();
    stored.SetSkipRestore(false);
}

// Passes on just the skip flag, the blocked ids and the shown counts, not the stored messages.
// Call it after Init, which builds a new queue and would discard what was restored.
void CAdvisorManager::RestoreQueue(const CAdvisorMessageQueue& stored) {
    if (CAdvisor* advisor = m_advisors[0].get())
        advisor->GetQueue().Restore(stored.GetSkipRestore(), stored.GetBlockedIds(), stored.GetShownCounts());
}
