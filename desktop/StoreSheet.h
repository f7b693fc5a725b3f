#pragma once
// The sandbox store's own confirmation sheet, as a phone's store shows one
// before it charges: the product's title and id and the price, with Buy and
// Cancel. It is the platform's UI, not the game's: built from engine nodes
// on top of whatever the game shows, and modal over the whole window (every
// touch outside its two buttons is swallowed, and no control below reacts).
// Its answer comes through the callback, once; closing it without a choice
// (the platform stand-in is torn down) answers nothing.
#include <functional>
#include <string>

class StoreSheet {
public:
    struct Product {
        std::string id, title, price;
    };
    // confirmed: Buy (true) or Cancel (false).
    using Answer = std::function<void(bool confirmed)>;

    // Shows the sheet over the running scene; false (nothing shown) when no
    // scene runs or a sheet is up already.
    static bool show(const Product& product, Answer answer);
    static bool isShown();
    // The back key on the sheet: Cancel, as a phone's store takes it. False
    // when no sheet is up.
    static bool cancel();
    static void close();
    // Where the two buttons are, in design coordinates (for tests and
    // scripts that tap them as a player would).
    static bool buttonPosition(bool buy, float& x, float& y);
};
