#pragma once
// What the level screen refuses in a level block before it plays it, as the
// level compiler would refuse the source: an actor table that cannot be read
// (data/BlockContainer.h: cut short, or more records than a block holds), a
// bubble record with a code that means nothing, or one that does not sit on
// a cell of the field (data/LevelLimits.h). Such a level would never end:
// bubbles far outside the walls fall for ever.
#include <string>

namespace LevelBlock {

// Empty for a block the game can play; otherwise what is wrong with it,
// naming the record ("record 5: bubble at (-32767, 1014) is not on the field").
std::string problem(const unsigned char* block, int size);

}  // namespace LevelBlock
