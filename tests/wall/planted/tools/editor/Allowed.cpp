#include "shell/CSceneManager.h"
#include "level/CGameScene.h"
#include "EditorModel.h"
