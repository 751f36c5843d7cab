// The menus' tool-tip. Least body until the menu framework lands: hidden with no text, deleted
// by the menu state on exit and by the global release.
#pragma once

#include <string>

#include "Services/Singleton.h"

namespace GameMenu {

class CMenuToolTip : public ISingleton<CMenuToolTip> {
public:
    void Hide() {
        m_visible = false;
        m_text.clear();
    }
    void Show(const std::string& text) {
        m_visible = true;
        m_text = text;
    }
    bool IsVisible() const { return m_visible; }
    const std::string& GetText() const { return m_text; }

private:
    bool m_visible = false;
    std::string m_text;
};

}  // namespace GameMenu
