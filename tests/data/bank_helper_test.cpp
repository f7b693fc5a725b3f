/*
 * Builds animations from numbered names, once from whole images in the texture cache and once from
 * entries in the sprite frame cache. Each test first fills the cache under prefix + number +
 * ".png", counting from 0, and then asks for an animation by prefix, count and delay. Sizes and
 * offsets differ per number, so a frame's rectangle shows which entry it came from.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/CAnimationHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {

eng::Texture* pixelTexture(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 200);
    return eng::Texture::createWithRGBA(pixels.data(), w, h);
}

TEST(BankHelper, NumberedImagesBecomeWholeImageFrames) {
    for (int i = 0; i < 3; ++i) {
        // The widths are 4, 5 and 6, so a 6 x 6 rectangle for frame 2 can only come from the third
        // image.
        eng::Texture* t = pixelTexture(4 + i, 6);
        eng::TextureCache::shared().addTexture(t, "helper_img" + std::to_string(i) + ".png");
    }
    eng::Animation* animation = CAnimationHelper::animationWithFile("helper_img", 3, 0.05f);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->delayPerUnit(), 0.05f);
    EXPECT_EQ(animation->frames()[2]->rectPixels(), eng::Rect(0, 0, 6, 6));
    for (int i = 0; i < 3; ++i)
        eng::TextureCache::shared().removeTextureForKey("helper_img" + std::to_string(i) + ".png");
    eng::AutoreleasePool::shared().drain();
}

TEST(BankHelper, NumberedSpriteFramesInOrder) {
    eng::Texture* texture = pixelTexture(16, 16);
    // Four cells of width 4 lie side by side, so frame 3 starts at x = 12.
    for (int i = 0; i < 4; ++i)
        eng::SpriteFrameCache::shared().addSpriteFrame(eng::SpriteFrame::create(texture, eng::Rect(i * 4.f, 0, 4, 4)),
                                                       "helper_fr" + std::to_string(i) + ".png");
    eng::Animation* animation = CAnimationHelper::animationWithFrame("helper_fr", 4, 0.2f);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames().size(), 4u);
    EXPECT_EQ(animation->frames()[3]->rectPixels().origin.x, 12);
    // Names without a cached frame give a null animation. The sink drops whatever is logged
    // meanwhile and is taken out again afterwards.
    eng::setLogSink([](const std::string&) {}, false);
    EXPECT_EQ(CAnimationHelper::animationWithFrame("helper_none", 3, 0.2f), nullptr);
    eng::setLogSink(nullptr);
    eng::AutoreleasePool::shared().drain();
}

}  // namespace
