#include "ui/CSceneNode.h"
