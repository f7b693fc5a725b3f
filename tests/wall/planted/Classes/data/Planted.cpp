#include "engine/base/Log.h"
#include "../ui/CTouchLayer.h"
