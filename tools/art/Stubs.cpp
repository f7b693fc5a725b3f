/*
 * Empty bodies for four art writers: each returns without drawing or writing.
 */
#include "ArtTool.h"
namespace art {
void writeStoryArt(Output&) {}
void writeUiArt(Output&) {}
void writeDigitAtlases(Output&) {}
void writeStageArt(Output&) {}
}
