#include "ui/CUINodeCache.h"
