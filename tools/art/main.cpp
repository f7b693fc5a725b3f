// Draws every image and animation atlas of the resource set the art tool owns.
//   gd_art OUT_DIR [--list]
#include <cstdio>
#include <cstring>

#include "ArtTool.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--list]\n", argv[0]);
        return 2;
    }
    art::Output out(argv[1]);
    art::writeTitleArt(out);
    art::writeStoryArt(out);
    art::writeUiArt(out);
    art::writeDigitAtlases(out);
    art::writeStageArt(out);
    art::writePlayArt(out);
    art::writeCharacterArt(out);
    art::writeEffectArt(out);
    art::writeMapArt(out);
    art::writeItemArt(out);
    art::writeRopeArt(out);
    if (argc > 2 && std::strcmp(argv[2], "--list") == 0) out.printListing();
    return out.failed() ? 1 : 0;
}
