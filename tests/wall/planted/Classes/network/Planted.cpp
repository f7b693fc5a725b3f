#include "tools/editor/EditorScreen.h"
