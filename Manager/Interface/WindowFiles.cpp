// Reading window files: a flat run of elements whose nesting is given by child counts.
#include <cstdio>
#include <cstring>
#include <utility>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFactionManager.h"
#include "Services/Log.h"

namespace windowfiles {

constexpr int kLoadingCursor = 46;
constexpr int kInterfaceCursor = 45;
// A window takes up to this many direct children.
constexpr int kWindowChildBudget = 1000;
// The longest window name a file path is made from.
constexpr std::size_t kMaxWindowName = 200;

// Climbs the parent links from the component, so root counts as inside itself and a null component
// is inside nothing. The links must still be intact, which is why callers ask before a tree is
// destroyed.
bool IsInside(const uInterface::Component* component, const uInterface::Component* root) {
    for (; component; component = component->GetParent())
        if (component == root) return true;
    return false;
}

// The campaign texture pack and the interface model pack, opened for the load when nobody else has.
class LoadPackScope {
public:
    // Each pack is opened only if it is closed, and its flag turns true only if the opening worked
    // here. A pack somebody else opened therefore stays open after the load.
    LoadPackScope() {
        CDataFile& textures = CTexture::GetDataFile();
        if (!textures.IsOpen()) {
            m_texturePack = textures.SelectPack(MANInterfaceManager::kCampaignTexturePack);
            if (!m_texturePack) textures.CloseIfOpen();
        }
        CResourceManager* resources = GetResourceManager();
        CDataFileManager* files = CDataFileManager::GetInstancePtr();
        const char* packName = files->GetPackName(MANInterfaceManager::kInterfaceModelPack);
        IModelReader* reader = resources ? resources->GetModelReader() : nullptr;
        // The tests run left to right: the reader is checked before it is asked anything, and
        // packName before it is used as a path. If one fails, the load goes on without opening the
        // pack.
        m_modelPack = reader && !reader->IsModelPackOpen() && !files->GetLooseFilesOnly() && packName &&
                      LoosePathExists(packName) && resources->OpenModelPack(MANInterfaceManager::kInterfaceModelPack);
    }
    ~LoadPackScope() {
        if (m_modelPack) {
            if (CResourceManager* resources = GetResourceManager()) resources->CloseModelPack();
        }
        if (m_texturePack) CTexture::GetDataFile().CloseIfOpen();
    }
    LoadPackScope(const LoadPackScope&) = delete;
    LoadPackScope& operator=(const LoadPackScope&) = delete;

private:
    bool m_texturePack = false;
    bool m_modelPack = false;
};

// A window file's button is an icon with its caption written to its right ("<name>Caption"): the
// player reads the caption as the button, so the icon reaches under it (Update measures it once
// the window stands on the screen).
constexpr const char* kCaptionSuffix = "Caption";

// A text named "acceptCaption" looks under its parent for an icon "accept" and gives it the full
// caption name. A text called just "Caption" is passed over. The search runs once, as the text is
// made, so the icon has to be there already.
void SpanCaption(uInterface::Composed* parent, uInterface::Component* widget) {
    if (!parent || !widget) return;
    const std::string name = widget->GetName();
    const std::size_t suffix = std::strlen(kCaptionSuffix);
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kCaptionSuffix) != 0) return;
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(parent->FindComponent(name.substr(0, name.size() - suffix).c_str())))
        icon->SetCaptionName(name);
}

}  // namespace windowfiles

// The parse calls OnStartElement, which builds and registers the window and leaves it in
// m_fileWindow. A refused name returns before the cursor or the build state is touched.
void MANInterfaceManager::LoadWindow(const std::string& name) {
    if (name.empty() || name.size() > windowfiles::kMaxWindowName) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::LoadWindow", "nombre de ventana no valido (%zu caracteres)",
               name.size());
        return;
    }
    MANInterfaceServices::Get().SetCursor(windowfiles::kLoadingCursor);
    {
        windowfiles::LoadPackScope packs;
        // Every file starts from an empty build stack: what an earlier file left open stays there.
        m_buildStack.clear();
        // Without this reset a file with no window_data would give the national marks to the
        // window of the previous load.
        m_fileWindow = nullptr;
        m_earlyElementLogged = false;
        const std::string path = "Tables\\Windows\\" + name + ".xml";
        XmlParseFile(path.c_str(), 0);
        // The stack may still hold raw pointers to containers in m_discardContainers, which are
        // destroyed below.
        m_buildStack.clear();
        // The widgets of refused containers go now; no pointer of the manager may be left on them.
        for (const auto& discard : m_discardContainers) {
            if (m_currentTechCard && windowfiles::IsInside(static_cast<Component*>(m_currentTechCard), discard.get()))
                m_currentTechCard = nullptr;
            ForgetComponent(discard.get());
            uInterface::EditBox3D::ClearFocusWithin(discard.get());
        }
        // Destroyed only after the loop, because IsInside needs the parent links of the whole
        // tree.
        m_discardContainers.clear();
        if (m_fileWindow) GiveNationalMarks(m_fileWindow);
    }
    MANInterfaceServices::Get().SetCursor(windowfiles::kInterfaceCursor);
}

