#pragma once
// The items a level start offers and the level screen plays, by id, and a
// level's item code: three decimal digits, one item id per level start slot,
// slot 0 the hundreds digit ("16" reads as 0, 1, 6).
namespace ItemCode {

constexpr int SLOTS = 3;
constexpr int ITEM_KINDS = 7;
constexpr int NO_ITEM = -1;

// Uses the level screen starts with for a chosen item, by id (0: it acts by
// itself).
inline constexpr int START_USES[ITEM_KINDS] = {0, 3, 3, 3, 0, 0, 0};

// The item ids of the three slots. A digit that names no item (7, 8, 9) and
// every slot of a negative code give NO_ITEM: that slot offers nothing.
// Returns false when any slot came out empty that way.
bool split(int code, int slotItem[SLOTS]);

// The slot the level start hint advises from the eighth level on: the sum of
// the offered item ids mod 3 (empty slots add nothing).
int advisedSlot(const int slotItem[SLOTS]);

// The item name ("item_add_bubbles" ...), "" outside 0..6.
const char* itemName(int id);

// Uses the level screen starts with for a chosen item (0: it acts by itself).
int startUses(int id);

}  // namespace ItemCode
