#include "platform/CDevice.h"
#include "ui/CUINodeCache.h"
