// On the desktop the writable folder is the disk itself: nothing to do.
#include "engine/platform/WritableStorage.h"

namespace eng {

void keepWritableFiles() {}

}  // namespace eng
