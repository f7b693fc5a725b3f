/*
 * Splits a level's three-digit item code into its slots and looks up what belongs to an item id.
 * The lookups test the id with isItem first, so NO_ITEM and other ids outside the tables add
 * nothing to the sum and give an empty name or 0 uses.
 */
#include "data/ItemCode.h"

namespace ItemCode {

namespace {
bool isItem(int id) { return id >= 0 && id < ITEM_KINDS; }

const char* const ITEM_NAMES[ITEM_KINDS] = {"item_add_bubbles",    "item_bomb_bubble",  "item_pulse_bubble",
                                            "item_rainbow_bubble", "item_double_score", "item_immortal_ninja",
                                            "item_long_aim_line"};
}  // namespace

bool split(int code, int slotItem[SLOTS]) {
    bool whole = code >= 0;
    // Works from the ones digit up: code 16 fills slots 2, 1 and 0 with 6, 1 and 0.
    for (int slot = SLOTS - 1; slot >= 0; --slot) {
        const int digit = code >= 0 ? code % 10 : NO_ITEM;
        slotItem[slot] = isItem(digit) ? digit : NO_ITEM;
        if (slotItem[slot] == NO_ITEM) whole = false;
        if (code >= 0) code /= 10;
    }
    return whole;
}

int advisedSlot(const int slotItem[SLOTS]) {
    int sum = 0;
    for (int slot = 0; slot < SLOTS; ++slot)
        if (isItem(slotItem[slot])) sum += slotItem[slot];
    return sum % SLOTS;
}

const char* itemName(int id) { return isItem(id) ? ITEM_NAMES[id] : ""; }

int startUses(int id) { return isItem(id) ? START_USES[id] : 0; }

}  // namespace ItemCode
