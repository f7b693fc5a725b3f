#include "engine/base/Log.h"
#include "shell/CSceneManager.h"
