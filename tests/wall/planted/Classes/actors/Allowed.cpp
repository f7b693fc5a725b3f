#include "data/CTool.h"
#include "kit/QPLKit.h"
