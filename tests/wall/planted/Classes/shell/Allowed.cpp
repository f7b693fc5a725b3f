#include "record/CRecordManager.h"
#include "ui/CUINodeCache.h"
