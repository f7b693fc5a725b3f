// The browser keeps the writable folder in its persistent storage; the page
// (web/shell.html) mounted it and filled it before the game started, and
// stores it back when asked.
#include "engine/platform/WritableStorage.h"

#include <emscripten.h>

namespace eng {

void keepWritableFiles() {
    EM_ASM({
        if (Module.gdKeepFiles) Module.gdKeepFiles();
    });
}

}  // namespace eng
