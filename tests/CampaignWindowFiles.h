// Small campaign window files for tests: written loose as "Tables/Windows/<name>.xml" in the
// working directory (a testsupport::ScopedTempDir), where the data files fall back to.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "TestSupport.h"

namespace testsupport {

// One element line of a window file: composed (a container of `children` elements) or a leaf.
struct WindowElement {
    bool composed = false;
    int type = 6;
    std::string name;
    int children = 0;
    std::string extra;  // more attributes, as written
};

inline WindowElement TextElement(const std::string& name) { return {false, 6, name, 0, "txtid=\"-1\""}; }
inline WindowElement ButtonElement(const std::string& name) { return {true, 23, name, 0, "imagename=\"boton\""}; }
inline WindowElement VideoElement(const std::string& name) { return {false, 30, name, 0, ""}; }

inline std::string WindowFileText(const std::string& window, std::initializer_list<WindowElement> elements) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<window>\n";
    xml += "<window_data name=\"" + window +
           "\" sizeX=\"8\" sizeY=\"6\" posX2D=\"0.5\" posY2D=\"0.5\" type=\"1001\" distanceX=\"0\" "
           "distanceY=\"0\" titleTxt=\"-1\"/>\n";
    for (const WindowElement& e : elements) {
        xml += e.composed ? "<composed_data" : "<component_data";
        xml += " type=\"" + std::to_string(e.type) + "\" name=\"" + e.name +
               "\" sizeX=\"1\" sizeY=\"0.5\" posX2D=\"0.1\" posY2D=\"0.1\" distanceX=\"1\" distanceY=\"1\"";
        if (e.composed) xml += " numComponents=\"" + std::to_string(e.children) + "\"";
        if (!e.extra.empty()) xml += " " + e.extra;
        xml += "/>\n";
    }
    xml += "</window>\n";
    return xml;
}

inline void WriteWindowFile(const std::string& window, std::initializer_list<WindowElement> elements = {}) {
    std::filesystem::create_directories("Tables/Windows");
    WriteFile("Tables/Windows/" + window + ".xml", WindowFileText(window, elements));
    ClearLoosePathCache();
}

// The windows the campaign rules open in the older tests: plain ones with the elements named.
inline void WriteCampaignWindowFiles() {
    WriteWindowFile("ok_cancel", {TextElement("Texto1"), ButtonElement("accept"), ButtonElement("cancelar")});
    WriteWindowFile("MilestoneVideo", {VideoElement("Video")});
    WriteWindowFile("StatisticsWindow");
    WriteWindowFile("Warning", {{false, 5, "textbox", 0, ""}});
    WriteWindowFile("CommonNew", {{false, 5, "textbox", 0, ""}});
    WriteWindowFile("diplomacia", {VideoElement("Video")});
    WriteWindowFile("TerritoryDetails");
    WriteWindowFile("ArmyDetails");
    WriteWindowFile("merge");
    WriteWindowFile("MenuPrincipal");
}

// A folder of the test's own, the working directory while it lives, from which the data files
// are read loose: the campaign windows above are written into it.
class CampaignWindowFolder {
public:
    CampaignWindowFolder() {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        WriteCampaignWindowFiles();
    }
    ~CampaignWindowFolder() {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    CampaignWindowFolder(const CampaignWindowFolder&) = delete;
    CampaignWindowFolder& operator=(const CampaignWindowFolder&) = delete;

private:
    ScopedTempDir m_dir;
};

}  // namespace testsupport
