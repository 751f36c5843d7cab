// A campaign interface manager reading window files written by the test into its working folder,
// over the toolkit's recording device and in-memory window frames, with the player on nation 3.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Interface3D/WindowTestSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "TestSupport.h"

namespace windowfiletest {

// Builds the ground for tests that write a window file, load it through the interface manager and
// look at the widget tree that results. The fixture hands its recorders to the global service
// holders, creates the player's faction and then registers the window variables, so their names
// can bind to that faction. String builders produce one element per line, which a test joins in
// file order before writing and loading them. Teardown releases the managers first and unhooks the
// recorders afterwards.
class RecordingSound : public ICampaignSound {
public:
    void Play2DSound(int effect, float /*volume*/) override { sounds.push_back(effect); }
    std::vector<int> sounds;
};

class RecordingServices : public IMANInterfaceServices {
public:
    void SetCursor(int kind) override { cursors.push_back(kind); }
    std::vector<int> cursors;
};

constexpr int kPlayerNation = 3;

class WindowFileTest : public wintest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        CampaignServices::SetSound(&sound);
        MANInterfaceServices::Set(&services);
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        faction = factions->CreateFaction(kPlayerNation);
        faction->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(kPlayerNation);
        ui = MANInterfaceManager::GetInstancePtr();
        // Comes after the faction is created and made the player's, since registered names take
        // their addresses from the viewed faction; without one a name such as v_taxes has a kind
        // but a null address.
        ui->RegisterWindowVariables();
    }
    void TearDown() override {
        MANInterfaceManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        MANInterfaceServices::Set(nullptr);
        CampaignServices::SetSound(nullptr);
        WindowFixture::TearDown();
    }

    // "Tables/Windows/<name>.xml" with the elements given (one per line).
    void WriteWindow(const std::string& name, const std::string& elements) {
        std::filesystem::create_directories("Tables/Windows");
        testsupport::WriteFile("Tables/Windows/" + name + ".xml", "<?xml version=\"1.0\"?>\n<window>\n" + elements + "</window>\n");
        ClearLoosePathCache();
    }
    static std::string Window(const std::string& name) {
        return "<window_data name=\"" + name + "\" sizeX=\"10\" sizeY=\"6\" posX2D=\"0.1\" posY2D=\"0.1\" type=\"1001\" "
               "distanceX=\"-3\" distanceY=\"2\"/>\n";
    }
    // The count says how many of the elements that follow belong to this container; nesting comes
    // from that number alone, as no closing tag is written.
    static std::string Composed(int type, const std::string& name, int children, const std::string& extra = "") {
        return "<composed_data type=\"" + std::to_string(type) + "\" name=\"" + name + "\" numComponents=\"" +
               std::to_string(children) + "\" sizeX=\"2\" sizeY=\"1\" " + extra + "/>\n";
    }
    static std::string Element(int type, const std::string& name, const std::string& extra = "") {
        return "<component_data type=\"" + std::to_string(type) + "\" name=\"" + name +
               "\" sizeX=\"1\" sizeY=\"0.5\" " + extra + "/>\n";
    }
    // Looks the window up by name after loading, so a file that registered nothing gives null,
    // which tests check before using the result.
    uInterface::Window3D* Load(const std::string& name) {
        ui->LoadWindow(name);
        return ui->FindWindow(name);
    }
    static std::string ParentName(uInterface::Component* c) {
        return c && c->GetParent() ? c->GetParent()->GetName() : "(none)";
    }

    RecordingSound sound;
    RecordingServices services;
    CMANFaction* faction = nullptr;
    MANInterfaceManager* ui = nullptr;
};

}  // namespace windowfiletest
