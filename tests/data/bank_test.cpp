/*
 * Builds small bank files in memory, with the bank writer or byte by byte, loads them through
 * CAnimation and compares the modules, frames, actions and motion values read back. A load fills a
 * static list of banks that AnimationForId looks up by position in the file, so the fixture purges
 * that list after each test. The content scale of 2 set by the fixture halves the pixel
 * rectangles, so the expected ones are half of those described. Refused files are judged by the
 * return value, the missing banks and the captured log lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../tools/banks/BankFormat.h"
#include "actors/CAnimation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "data/CCamera.h"

namespace {

using banks::ActionDesc;
using banks::BankDesc;
using banks::FrameDesc;
using banks::ModuleDesc;
using banks::PartDesc;

class BankTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::shared().setContentScaleFactor(2);
        CCamera::purgeCamera();
        // The sink keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); }, false);
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        // The banks go before the pool is drained: they hold their own references to the textures
        // that the tests create.
        CAnimation::purgeAnimations();
        CCamera::purgeCamera();
        eng::AutoreleasePool::shared().drain();
    }
    // The name does not select a file; it is the one the loader puts in its log lines, as the
    // truncation test relies on.
    static bool load(const levels::Bytes& bytes, const char* name = "a.bin") {
        return CAnimation::LoadAnimationsFromData(bytes.data(), bytes.size(), name);
    }
    static ModuleDesc module(int x, int y, int w, int h, int texture = 0) {
        ModuleDesc m;
        m.x = x;
        m.y = y;
        m.w = w;
        m.h = h;
        m.texture = texture;
        return m;
    }
    static FrameDesc frame(std::vector<PartDesc> parts) {
        FrameDesc f;
        f.parts = std::move(parts);
        return f;
    }
    // Each step is a pair of frame index and duration, in that order.
    static ActionDesc action(std::vector<std::pair<int, int>> steps) {
        ActionDesc a;
        a.steps = std::move(steps);
        return a;
    }
    // Autoreleased; the banks retain what they keep.
    static eng::Texture* texture() {
        // One opaque white texel is enough, as these tests compare texture pointers and never
        // pixels.
        static const uint8_t pixel[4] = {255, 255, 255, 255};
        return eng::Texture::createWithRGBA(pixel, 1, 1);
    }
    std::vector<std::string> log_;
};

// One bank with two modules, two frames and two actions.
BankDesc smallBank(int mode) {
    BankDesc b;
    b.mode = mode;
    ModuleDesc m0;
    // The texture index reaches the file only from mode 2 on; in mode 0 it is dropped and the
    // loader reports -1.
    m0.x = 10, m0.y = 20, m0.w = 64, m0.h = 32, m0.texture = 1;
    ModuleDesc m1;
    m1.x = 0, m1.y = 0, m1.w = 8, m1.h = 8, m1.texture = 0;
    b.modules = {m0, m1};
    FrameDesc f0;
    f0.flags = 0xC0;
    // The order is module, flags, value, dx, dy.
    f0.parts = {PartDesc{0, 5, 1.5f, -32, -16}};
    f0.box1[0] = 3;
    f0.box2[3] = -4;
    FrameDesc f1;
    f1.parts = {PartDesc{1, 0, 0, 0, 0}, PartDesc{0, 0, 0, 4, 4}};
    b.frames = {f0, f1};
    ActionDesc a0;
    a0.steps = {{0, 2}, {1, 3}};
    // Needs no hasMotion: action 0 has a motion record in any case.
    a0.motion[0] = 5;
    ActionDesc a1;
    a1.steps = {{1, 1}};
    // Without this flag the four values below would not be written and would read back as 0.
    a1.hasMotion = true;
    a1.motion[0] = -1, a1.motion[1] = 2, a1.motion[2] = -3, a1.motion[3] = 4;
    b.actions = {a0, a1};
    return b;
}

TEST_F(BankTest, SingleTextureBankLoadsEveryTable) {
    // The empty description takes position 0, so the small bank is found under id 1.
    ASSERT_TRUE(load(banks::animationFile({BankDesc(), smallBank(0)})));
    ASSERT_EQ(CAnimation::bankCount(), 2);
    CAnimation* bank = CAnimation::AnimationForId(1);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getId(), 1);
    ASSERT_EQ(bank->moduleCount(), 2);
    // No texture-index bytes with M = 0: the second module is read where it is.
    EXPECT_EQ(bank->moduleRect(0), eng::Rect(5, 10, 32, 16));  // pixels / content scale 2
    EXPECT_EQ(bank->moduleRect(1), eng::Rect(0, 0, 4, 4));
    // The description gave this module texture 1, but mode 0 does not store it.
    EXPECT_EQ(bank->moduleTextureIndex(0), -1);
    ASSERT_EQ(bank->frameCount(), 2);
    const CAnimation::Frame f0 = bank->getFrame(0);
    ASSERT_EQ(f0.parts.size(), 1u);
    EXPECT_EQ(f0.parts[0].flags, 5);
    EXPECT_FLOAT_EQ(f0.parts[0].value, 1.5f);
    EXPECT_EQ(f0.parts[0].dx, -32);
    EXPECT_EQ(f0.box1[0], 3);
    EXPECT_EQ(f0.box2[3], -4);
    EXPECT_EQ(bank->getFrame(1).parts.size(), 2u);
    ASSERT_EQ(bank->actionCount(), 2);
    EXPECT_EQ(bank->action(0)->steps.size(), 2u);
    EXPECT_EQ(bank->action(0)->steps[1].duration, 3);
    EXPECT_EQ(bank->action(0)->motion[0], 5);
    EXPECT_EQ(bank->action(1)->motion[3], 4);

    eng::Texture* t = texture();
    bank->setTexture(t);
    // Both parts of frame 1 lie inside the camera view at this position, so the count of drawn
    // parts equals the count of parts.
    bank->DrawFrame(1, 100, 100);
    EXPECT_EQ(bank->lastPartsDrawn(), 2);
    EXPECT_EQ(bank->currentTexture(), t);
    // The arguments are the frame and the part within it.
    EXPECT_EQ(bank->getFrameSprite(1, 1)->getTexture(), t);
}

// Written byte by byte, not with the bank writer: a module is its four
// 16-bit rectangle values (8 bytes), preceded by a texture-index byte (9)
// only when M >= 2.
TEST_F(BankTest, ModulesAreEightBytesOrNineWithATextureIndex) {
    // Mode 0 stores no index and mode 2 is the lowest that does, so the two runs cover both module
    // sizes.
    for (int mode : {0, 2}) {
        const bool indexed = mode >= 2;
        levels::Bytes b = {0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00};  // N, index, prefix
        const levels::Bytes header = {static_cast<uint8_t>(mode), 0, 0, 0, 0, 0, 0, 0x00, 0x02};
        b.insert(b.end(), header.begin(), header.end());
        // The index byte comes before its module, once per module. If the loader misjudged it,
        // each later field would be read one byte off.
        if (indexed) b.push_back(1);
        // High byte first: 0x01 0x00 is 256. Halved by the content scale, the rectangle becomes
        // 128, 8, 32, 16.
        for (uint8_t v : {0x01, 0x00, 0x00, 0x10, 0x00, 0x40, 0x00, 0x20}) b.push_back(v);  // 256, 16, 64, 32
        if (indexed) b.push_back(0);
        for (uint8_t v : {0x00, 0x02, 0x00, 0x04, 0x00, 0x08, 0x00, 0x06}) b.push_back(v);  // 2, 4, 8, 6
        // The floating-point value is stored as its four bytes, high byte first: 0x3FC00000 is
        // 1.5. Negative numbers are two's complement, so 0xFFF0 is -16 and 0xFFFFFFFE is -2. With
        // frame flags of 0 the action count follows directly after the part, with no box values
        // between.
        const levels::Bytes rest = {
            0x00, 0x01, 0x00, 0x00,                                            // F = 1, value
            0x00, 0x01,                                                        // frame flags, one part
            0x01, 0x01, 0x00, 0x3F, 0xC0, 0x00, 0x00, 0xFF, 0xF0, 0x00, 0x08,  // module 257, 1.5, -16, 8
            0x00, 0x01, 0x01, 0x00, 0x03, 0x00,                                // A = 1: one step (0, 3), no flag
            0x00,                                                              // K = 0: nothing skipped
            0,    0,    0,    1,    0xFF, 0xFF, 0xFF, 0xFE, 0,    0,    0,    3, 0, 0, 0, 4,  // motion of action 0
        };
        b.insert(b.end(), rest.begin(), rest.end());
        ASSERT_TRUE(load(b)) << "M = " << mode;
        CAnimation* bank = CAnimation::AnimationForId(0);
        EXPECT_EQ(bank->moduleRect(0), eng::Rect(128, 8, 32, 16)) << "M = " << mode;
        EXPECT_EQ(bank->moduleRect(1), eng::Rect(1, 2, 4, 3)) << "M = " << mode;
        EXPECT_EQ(bank->moduleTextureIndex(0), indexed ? 1 : -1);
        const CAnimation::Part part = bank->getFrame(0).parts.at(0);
        // Module 257 keeps only its low byte: 257 - 256 = 1.
        EXPECT_EQ(part.module, 1);
        EXPECT_FLOAT_EQ(part.value, 1.5f);
        EXPECT_EQ(part.dx, -16);
        EXPECT_EQ(part.dy, 8);
        EXPECT_EQ(bank->action(0)->steps.at(0).duration, 3);
        EXPECT_EQ(bank->action(0)->motion[1], -2);
        EXPECT_EQ(bank->action(0)->motion[3], 4);
    }
}

TEST_F(BankTest, PerModuleTexturesFollowTheOrderOfAdding) {
    BankDesc b;
    b.mode = 2;
    for (int i = 0; i < 5; ++i) b.modules.push_back(module(0, 0, 16, 16, i));
    // Frame i shows module i, which names texture i, so the texture found after drawing tells
    // which index was used.
    for (int i = 0; i < 5; ++i) b.frames.push_back(frame({PartDesc{i, 0, 0, 0, 0}}));
    b.actions = {action({{0, 1}})};
    ASSERT_TRUE(load(banks::animationFile({b})));
    CAnimation* bank = CAnimation::AnimationForId(0);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->moduleTextureIndex(2), 2);
    std::vector<eng::Texture*> textures;
    for (int i = 0; i < 5; ++i) {
        textures.push_back(texture());  // "stage_block1.png" .. "stage_block5.png" in the game
        // Texture index i means the i-th texture added, so the order of these calls is part of
        // what the bank needs.
        bank->addTexture(textures.back());
    }
    bank->DrawFrame(2, 100, 100);
    EXPECT_EQ(bank->currentTexture(), textures[2]);
    EXPECT_EQ(bank->getFrameSprite(4, 0)->getTexture(), textures[4]);
}

TEST_F(BankTest, MotionRecordsOnlyForActionZeroAndFlaggedActions) {
    BankDesc b = smallBank(0);
    ActionDesc plainAction = action({{0, 1}});
    plainAction.motion[0] = 99;  // not written: no flag
    b.actions.push_back(plainAction);
    ASSERT_TRUE(load(banks::animationFile({b})));
    CAnimation* bank = CAnimation::AnimationForId(0);
    ASSERT_EQ(bank->actionCount(), 3);
    EXPECT_EQ(bank->action(2)->motion[0], 0);
    // Action 1 still has its own record, so leaving out the one of action 2 shifted nothing.
    EXPECT_EQ(bank->action(1)->motion[1], 2);
}

TEST_F(BankTest, MotionMarkerSkipsSixteenBytesOnlyWhenItPassesTheActionCount) {
    BankDesc b = smallBank(0);
    b.actions.push_back(action({{0, 1}}));  // A = 3
    // K = 2 is below the three actions and brings no extra bytes; K = 3 reaches their number and
    // does.
    for (int marker : {2, 3}) {
        b.marker = marker;
        levels::Bytes bytes = banks::animationFile({b});
        ASSERT_TRUE(load(bytes)) << "K = " << marker;
        EXPECT_EQ(CAnimation::AnimationForId(0)->action(1)->motion[2], -3) << "K = " << marker;
        // With K = 3 the writer put 16 bytes in; without the skip they would
        // be read as motion and the file would end early.
        bytes.resize(bytes.size() - 1);
        // One byte less must fail for both markers, which shows that the loader reads up to the
        // very last byte and has not stopped early.
        EXPECT_FALSE(load(bytes));
    }
}

TEST_F(BankTest, ModuleIdKeepsItsLowByte) {
    BankDesc b;
    // Fifty modules make 44 a valid index: 300 & 0xFF = 300 - 256 = 44. With a shorter table the
    // load would be refused.
    for (int i = 0; i < 50; ++i) b.modules.push_back(module(i * 2, 0, 2, 2));
    b.frames = {frame({PartDesc{300, 0, 0, 0, 0}})};
    b.actions = {action({{0, 1}})};
    ASSERT_TRUE(load(banks::animationFile({b})));
    CAnimation* bank = CAnimation::AnimationForId(0);
    EXPECT_EQ(bank->getFrame(0).parts[0].module, 44);
    EXPECT_EQ(bank->getFrameSprite(0, 0), bank->spriteById(44));
}

TEST_F(BankTest, LookupsOutsideTheListGiveNull) {
    EXPECT_EQ(CAnimation::AnimationForId(0), nullptr);  // no list yet
    ASSERT_TRUE(load(banks::animationFile({BankDesc(), BankDesc()})));
    EXPECT_EQ(CAnimation::AnimationForId(-1), nullptr);
    EXPECT_EQ(CAnimation::AnimationForId(2), nullptr);
    EXPECT_NE(CAnimation::AnimationForId(1), nullptr);
}

TEST_F(BankTest, PartsOutsideTheCameraViewAreNotDrawn) {
    ASSERT_TRUE(load(banks::animationFile({smallBank(0)})));
    CAnimation* bank = CAnimation::AnimationForId(0);
    bank->setTexture(texture());
    bank->DrawFrame(0, 160, 240);
    EXPECT_EQ(bank->lastPartsDrawn(), 1);
    // Far to the right of the view, then far below it: the part is culled and the count falls to
    // 0.
    bank->DrawFrame(0, 1000, 240);
    EXPECT_EQ(bank->lastPartsDrawn(), 0);
    bank->DrawFrame(0, 160, -400);
    EXPECT_EQ(bank->lastPartsDrawn(), 0);
    bank->DrawFrame(7, 160, 240);  // no such frame
    EXPECT_EQ(bank->lastPartsDrawn(), 0);
}

TEST_F(BankTest, EveryTruncationIsRefusedAndNamesTheFile) {
    // One bank without and one with texture-index bytes, so the cuts also fall inside both kinds
    // of module.
    const levels::Bytes good = banks::animationFile({smallBank(0), smallBank(2)});
    for (size_t size = 0; size < good.size(); ++size) {
        // Cleared for each cut, so that the last line looked at below was logged for this size.
        log_.clear();
        levels::Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_FALSE(load(cut, "cut_a.bin")) << size;
        // A cut in the second bank must not leave the complete first one behind.
        EXPECT_EQ(CAnimation::bankCount(), 0) << size;
        ASSERT_FALSE(log_.empty());
        EXPECT_NE(log_.back().find("cut_a.bin"), std::string::npos);
    }
    // The uncut file loads, so the refusals above come from the missing bytes alone.
    EXPECT_TRUE(load(good));
}

TEST_F(BankTest, IndicesPastTheTablesAreRefused) {
    BankDesc badModule = smallBank(0);
    // Index 2 is the first one past a table of two, the closest value that has to be refused.
    badModule.frames[1].parts[0].module = 2;  // two modules
    BankDesc badFrame = smallBank(0);
    badFrame.actions[1].steps[0].first = 2;  // two frames
    EXPECT_FALSE(load(banks::animationFile({badModule})));
    EXPECT_FALSE(load(banks::animationFile({badFrame})));
    EXPECT_EQ(CAnimation::AnimationForId(0), nullptr);
}

TEST_F(BankTest, DescriptionTextRoundTrips) {
    const std::string text =
        "bank 3\n"
        "texture sheet.png 128\n"
        "module a colour:0 64 64\n"
        "module b colour:1 64 64\n"
        "module c colour:2 32 16\n"
        "frame fa a@-32,-32\n"
        "frame fb b@-32,-32 c@0,8\n"
        "action 0 fa:2 fb:3 motion 1 -2 3 -4\n"
        "action 2 fb:0 motion 0 0 7 0\n";
    BankDesc desc;
    std::string error;
    ASSERT_TRUE(banks::parseBank(text, desc, error)) << error;
    // a and b, each 64 wide, fill the first shelf of the 128-wide sheet; c starts a second one at
    // y = 64, so the height is 64 + 16 = 80.
    EXPECT_EQ(desc.textures[0].height, 80);  // two shelves: 64 + 16
    std::vector<BankDesc> file(4);
    // The id is the position in the file, so bank 3 needs three empty banks in front of it.
    file[3] = desc;
    ASSERT_TRUE(load(banks::animationFile(file)));
    CAnimation* bank = CAnimation::AnimationForId(3);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->moduleRect(1), eng::Rect(32, 0, 32, 32));
    // c sits at pixel 0, 64 with a size of 32 x 16, which halves to 0, 32, 16, 8.
    EXPECT_EQ(bank->moduleRect(2), eng::Rect(0, 32, 16, 8));
    ASSERT_EQ(bank->actionCount(), 3);
    EXPECT_EQ(bank->action(0)->steps[1].frame, 1);
    EXPECT_EQ(bank->action(0)->motion[3], -4);
    // The text skips action 1. It is filled in as an action without steps, so that action 2 keeps
    // its number.
    EXPECT_EQ(bank->action(1)->steps.size(), 0u);  // the gap
    EXPECT_EQ(bank->action(2)->motion[2], 7);
    EXPECT_EQ(bank->getFrame(1).parts[1].dy, 8);

    BankDesc broken;
    EXPECT_FALSE(banks::parseBank("bank 1\ntexture t.png 64\nframe f nothing@0,0\n", broken, error));
    // Lines count from 1, and the third one uses a module that was not declared.
    EXPECT_NE(error.find("line 3"), std::string::npos);
}

}  // namespace
