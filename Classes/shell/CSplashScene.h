#pragma once
// The story screen, shown until the story has been seen once: the story text
// scrolls up through a clipped window until it has passed or the player
// skips it; then the world map follows.
#include "ui/CSceneNode.h"

class CRectLayer;

class CSplashScene : public CSceneNode {
public:
    static CSplashScene* sharedScene();
    static void purgeScene();

    void initScene() override;
    void releaseScene() override;
    bool updateScene(float dt) override;
    void handleButton(eng::Ref* sender, int event) override;

    // The story label inside the clip window (null before initScene or when
    // the document could not be read).
    eng::Node* storyLabel() const { return m_label; }
    CRectLayer* clipLayer() const { return m_clip; }

private:
    CSplashScene() = default;
    void finishStory();
    // The last line has risen past the top of the window: nothing is left
    // to read, so the map follows at once (the label's top passing 630 is
    // the latest it may happen, for the longest text).
    bool textHasLeftWindow() const;
    eng::Node* m_label = nullptr;
    CRectLayer* m_clip = nullptr;
    bool m_leaving = false;
};
