#pragma once
// Builds engine frame animations from numbered pictures "%s%d.png".
namespace eng {
class Animation;
}

class CAnimationHelper {
public:
    // `count` frames from the images prefix0.png .. prefix(count-1).png, each
    // the whole image. Missing images are skipped with a log line; null when
    // none was found.
    static eng::Animation* animationWithFile(const char* prefix, int count, float delay);
    // The same from sprite frames of those names in the frame cache.
    static eng::Animation* animationWithFrame(const char* prefix, int count, float delay);
};
