#include "data/CScene.h"
#include "kit/QPLKit.h"
