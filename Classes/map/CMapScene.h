#pragma once
// The world-map screen. Until the map itself is built this is a simple
// placeholder: a background and a caption.
#include "shell/CSceneNode.h"

class CMapScene : public CSceneNode {
public:
    static CMapScene* sharedScene();
    static void purgeScene();

    void initScene() override;
    // Shows the record's lives, coins and gems in the top bar.
    void updateLabelInfo();

private:
    CMapScene() = default;
};
