// What the level compiler and the bank builder write, the game's loaders read
// back: the level sources and bank descriptions of assets/ against the files
// the build produced from them, and an in-memory round trip of every code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/banks/BankFormat.h"
#include "../../tools/levels/LevelSource.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "level/CGameScene.h"

namespace {

// Three steps up from this file: tests/data, tests, then the root that holds assets/. It depends
// on the path the compiler was given, so moving this file to another depth breaks it.
const std::filesystem::path kSourceRoot = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

// Lists the .txt files of a directory below the source root. Directory iteration has no fixed
// order, so the paths are sorted: a level's place in this list has to equal its block number in
// the built container.
std::vector<std::filesystem::path> sources(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceRoot / dir))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search paths are shared by the whole process, so the old ones are kept here and put
        // back in TearDown.
        oldPaths_ = eng::FileUtils::shared().searchPaths();
        eng::FileUtils::shared().setSearchPaths({"hd"});
        eng::Director::shared().setContentScaleFactor(2);
        CScene::purgeScene();
    }
    void TearDown() override {
        eng::FileUtils::shared().setSearchPaths(oldPaths_);
        CScene::purgeScene();
        CGameScene::purgeScene();
        CAnimation::purgeAnimations();
    }
    // Loads block `block` and checks every record against the level.
    static void expectLevel(const levels::Level& level, const std::string& what) {
        // The caller must have loaded the block already; this reads its records, creates one actor
        // for each and compares them in file order. A failed ASSERT leaves only this function, so
        // the caller carries on with its next block.
        CScene* scene = CScene::sharedScene();
        ASSERT_TRUE(scene->LoadActors()) << what;
        // Checked before the loop because the record number is used as an index into the level's
        // bubbles.
        ASSERT_EQ(scene->recordCount(), static_cast<int>(level.bubbles.size())) << what;
        for (int i = 0; i < scene->recordCount(); ++i) {
            const levels::Bubble& b = level.bubbles[static_cast<size_t>(i)];
            CActor* actor = scene->AllocActor(i, 0, true);
            ASSERT_NE(actor, nullptr);
            EXPECT_EQ(actor->m_kind, KIND_BUBBLE) << what << " record " << i;
            EXPECT_EQ(actor->m_action, b.code) << what << " record " << i;
            EXPECT_EQ(actor->getPositionX(), levels::editorX(b.row, b.column)) << what << " record " << i;
            EXPECT_EQ(actor->getPositionY(), levels::editorY(b.row)) << what << " record " << i;
            EXPECT_EQ(actor->getZOrder(), 0);
            // A bubble record carries no parameters, which the actor shows as a null pointer.
            EXPECT_EQ(actor->m_recordParams, nullptr);
        }
        // Drops the actors and the block, so that the next level starts with an empty list.
        scene->ActorListRelease();
    }
    std::vector<std::string> oldPaths_;
};

TEST_F(RoundTripTest, EveryCellCharacterReachesTheActorAsItsCode) {
    // The field has 30 cells. Four are dots, which produce no record, so 26 bubbles are expected.
    // The second row is indented by one blank.
    const std::string text =
        "bubbles 12\ntarget 300\nfield\n"
        "0 1 2 3 4 5 . I F P\n"
        " B R C S a b c d e .\n"
        "f u v w x y z . . 0\n";
    levels::Level level;
    std::string error;
    ASSERT_TRUE(levels::parseLevel(text, level, error)) << error;
    EXPECT_EQ(level.bubbleCount, 12);
    EXPECT_EQ(level.targetScore, 300);
    std::vector<int> codes;
    for (const auto& b : level.bubbles) codes.push_back(b.code);
    // Codes follow the reading order of the cells, not their numeric order: S is 19 and stands
    // before a, which is 13. Code 6 has no character.
    EXPECT_EQ(codes, (std::vector<int>{0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 19,
                                       13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 0}));
    // The same steps the level compiler takes, without a file: level to records, records to a
    // block, block to a container.
    const levels::Bytes file = levels::containerBytes({levels::blockBytes(levels::levelRecords(level))});
    ASSERT_TRUE(CScene::sharedScene()->LoadSceneFromData(file.data(), file.size(), "memory", 0));
    expectLevel(level, "memory");
    // The top row lands one radius below the ceiling line of a 480 high
    // screen, on the first column.
    EXPECT_EQ(levels::editorX(0, 0) + 2, 16);
    // editorY(0) is therefore 1014: 480 - 30 - 14 = 436.
    EXPECT_EQ(480 - 30 - (levels::editorY(0) - 1000), 436);

    EXPECT_FALSE(levels::parseLevel("bubbles 3\ntarget 1\nfield\n0 Q\n", level, error));
    EXPECT_NE(error.find("line 4"), std::string::npos);
    // A field without the bubble count and target score is refused.
    EXPECT_FALSE(levels::parseLevel("field\n0\n", level, error));
}

