#include "level/CGameScene.h"
#include "ui/CSceneNode.h"
