// The handlers the widget factories bind: tabs, edit boxes, spin controls, scroll bars, the
// automatic-taxes box, unit cards and the research tree.
#include <cctype>
#include <cstring>
#include <string>

#include "Comun/Texto.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/ScienceWindow.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"

namespace widgethandlers {

constexpr int kFlapSound = 200;
constexpr int kClickSound = 220;
constexpr int kTaxAdvice = 21053;
constexpr int kTechnologyNameBase = 10069;
// Typed text keeps this many characters at most (the cursor slot not counted).
constexpr std::size_t kMaxTypedCharacters = 15;
// Typing stops this close to the box's right end.
constexpr float kTypingMargin = 0.3f;
constexpr char kBackspace = 8;

void PlaySound(int id) { CampaignServices::Sound().Play2DSound(id, 1.0f); }

CMANFaction* PlayerFaction() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
}

uInterface::Window3D* WindowOf(uInterface::Component* component) {
    for (uInterface::Component* c = component; c; c = c->GetParent())
        if (auto* window = dynamic_cast<uInterface::Window3D*>(c)) return window;
    return nullptr;
}

// Room for one more character: the shown text is narrower than the box less the margin.
bool HasRoom(uInterface::EditBox3D& box) {
    uInterface::Text3D* label = box.GetLabel();
    const float used = label ? label->GetTextWidth() : 0.0f;
    return used < box.GetTotalWidth() - kTypingMargin;
}

// The text with its last character (the cursor slot) replaced by c and the slot again; the
// slot is a blank for an empty text.
std::string Inserted(const std::string& text, char c) {
    std::string body = text;
    char slot = ' ';
    if (!body.empty()) {
        slot = body.back();
        body.pop_back();
    }
    return body + c + slot;
}

// The last typed character removed; what is left of a one-character text is a single blank.
std::string Erased(const std::string& text) {
    if (text.size() < 2) return " ";
    std::string body = text.substr(0, text.size() - 1);
    const char slot = text.back();
    body.pop_back();
    return body + slot;
}

}  // namespace widgethandlers

void MANInterfaceManager::OnFlapPressed(Component* component) {
    auto* flap = dynamic_cast<uInterface::Flap3D*>(component);
    if (!flap) return;
    auto* group = dynamic_cast<uInterface::FlapGroup3D*>(flap->GetParent());
    if (!group) return;
    group->SelectFlap(flap);
    if (m_active) {
        const std::string name = m_active->GetName();
        // The territory window refreshes the tab for the territory it shows: the globe's
        // selection may have followed a selected army elsewhere since the window opened.
        if (name == "TerritoryDetails")
            CMANTerritoryDetailsWindow::Refresh(m_active);
        else if (name == "StatisticsWindow")
            RefreshWindow(m_active, 0);
    }
    widgethandlers::PlaySound(widgethandlers::kFlapSound);
    if (!m_inputQueue.empty())
        flap->Invalidate();
    else
        DropCapture();
}

void MANInterfaceManager::OnEditBoxClick(Component* component) {
    auto* box = dynamic_cast<uInterface::EditBox3D*>(component);
    if (!box) return;
    box->SetFocus(!box->IsFocused());
    m_keyboardFocus = box->IsFocused() ? box : nullptr;
    box->Invalidate();
}