// A mark is found by the name it has in the window file and gets the texture of the player's
// faction: for index 3, "sello_0.dds" is given "sello_3.dds". A window without a mark, or with
// another kind of widget under that name, is left as it is.
void MANInterfaceManager::GiveNationalMarks(Window3D* window) {
    const int slot = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
    static constexpr const char* kMarks[][2] = {{"sello_0.dds", "sello_%d.dds"}, {"MarcaAgua_0.dds", "MarcaAgua_%d.dds"}};
    for (const auto& mark : kMarks) {
        auto* image = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(mark[0]));
        if (!image) continue;
        char texture[64];
        std::snprintf(texture, sizeof texture, mark[1], slot);
        image->SetImage(texture);
        image->SetAcceptsMouse(false);
    }
}

// Chooses two callbacks by the window's exact name. The statistics and resolution names change
// only the release and keep the click sound; the four single names change only the press and still
// hide the window on release.
void MANInterfaceManager::BindCloseButton(Window3D* window) {
    static constexpr const char* kStatistics[] = {
        "BattleStatistics",           "BattleStatisticsGround2Nations", "BattleStatisticsGroundNNations",
        "BattleStatisticsAir2Nations", "BattleStatisticsAirNNations",   "BattleStatisticsNaval2Nations",
        "BattleStatisticsNavalNNations"};
    static constexpr const char* kResolution[] = {
        "AttackResolution",           "AttackResolutionGround2Nations", "AttackResolutionGroundNNations",
        "AttackResolutionAir2Nations", "AttackResolutionAirNNations",   "AttackResolutionNaval2Nations",
        "AttackResolutionNavalNNations"};
    const std::string name = window->GetName();
    auto isOneOf = [&name](const auto& names) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    };
    void (MANInterfaceManager::*release)(Component*) = &MANInterfaceManager::HideWindow;
    void (CMANInterfaceFunctions::*press)(Component*) = &CMANInterfaceFunctions::PlayClickSound;
    if (isOneOf(kStatistics)) {
        release = &MANInterfaceManager::CloseFromButton;
    } else if (isOneOf(kResolution)) {
        release = &MANInterfaceManager::CloseBattleWindow;
    } else if (name == "Economy") {
        press = &CMANInterfaceFunctions::OnEconomyWindowEvent;
    } else if (name == "diplomacia") {
        press = &CMANInterfaceFunctions::OnDiplomacyWindowEvent;
    } else if (name == "StatisticsWindow") {
        press = &CMANInterfaceFunctions::OnFinalStatisticsClosed;
    } else if (name == "MilestoneVideo") {
        press = &CMANInterfaceFunctions::OnMilestoneVideoClosed;
    }
    // The close button owns both; without one they are deleted.
    window->SetCloseFunctors(MakeFunctor(this, release), MakeFunctor(&m_functions, press));
}

// The move into the slot destroys the old window, so pointers to it or into it are dropped first,
// while its tree still stands. If old is not in the registry, the new window is added at the end.
void MANInterfaceManager::ReplaceRegisteredWindow(Window3D* old, std::unique_ptr<Window3D> window) {
    for (auto& slot : m_registry) {
        if (slot.get() != old) continue;
        ForgetComponent(old);
        uInterface::EditBox3D::ClearFocusWithin(old);
        if (m_currentTechCard && windowfiles::IsInside(static_cast<Component*>(m_currentTechCard), old))
            m_currentTechCard = nullptr;
        std::erase(m_windowStack, old);
        if (m_building == old) m_building = nullptr;
        if (m_active == old) m_active = nullptr;
        slot = std::move(window);
        return;
    }
    m_registry.push_back(std::move(window));
}

