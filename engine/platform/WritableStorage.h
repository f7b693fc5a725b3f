#pragma once
// Where the writable folder's files finally live. On the desktop they are
// the files themselves, and a finished atomic write is already kept. In the
// browser the folder is a copy in memory of the page's persistent storage:
// every finished write asks for the copy to be stored back, whole, in one
// storage transaction, so a tab closed mid-save keeps the last stored state.

namespace eng {

// Called after each file in the writable folder has been written in full.
void keepWritableFiles();

}  // namespace eng