void MANInterfaceManager::OnEditBoxKey(Component* component) {
    using namespace widgethandlers;
    auto* box = dynamic_cast<uInterface::EditBox3D*>(component);
    if (!box) return;
    const InterfaceInputEvent& key = m_lastEvent;
    const bool erase = key.backspace != 0 || key.character == kBackspace;
    char c = static_cast<char>(key.character & 0xFF);
    bool accepted = true;
    if (!erase) {
        if (key.character == 0 || key.character > 0xFF || std::iscntrl(static_cast<unsigned char>(c))) accepted = false;
        // The box names a saved game: letters, digits, blanks, '-' and '_', nothing that could
        // reach out of the saved-games folder or split a name at a dot.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_') accepted = false;
        if (key.shift && std::islower(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The last character is the cursor slot, not a typed one.
        if (box->GetText().size() > kMaxTypedCharacters) accepted = false;
    }
    if (accepted && !m_typingGuard && HasRoom(*box)) {
        m_typingGuard = true;
        box->SetText((erase ? Erased(box->GetText()) : Inserted(box->GetText(), c)).c_str());
    }
    if (!key.keyDown) m_typingGuard = false;
    box->Invalidate();
}

void MANInterfaceManager::OnNumericEditBoxKey(Component* component) {
    using namespace widgethandlers;
    auto* box = dynamic_cast<uInterface::EditBox3D*>(component);
    if (!box) return;
    const InterfaceInputEvent& key = m_lastEvent;
    const bool erase = key.backspace != 0 || key.character == kBackspace;
    const bool digit = key.character >= '0' && key.character <= '9';
    if ((erase || digit) && !m_typingGuard && HasRoom(*box)) {
        m_typingGuard = true;
        const std::string& text = box->GetText();
        box->SetText((erase ? Erased(text) : Inserted(text, static_cast<char>(key.character))).c_str());
    }
    if (!key.keyDown) m_typingGuard = false;
    box->Invalidate();
}

void MANInterfaceManager::OnArrowPressed(Component* component) {
    using namespace widgethandlers;
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(component);
    if (!control) return;
    Component* part = control->GetPartUnderMouse();
    if (part == control) {
        OnEditBoxClick(control);
        return;
    }
    if (dynamic_cast<uInterface::Imagen3D*>(part)) part->SetPressed(true);
    if (control->HasKeyboardFocus()) {
        control->SetFocus(false);
        m_keyboardFocus = nullptr;
    }
    ApplyArrowValue(control, true);
    control->Invalidate();
}

void MANInterfaceManager::OnArrowReleased(Component* component) {
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(component);
    if (!control) return;
    Component* part = control->GetPartUnderMouse();
    if (part && part != control && dynamic_cast<uInterface::Imagen3D*>(part)) part->SetPressed(false);
    ApplyArrowValue(control, false);
    if (control->GetName() == std::string("science_cf")) {
        uInterface::Window3D* window = widgethandlers::WindowOf(control);
        sciencewindow::RefreshStrip(window, widgethandlers::PlayerFaction());
    }
    control->Invalidate();
}

void MANInterfaceManager::ApplyArrowValue(Component* component, bool pressed) {
    using namespace widgethandlers;
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(component);
    CMANFaction* faction = PlayerFaction();
    if (!control || !faction) return;
    const std::string name = control->GetName();
    if (name == "EconomyAc") {
        uInterface::Window3D* window = WindowOf(control);
        auto* box = dynamic_cast<uInterface::CheckBox3D*>(window ? window->FindComponent("cb") : nullptr);
        if (box && box->IsChecked()) {
            box->SetChecked(false);
            faction->DisableAutomaticTaxesControl();
            if (CampaignServices::Network().IsActive())
                CampaignServices::OrderNetwork().SendAutomaticTask(faction->GetNation(), 2, false);
        }
        if (pressed) {
            // Every territory of the faction takes the rate; the average follows.
            const float rate = control->GetValue();
            for (C_MANTerritory* territory : faction->GetTerritories())
                if (territory) territory->SetTaxRate(rate);
            faction->RefreshAverageTaxRate();
            if (CampaignServices::Network().IsActive())
                CampaignServices::OrderNetwork().SendUpdateGlobalTaxes(faction->GetNation(), rate);
            if (++m_taxChanges > 4 && !m_taxAdviceGiven) {
                m_taxAdviceGiven = true;
                CampaignServices::Windows().QueueAdvisorHint(kTaxAdvice);
            }
        }
        control->SetPercentValue(faction->GetAverageTaxRate());
    } else if (name == "science_cf") {
        // No research centre means no research: the control shows 0.
        float rate = control->GetValue();
        if (faction->GetResearchPointsPerTurn() <= 0) {
            rate = 0.0f;
            control->SetPercentValue(0.0f);
        }
        if (rate != faction->GetResearchLevelRate()) {
            faction->SetResearchLevelRate(rate);
            CampaignServices::Research().SendResearchLevelRate(faction->GetNation(), rate);
        }
    } else if (name == "TF_taxes") {
        CMANTerritoryDetailsWindow::OnTaxRateChanged(control);
    }
}

void MANInterfaceManager::OnScrollBarPress(Component* component) {
    auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(component);
    if (!bar) return;
    bar->Press(m_lastEvent, GetLastEventRay());
    bar->Invalidate();
}

void MANInterfaceManager::OnScrollBarRelease(Component* component) {
    auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(component);
    if (!bar) return;
    bar->Release(m_lastEvent, GetLastEventRay());
    bar->Invalidate();
}

void MANInterfaceManager::OnScrollBarDrag(Component* component) {
    auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(component);
    if (!bar) return;
    bar->DragTo(m_lastEvent, GetLastEventRay());
    if (!m_active) {
        DropCapture();
        return;
    }
    if (auto* caption = dynamic_cast<uInterface::Variable<char>*>(m_active->FindComponent("tec_seleccionada")))
        caption->Bind(m_blankCaption);
    bar->Invalidate();
}

void MANInterfaceManager::OnAutomaticTaxesBox(Component* component) {
    using namespace widgethandlers;
    auto* box = dynamic_cast<uInterface::CheckBox3D*>(component);
    if (!box) return;
    PlaySound(kClickSound);
    CMANFaction* faction = PlayerFaction();
    const bool on = !box->IsChecked();
    box->SetChecked(on);
    if (faction) {
        if (on)
            faction->EnableAutomaticTaxesControl();
        else
            faction->DisableAutomaticTaxesControl();
        if (CampaignServices::Network().IsActive()) CampaignServices::OrderNetwork().SendAutomaticTask(faction->GetNation(), 2, on);
    }
    box->Invalidate();
}

// A unit card pressed: the unit is ordered in the selected territory (sent in a network game).
void MANInterfaceManager::OnUnitCardPressed(Component* component) {
    auto* list = dynamic_cast<uInterface::ListaFichas*>(component);
    if (!list) return;
    uInterface::FichaUnidad* card = list->GetCardUnderPress();
    if (!card || !card->IsEnabled() || card->GetElementId() < 0) return;
    card->SetCardPressed(true);
    CMANTerritoryDetailsWindow::OrderUnitFromCard(list);
    list->Invalidate();
}

void MANInterfaceManager::OnUnitCardReleased(Component* component) {
    auto* list = dynamic_cast<uInterface::ListaFichas*>(component);
    if (!list) return;
    uInterface::FichaUnidad* card = list->GetCardUnderPress();
    if (!card || !card->IsEnabled()) return;
    card->SetCardPressed(false);
    card->Invalidate();
    // The territory the order went to stays the window's (not the globe's selection).
    if (Window3D* window = FindWindow("TerritoryDetails")) RefreshWindow(window, 1);
}

void MANInterfaceManager::OnExIconPressed(Component* component) {
    // The battle manager's value goes back to its reset value by its own reset; it has no setter.
    if (component) component->Invalidate();
}

void MANInterfaceManager::ShowTechnologyName(int technology) {
    if (!m_active || technology < 0) return;
    auto* caption = dynamic_cast<uInterface::Variable<char>*>(m_active->FindComponent("tec_seleccionada"));
    if (!caption) return;
    const char* text = CTexto::GetInstancePtr()->GetText(widgethandlers::kTechnologyNameBase + technology);
    if (!text) return;
    std::strncpy(m_technologyCaption, text, sizeof m_technologyCaption - 1);
    m_technologyCaption[sizeof m_technologyCaption - 1] = '\0';
    caption->Bind(m_technologyCaption);
}

