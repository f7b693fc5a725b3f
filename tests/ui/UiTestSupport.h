#pragma once
// Helpers shared by the UI tests: a booted game on the title screen, and
// quick looks at the alert boxes.
#include "engine/director/Director.h"
#include "engine/text/LabelText.h"
#include "shell/CSceneManager.h"
#include "ui/CSceneNode.h"
#include "support/TestHost.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace uitest {

inline TestHost::Options options(bool online = false, bool pixels = false, const std::string& lang = "en") {
    TestHost::Options o;
    o.online = online;
    o.pixels = pixels;
    o.lang = lang;
    return o;
}

inline CSceneNode* currentScreen() { return CSceneManager::sharedSceneManager()->currentScreen; }

inline CUINodeCache* cache() { return CUINodeCache::sharedUINodeCache(); }

inline std::string labelText(eng::Node* root, int tag) {
    eng::Node* node = root ? root->getChildByTag(tag) : nullptr;
    auto* label = dynamic_cast<eng::LabelText*>(node);
    return label ? label->getString() : std::string("<no label>");
}

// Alert boxes are 288 x 208, centred: their buttons sit 36 above the
// bottom edge (y = 240 - 104 + 36 = 172); single buttons in the middle,
// pairs 64 to either side.
constexpr float kAlertButtonY = 172;
constexpr float kAlertInsideNoButtonY = 290;  // on the panel, above the buttons

}  // namespace uitest
