#pragma once
// The resources the game cannot run without, checked once at launch: a
// level played with a refused "shapes.plist" or a cut "s.bin" would end in
// the fail dialog every time, so a damaged install stops the launch with one
// message naming the file instead of playing on broken. Resources the game
// can do without (one picture, one sound) are not checked here; they are
// logged and skipped where they are used.
#include <string>

namespace InstallCheck {

// Empty when every essential resource reads; otherwise one sentence that
// names the first damaged file ("s.bin holds 3 of the 7 tuning values").
std::string firstDamage();

}  // namespace InstallCheck
