#pragma once
// The title screen: artwork, the title image in the device's language and a
// pulsing tap prompt; a touch anywhere leaves it (to the story the first
// time, to the world map later).
#include <set>

#include "ui/CSceneNode.h"

class CMenuScene : public CSceneNode {
public:
    static CMenuScene* sharedScene();
    static void purgeScene();

    void initScene() override;
    void onTouchesEnded(const std::set<eng::Touch*>& touches) override;
    // The tap prompt: the keyboard's one target here.
    void addFocusTargets(std::vector<eng::FocusTarget>& targets) override;

    // The title image file and position for a language code ("zh", "ja", ...).
    static const char* titleImageForLanguage(const std::string& language, eng::Point& position);

private:
    CMenuScene() = default;
};
