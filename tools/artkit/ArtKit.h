#pragma once
// artkit: everything the build-time art generators draw with.
//
//   #include "artkit/ArtKit.h"
//   artkit::Canvas canvas(64, 64);
//   artkit::drawBubble(canvas.cr(), 32, 32, 28, artkit::BubbleLook::Violet);
//   canvas.savePng(outDir + "/bubble.png");
//
// All drawing is in pixels of the content-scale-2 artwork (twice the design
// size). The light comes from the top left for every object.
#include "artkit/Color.h"
#include "artkit/Canvas.h"
#include "artkit/Noise.h"
#include "artkit/Shapes.h"
#include "artkit/Bubble.h"
#include "artkit/Text.h"
#include "artkit/Atlas.h"