TEST_F(RoundTripTest, BuiltLevelContainersMatchTheirSources) {
    struct Set {
        const char* dir;
        const char* file;
    } sets[] = {{"assets/levels/normal", "game_c.bin"}, {"assets/levels/test", "test_c.bin"}};
    for (const Set& set : sets) {
        const auto files = sources(set.dir);
        ASSERT_FALSE(files.empty()) << set.dir;
        // The n-th source in name order is compared with block n.
        for (size_t block = 0; block < files.size(); ++block) {
            std::string text, error;
            levels::Level level;
            ASSERT_TRUE(levels::readTextFile(files[block].string(), text));
            ASSERT_TRUE(levels::parseLevel(text, level, error)) << files[block] << ": " << error;
            EXPECT_GT(level.bubbleCount, 0);
            EXPECT_GT(level.targetScore, 0);
            ASSERT_TRUE(CScene::sharedScene()->LoadScene(set.file, static_cast<int>(block))) << set.file;
            expectLevel(level, files[block].filename().string());
        }
        // Comparing the sources alone would not notice a surplus block in the container, such as
        // one left from a deleted level.
        EXPECT_EQ(CScene::blockCount(), static_cast<int>(files.size()));
    }
}

TEST_F(RoundTripTest, BuiltBankFileMatchesItsDescriptions) {
    ASSERT_TRUE(CAnimation::LoadAnimations("a.bin"));
    EXPECT_GE(CAnimation::bankCount(), 9);
    for (const auto& path : sources("assets/banks")) {
        std::string text, error;
        banks::BankDesc desc;
        ASSERT_TRUE(levels::readTextFile(path.string(), text));
        ASSERT_TRUE(banks::parseBank(text, desc, error)) << path << ": " << error;
        // Looked up by the id in the description, so the order of the source files does not matter
        // here.
        CAnimation* bank = CAnimation::AnimationForId(desc.id);
        ASSERT_NE(bank, nullptr) << path;
        EXPECT_EQ(bank->textureMode(), desc.mode);
        ASSERT_EQ(bank->moduleCount(), static_cast<int>(desc.modules.size()));
        for (size_t m = 0; m < desc.modules.size(); ++m) {
            const banks::ModuleDesc& d = desc.modules[m];
            // Descriptions are in pixels, loaded rectangles in design units at content scale 2.
            // Dividing by 2.0f keeps the half of an odd size.
            EXPECT_EQ(bank->moduleRect(static_cast<int>(m)), eng::Rect(d.x / 2.0f, d.y / 2.0f, d.w / 2.0f, d.h / 2.0f));
        }
        ASSERT_EQ(bank->frameCount(), static_cast<int>(desc.frames.size()));
        for (size_t f = 0; f < desc.frames.size(); ++f) {
            const CAnimation::Frame frame = bank->getFrame(static_cast<int>(f));
            ASSERT_EQ(frame.parts.size(), desc.frames[f].parts.size());
            for (size_t p = 0; p < frame.parts.size(); ++p) {
                // The file keeps only the low byte of a module id.
                EXPECT_EQ(frame.parts[p].module, desc.frames[f].parts[p].module & 0xFF);
                EXPECT_EQ(frame.parts[p].dx, desc.frames[f].parts[p].dx);
                EXPECT_EQ(frame.parts[p].dy, desc.frames[f].parts[p].dy);
            }
        }
        ASSERT_EQ(bank->actionCount(), static_cast<int>(desc.actions.size()));
        for (size_t a = 0; a < desc.actions.size(); ++a) {
            const CAnimation::Action* action = bank->action(static_cast<int>(a));
            ASSERT_EQ(action->steps.size(), desc.actions[a].steps.size());
            for (size_t s = 0; s < action->steps.size(); ++s) {
                EXPECT_EQ(action->steps[s].frame, desc.actions[a].steps[s].first);
                EXPECT_EQ(action->steps[s].duration, desc.actions[a].steps[s].second);
            }
            // Action 0 always has a motion record and others only when flagged; an action without
            // one must read as four zeros.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(action->motion[k], (a == 0 || desc.actions[a].hasMotion) ? desc.actions[a].motion[k] : 0);
        }
    }
}

TEST_F(RoundTripTest, BubbleBankHasALookForEveryBubbleCode) {
    ASSERT_TRUE(CAnimation::LoadAnimations("a.bin"));
    CAnimation* bubbles = CAnimation::AnimationForId(1);
    ASSERT_NE(bubbles, nullptr);
    for (int code = 0; code <= 25; ++code) {
        // Code 6 is no bubble, so the bank may lack it.
        if (code == 6) continue;
        ASSERT_NE(bubbles->action(code), nullptr) << code;
        // A number skipped in the description still gives an action, only one without steps, so
        // the null check above is not enough.
        EXPECT_FALSE(bubbles->action(code)->steps.empty()) << code;
    }
}

}  // namespace
