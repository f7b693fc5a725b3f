#include "map/CMapScene.h"