// window_data starts a window and resets the stack; composed_data and component_data add a widget
// to the container on top of it. Nesting comes from order alone: a composed element with
// numComponents above 0 becomes the new top and takes the elements that follow.
void MANInterfaceManager::OnStartElement(const char* element, const CXMLAttributes& attributes,
                                         std::int32_t /*userValue*/) {
    if (!element) return;
    if (std::strcmp(element, "window_data") == 0) {
        const std::string name = attributes.GetString("name", "-1");
        const auto sizeX = static_cast<int>(attributes.GetDouble("sizeX", -1.0));
        const auto sizeY = static_cast<int>(attributes.GetDouble("sizeY", -1.0));
        const auto posX = static_cast<float>(attributes.GetDouble("posX2D", -1.0));
        const auto posY = static_cast<float>(attributes.GetDouble("posY2D", -1.0));
        const std::int32_t type = attributes.GetInt("type", -1);
        const auto distanceX = static_cast<float>(attributes.GetDouble("distanceX", -1.0));
        const auto distanceY = static_cast<float>(attributes.GetDouble("distanceY", -1.0));
        const std::int32_t title = attributes.GetInt("titleTxt", -1);
        const std::string background = attributes.GetString("bimage", "WBackgroundTxt.dds");

        auto window = std::make_unique<Window3D>(nullptr, name.c_str(), sizeX, sizeY, vector2<float>{posX, posY}, type,
                                                 title, background.c_str());
        Window3D* built = window.get();
        built->SetLayoutPosition(posX, posY);
        built->SetPosition2D(distanceX, distanceY);
        built->UpdatePlacement();
        built->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnWindowPressed));
        built->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(this, &MANInterfaceManager::OnWindowReleased));
        BindCloseButton(built);
        // A second file of a registered name replaces that window where it stands in load order.
        if (Window3D* old = FindWindow(name))
            ReplaceRegisteredWindow(old, std::move(window));
        else
            m_registry.push_back(std::move(window));
        // Set after the replacement, which clears m_building when the old window was the one being
        // built.
        m_building = built;
        m_fileWindow = built;
        // A second window_data in the same file ends the containers still open, so what follows
        // goes into the new window.
        m_buildStack.clear();
        m_buildStack.push_back({built, windowfiles::kWindowChildBudget});
        return;
    }
    const bool composed = std::strcmp(element, "composed_data") == 0;
    if (!composed && std::strcmp(element, "component_data") != 0) return;
    if (m_buildStack.empty()) {
        // Before the file's window (or after its budget): nowhere to put it.
        if (!m_earlyElementLogged) {
            ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::OnStartElement",
                   "elemento \"%s\" fuera de una ventana: ignorado", element);
            m_earlyElementLogged = true;
        }
        return;
    }
    const std::int32_t type = attributes.GetInt("type", -1);
    Composed* parent = m_buildStack.back().container;
    Component* widget = nullptr;
    bool keepsToolTip = false;
    if (composed) {
        widget = CreateComposedElement(type, attributes, parent);
        if (widget && type == uInterface::UI_TYPE_PULSABLEICON) BindWindowButtons(widget);
        keepsToolTip = widget != nullptr;
    } else {
        // Returns without CountChild, so a title is not charged to its parent: a container with
        // numComponents 2 takes the title and two more elements.
        if (type == uInterface::UI_TYPE_TITLE3D) return;
        widget = CreateComponentElement(type, attributes, parent);
        if (widget && type == uInterface::UI_TYPE_TEXT3D) windowfiles::SpanCaption(parent, widget);
        keepsToolTip = widget && (type == uInterface::UI_TYPE_BUTTON3D || type == uInterface::UI_TYPE_CHECKBOX3D ||
                                  type == uInterface::UI_TYPE_IMAGEN3D || type == uInterface::UI_TYPE_VIDEOITEM);
    }
    if (keepsToolTip) widget->SetToolTipIds({attributes.GetInt("tooltipId", -1)});
    if (composed) {
        // Read as a double and cut to an integer. An absent count gives -1, and with 0 or less the
        // element is counted as a plain child.
        const std::int32_t children = static_cast<std::int32_t>(attributes.GetDouble("numComponents", -1.0));
        if (children > 0) {
            // A widget that could not be created is null and stays null through the cast, so its
            // children take the same discard route as those of a widget that cannot hold any.
            auto* container = dynamic_cast<Composed*>(widget);
            if (!container) {
                // Its children are made and then dropped with it, never left without a parent.
                m_discardContainers.push_back(std::make_unique<Composed>(nullptr));
                container = m_discardContainers.back().get();
                if (widget)
                    ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::OnStartElement",
                           "el elemento \"%s\" de tipo %d no admite hijos", widget->GetName(), type);
            }
            // The container is not counted in its parent yet; CountChild does that when its last
            // child is in.
            m_buildStack.push_back({container, children});
            return;
        }
    }
    // Counted even when no widget came out, because the file's child counts include the element.
    CountChild();
}

// Stores the functor and hands the same pointer back for use. Null is passed through and not
// stored.
TVoidFunctor* MANInterfaceManager::StoreFunctor(TVoidFunctor* functor) {
    if (!functor) return nullptr;
    m_functorStore.emplace_back(functor);
    return functor;
}

// Counts one finished element on the top container. With a window at 1000 and a container of 2 on
// it, the first child leaves 1, the second leaves 0, the container is popped and the window drops
// to 999.
void MANInterfaceManager::CountChild() {
    if (m_buildStack.empty()) return;
    --m_buildStack.back().remaining;
    // One leaf can close several levels: with 1 left in both an inner and an outer container, the
    // inner one ends, counts as the last child of the outer one, and that ends too. The stack can
    // run empty here, hence the test before the second decrement.
    while (!m_buildStack.empty() && m_buildStack.back().remaining < 1) {
        m_buildStack.pop_back();
        if (!m_buildStack.empty()) --m_buildStack.back().remaining;
    }
}
