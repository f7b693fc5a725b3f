/*
 * Writes small level containers to a temporary directory, loads them through the shared CScene and
 * checks the block table, the records and the life of the actors made from them. The calls go in a
 * fixed order: LoadScene picks a block, LoadActors checks and indexes its records, and AllocActor
 * then creates an actor from one. Damaged copies show at which of these steps a file is refused.
 * The scene outlives a single test, so the fixture purges it before and after each one. Log lines
 * are captured because refusals have to name the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/levels/ContainerWriter.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"

namespace {

using levels::ActorRecord;
using levels::Bytes;

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the directories apart when several tests run at
        // the same time.
        dir_ =
            std::filesystem::temp_directory_path() / ("gd_container_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        CScene::purgeScene();
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); }, false);
    }
    void TearDown() override {
        // The sink writes into this fixture, so it is removed before the fixture goes away.
        eng::setLogSink(nullptr);
        CScene::purgeScene();
        CGameScene::purgeScene();
        std::filesystem::remove_all(dir_);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        levels::writeFile(path, bytes);
        return path;
    }
    // Searches the lines logged since the last clear, so a test with several cases has to clear
    // the log before each one.
    bool logMentions(const std::string& text) const {
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A record without parameters: 28 bytes including its own length field, so a block holding one
    // of them is 30 bytes with the record count in front.
    static ActorRecord plain(int x, int z = 0) {
        ActorRecord r;
        r.type = 50;  // a kind without a bank and without a body
        r.x = x;
        r.z = z;
        return r;
    }
    std::filesystem::path dir_;
    std::vector<std::string> log_;
};

TEST_F(ContainerTest, BlocksStartAtThePreviousEndAfterTheTable) {
    // Three blocks of different length, 30, 58 and 86 bytes, so that a wrong start or end cannot
    // give the expected size by chance.
    const Bytes b0 = levels::blockBytes({plain(1)});
    const Bytes b1 = levels::blockBytes({plain(2), plain(3)});
    const Bytes b2 = levels::blockBytes({plain(4), plain(5), plain(6)});
    const std::string path = write("c.bin", levels::containerBytes({b0, b1, b2}));
    CScene* scene = CScene::sharedScene();
    for (int block = 0; block < 3; ++block) {
        ASSERT_TRUE(scene->LoadScene(path.c_str(), block));
        const Bytes& expected = block == 0 ? b0 : block == 1 ? b1 : b2;
        ASSERT_EQ(scene->blockSize(), static_cast<int>(expected.size()));
        // Comparing the bytes also catches a block that has the right size but starts at the wrong
        // place.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), scene->blockData()));
        ASSERT_TRUE(scene->LoadActors());
        EXPECT_EQ(scene->recordCount(), block + 1);
    }
    EXPECT_EQ(CScene::blockCount(), 3);
    // The table stores where blocks end, so the size of block 1 is its end minus the end of block
    // 0.
    EXPECT_EQ(CScene::getBlockSize(1), static_cast<int>(b1.size()));
    EXPECT_EQ(CScene::getBlockSize(2), static_cast<int>(b2.size()));
}

TEST_F(ContainerTest, NextRecordStartsAtTheLengthFieldWhateverTheParameters) {
    ActorRecord padded = plain(11);
    padded.params = {7};
    // The padding lies after the parameter and is announced only by the record's length.
    padded.padding = 6;  // L = 28 + 4 + 6
    const std::string path = write("c.bin", levels::containerBytes({levels::blockBytes({padded, plain(22)})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());
    // The first record follows the 2-byte count and is 38 bytes long. Stepping by the parameters
    // alone would give 2 + 32 = 34 and land in the padding.
    EXPECT_EQ(scene->recordOffset(1), 2 + 38);
    CActor* second = scene->AllocActor(1, 0, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPositionX(), 22);
    // An actor made from a record has the record's index as its id.
    EXPECT_EQ(second->m_id, 1);
}

TEST_F(ContainerTest, ParameterLengthCountsSixteenBitUnits) {
    struct Case {
        int paramLength;
        int carried;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {255, 127}};
    // A parameter is 32 bits wide and takes two units, so the number carried is P / 2 rounded
    // down: 3 gives 1 and 255 gives 127. An odd last unit is ignored.
    for (const Case& c : cases) {
        ActorRecord r = plain(5);
        r.paramLength = c.paramLength;
        for (int i = 0; i < c.carried; ++i) r.params.push_back(1000 + i);
        const std::string path = write("p.bin", levels::containerBytes({levels::blockBytes({r})}));
        // A live actor of record 0 would make the unforced AllocActor below return null, so each
        // case starts with a new scene.
        CScene::purgeScene();
        CScene* scene = CScene::sharedScene();
        ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
        ASSERT_TRUE(scene->LoadActors());
        CActor* actor = scene->AllocActor(0, 0, false);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->m_recordParamCount, c.carried) << "P = " << c.paramLength;
        EXPECT_EQ(actor->m_recordParams != nullptr, c.carried > 0);
        if (c.carried > 0) {
            // The last parameter shows that all of them were read: for P = 255 index 126 holds
            // 1126.
            EXPECT_EQ(actor->m_recordParams[c.carried - 1], 1000 + c.carried - 1);
        }
    }
}

TEST_F(ContainerTest, RecordFieldsReachTheActor) {
    ActorRecord r = plain(-40);
    r.y = 1234;
    r.z = 7;
    r.action = 3;
    r.flags = 3;
    r.rotation = 45.5f;
    const std::string path = write("c.bin", levels::containerBytes({levels::blockBytes({r})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());
    // 99 differs from the record's Z order of 7, so the check below can tell which of the two was
    // used.
    CActor* actor = scene->AllocActor(0, 99, false);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->m_kind, 50);
    // Kind 50 has no bank, and the actor is created all the same.
    EXPECT_EQ(actor->m_anim, nullptr);
    EXPECT_EQ(actor->m_action, 3);
    // Flags of 3 set both flips.
    EXPECT_TRUE(actor->isFlipX());
    EXPECT_TRUE(actor->isFlipY());
    EXPECT_FLOAT_EQ(actor->getRotation(), 45.5f);
    EXPECT_EQ(actor->getZOrder(), 7);  // the record's Z order, not the argument
    EXPECT_EQ(actor->getPosition(), eng::Point(-40, 1234));
    EXPECT_EQ(actor->m_effect, -1);
}

TEST_F(ContainerTest, EqualZKeepsCreationOrderAndAMovedActorGoesLast) {
    CScene* scene = CScene::sharedScene();
    // Index -1 creates an actor without a record. Such actors are numbered -1, -2, -3 and so on,
    // which cannot collide with record indices.
    CActor* a = scene->AllocActor(-1, 0, false);
    CActor* b = scene->AllocActor(-1, 2, false);
    CActor* c = scene->AllocActor(-1, 0, false);
    CActor* d = scene->AllocActor(-1, 1, false);
    EXPECT_EQ(a->m_id, -1);
    EXPECT_EQ(b->m_id, -2);
    EXPECT_EQ(c->m_id, -3);
    auto order = [&] {
        std::vector<CActor*> v;
        // Reads the list from front to back, the order in which actors are kept by Z.
        for (eng::Ref* r : *scene->actorList()) v.push_back(static_cast<CActor*>(r));
        return v;
    };
    // Z orders are a 0, c 0, d 1 and b 2; a precedes c because it was created first.
    EXPECT_EQ(order(), (std::vector<CActor*>{a, c, d, b}));
    scene->updateActorZ(b, 0);
    // b joins the actors of Z 0 behind those already there, but still before d with 1.
    EXPECT_EQ(order(), (std::vector<CActor*>{a, c, b, d}));
    // The Z order does not change here, yet a moves behind c and b: setting it again counts as a
    // move.
    scene->updateActorZ(a, 0);
    EXPECT_EQ(order(), (std::vector<CActor*>{c, b, a, d}));
    scene->updateActorZ(d, -5);
    EXPECT_EQ(order(), (std::vector<CActor*>{d, c, b, a}));
    // Moving takes an actor out of the list and puts it back, which must not change the number of
    // live ones.
    EXPECT_EQ(scene->liveCount(), 4);
}

TEST_F(ContainerTest, DeallocatedActorLivesUntilTheEndOfTheNextUpdate) {
    const std::string path = write("c.bin", levels::containerBytes({levels::blockBytes({plain(1), plain(2)})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());
    CActor* first = scene->AllocActor(0, 0, false);
    scene->AllocActor(1, 0, false);
    first->retain();  // to look at it after the container lets go
    EXPECT_TRUE(scene->DeallocActor(first));
    // The live count drops at once, while the actor stays in the list until the next update.
    EXPECT_EQ(scene->liveCount(), 1);
    EXPECT_TRUE(scene->actorList()->containsObject(first));
    // The slot is free at once: a new actor for record 0 in the same frame.
    CActor* again = scene->getActorByID(0, true);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(scene->getActorByID(0, false), again);
    const int before = first->m_stateTime;
    scene->update(1.0f / 60);
    EXPECT_EQ(first->m_stateTime, before + 1);  // updated in the pass that releases it
    EXPECT_FALSE(scene->actorList()->containsObject(first));
    EXPECT_EQ(scene->deadList()->count(), 0u);
    // Only the reference taken by this test is left.
    EXPECT_EQ(first->referenceCount(), 1u);
    first->release();
    // Null is accepted and reported as success.
    EXPECT_TRUE(scene->DeallocActor(nullptr));
}

TEST_F(ContainerTest, AReleasedActorsActionsStopAndLetItGo) {
    CScene* scene = CScene::sharedScene();
    CActor* a = scene->AllocActor(-1, 0, false);
    // An action that never ends by itself, so the action manager would keep its reference to the
    // actor unless the release stops it.
    a->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 90)));
    a->retain();
    scene->DeallocActor(a);
    // No time passes, but the update still empties the dead list.
    scene->update(0);
    EXPECT_EQ(eng::ActionManager::shared().numberOfRunningActionsInTarget(a), 0u);
    EXPECT_EQ(a->referenceCount(), 1u);  // only ours: the action manager let go
    a->release();
}

TEST_F(ContainerTest, HandingAnActorOverTwiceReleasesItOnce) {
    CScene* scene = CScene::sharedScene();
    CActor* a = scene->AllocActor(-1, 0, false);
    // A second live actor makes a double count visible: two minus one leaves 1, while counting a
    // twice would leave 0.
    scene->AllocActor(-1, 0, false);
    a->retain();
    scene->DeallocActor(a);
    scene->DeallocActor(a);
    EXPECT_EQ(scene->deadList()->count(), 1u);
    EXPECT_EQ(scene->liveCount(), 1);
    scene->update(0);
    // A second release would have used up the reference this test holds, and the release below
    // would then hit a destroyed object.
    EXPECT_EQ(a->referenceCount(), 1u);
    a->release();
}

TEST_F(ContainerTest, ForceCreatesASecondActorForALiveRecord) {
    const std::string path = write("c.bin", levels::containerBytes({levels::blockBytes({plain(1)})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());
    CActor* first = scene->AllocActor(0, 0, false);
    ASSERT_NE(first, nullptr);
    // Without force, a record whose actor is alive gives null.
    EXPECT_EQ(scene->AllocActor(0, 0, false), nullptr);
    // Asking to create has no effect while an actor exists.
    EXPECT_EQ(scene->getActorByID(0, true), first);
    CActor* second = scene->AllocActor(0, 0, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // After a forced creation the lookup returns the newer actor, though both are alive and
    // counted.
    EXPECT_EQ(scene->getActorByID(0, false), second);
    EXPECT_EQ(scene->liveCount(), 2);
    // Force lifts only the check for a live actor, not the one for the index.
    EXPECT_EQ(scene->AllocActor(5, 0, true), nullptr);  // no such record
}

// The compilers write at most 800 records a block; a block that announces
// more is refused at the load, with a log line naming the file, so no
// actor of it fills the pool.
TEST_F(ContainerTest, ABlockOfMoreThanEightHundredRecordsIsRefused) {
    // The limit itself, the first value above it, and the largest count a signed 16-bit number can
    // hold.
    for (int count : {800, 801, 32767}) {
        SCOPED_TRACE(count);
        std::vector<ActorRecord> records(static_cast<size_t>(count), plain(1));
        const std::string path = write("big.bin", levels::containerBytes({levels::blockBytes(records)}));
        CScene::purgeScene();
        log_.clear();
        CScene* scene = CScene::sharedScene();
        // This step looks only at the block table, which is intact, so it succeeds for each count;
        // LoadActors is the one that judges the records.
        ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
        const bool allowed = count <= CScene::MAX_RECORDS;
        EXPECT_EQ(scene->LoadActors(), allowed);
        EXPECT_EQ(scene->recordCount(), allowed ? count : 0);
        EXPECT_EQ(scene->AllocActor(0, 0, true) != nullptr, allowed);
        // The last record, index 799 for the largest allowed block, must be usable as well as the
        // first.
        EXPECT_EQ(scene->AllocActor(count - 1, 0, false) != nullptr, allowed);
        EXPECT_EQ(logMentions("big.bin holds " + std::to_string(count) + " records, more than the 800"), !allowed);
    }
}

TEST_F(ContainerTest, ActorListReleaseEmptiesEverything) {
    const std::string path = write("c.bin", levels::containerBytes({levels::blockBytes({plain(1), plain(2)})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(path.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());
    CActor* a = scene->AllocActor(0, 0, false);
    CActor* b = scene->AllocActor(1, 0, false);
    // One actor is linked to the other and is also waiting in the dead list, so the release has to
    // cope with links and with both lists.
    a->linkActor(b);
    scene->DeallocActor(a);
    scene->ActorListRelease();
    EXPECT_EQ(scene->actorList()->count(), 0u);
    EXPECT_EQ(scene->deadList()->count(), 0u);
    EXPECT_EQ(scene->liveCount(), 0);
    EXPECT_EQ(scene->blockData(), nullptr);
    EXPECT_EQ(scene->recordCount(), 2);  // kept, as the next load overwrites it
    // The count is still 2, but the block is gone, so no actor can be made. The count alone does
    // not tell whether records are available.
    EXPECT_EQ(scene->AllocActor(0, 0, false), nullptr);
}

// Damaged files: each leaves an empty level and a log line naming the file.
TEST_F(ContainerTest, DamagedFilesGiveAnEmptyLevel) {
    const Bytes good = levels::containerBytes({levels::blockBytes({plain(1)}), levels::blockBytes({plain(2)})});
    // Five blocks announced, but only two bytes of the table follow.
    Bytes shortTable = {0x00, 0x05, 0x00, 0x00};
    Bytes pastEnd = good;
    // The container starts with a 2-byte count and 4-byte block ends, so offset 9 is the lowest
    // byte of the second end.
    pastEnd[2 + 4 + 3] += 100;  // block 1 ends beyond the file
    Bytes negativeEnd = good;
    negativeEnd[2] = 0xFF;  // block 0 ends before the data begins: block 1 would start there
    Bytes cut = good;
    cut.resize(cut.size() - 5);
    Bytes longRecord = levels::containerBytes({levels::blockBytes({plain(1)})});
    // With a single block, offset 6 holds the block's record count and offset 8 its first record's
    // length. Offset 9 is the low byte of that length.
    longRecord[2 + 4 + 2 + 1] = 60;  // record length 60 in a 30-byte block
    Bytes countTooHigh = levels::containerBytes({levels::blockBytes({plain(1)})});
    countTooHigh[2 + 4 + 1] = 3;  // three records announced, one present
    Bytes paramsPast = levels::containerBytes({levels::blockBytes({plain(1)})});
    // The parameter length counts 16-bit units: 8 units are four parameters of 32 bits.
    paramsPast[2 + 4 + 2 + 15] = 8;  // four parameters announced, none present
    struct Case {
        const char* name;
        Bytes bytes;
        int block;
        // False when the block table or the index is already refused by LoadScene, true when the
        // block is found and only its records are bad.
        bool sceneLoads;
    } cases[] = {
        {"empty.bin", {}, 0, false},
        {"short_table.bin", shortTable, 0, false},
        {"block_past_end.bin", pastEnd, 1, false},
        {"cut.bin", cut, 1, false},
        {"negative_end.bin", negativeEnd, 1, false},
        {"index_high.bin", good, 2, false},
        {"index_negative.bin", good, -1, false},
        {"long_record.bin", longRecord, 0, true},
        {"count_high.bin", countTooHigh, 0, true},
        {"params_past.bin", paramsPast, 0, true},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        log_.clear();
        CScene::purgeScene();
        CScene* scene = CScene::sharedScene();
        EXPECT_EQ(scene->LoadScene(path.c_str(), c.block), c.sceneLoads) << c.name;
        // After a failed LoadScene this must fail too, not fall back on an earlier block.
        EXPECT_FALSE(scene->LoadActors()) << c.name;
        EXPECT_EQ(scene->recordCount(), 0) << c.name;
        // Even force creates nothing from a refused level.
        EXPECT_EQ(scene->AllocActor(0, 0, true), nullptr) << c.name;
        EXPECT_TRUE(logMentions(c.name)) << c.name;
    }
    log_.clear();
    CScene* scene = CScene::sharedScene();
    EXPECT_FALSE(scene->LoadScene((dir_ / "missing.bin").string().c_str(), 0));
    EXPECT_TRUE(logMentions("missing.bin"));
}

// The level screen reads map markers straight from "c.bin": the level that
// is loaded keeps its block table and records, and a page the map refuses
// (a record runs past its block) lends no marker either.
TEST_F(ContainerTest, MarkerLookupLeavesTheLoadedLevelAlone) {
    // Parameters in file order: id, 0, target score, bubble count, 0.
    auto marker = [](int id, int target, int bubbles) {
        ActorRecord r;
        r.type = CMapScene::KIND_MARKER;
        r.action = 1;
        r.params = {id, 0, target, bubbles, 0};
        return r;
    };
    Bytes damaged = levels::blockBytes({marker(2, 900, 25), plain(1)});
    // Cuts into the last record. Marker 2 in front of it is complete, but the whole block is
    // refused, so it must not be found.
    damaged.resize(damaged.size() - 3);
    // Level data beyond what the map compiler writes lends nothing either.
    write("c.bin",
          levels::containerBytes({damaged, levels::blockBytes({plain(2), marker(1, 500, 20), marker(3, 2147483647, 20),
                                                               marker(4, 500, 100000)})}));
    // Three blocks against the two of "c.bin", so a block table overwritten by the lookup would
    // show in the count.
    const std::string level =
        write("level.bin", levels::containerBytes({levels::blockBytes({plain(1), plain(2)}),
                                                   levels::blockBytes({plain(3)}), levels::blockBytes({plain(4)})}));
    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene(level.c_str(), 0));
    ASSERT_TRUE(scene->LoadActors());

    eng::FileUtils& files = eng::FileUtils::shared();
    const std::string root = files.resourceRoot();
    // The lookup opens "c.bin" by name, so the resource root points to the test directory
    // meanwhile. The checks up to the restoring call are EXPECTs, which do not leave the function,
    // so the root is put back even when one fails.
    files.setResourceRoot(dir_.string());
    int bubbles = 0, target = 0;
    // Marker 1 is in the second block, so the search goes on after the refused first one.
    EXPECT_TRUE(CGameScene::markerLevelData(1, bubbles, target));
    EXPECT_EQ(bubbles, 20);
    EXPECT_EQ(target, 500);
    EXPECT_FALSE(CGameScene::markerLevelData(2, bubbles, target));
    // Markers 3 and 4 are in a sound block but are refused for their values: a target of
    // 2147483647 and 100000 bubbles.
    EXPECT_FALSE(CGameScene::markerLevelData(3, bubbles, target));
    EXPECT_FALSE(CGameScene::markerLevelData(4, bubbles, target));
    EXPECT_EQ(bubbles, 20) << "a refused marker leaves the values alone";
    EXPECT_EQ(target, 500);
    files.setResourceRoot(root);

    EXPECT_EQ(CScene::blockCount(), 3);
    // Block 1 of the level has one record, while block 1 of "c.bin" has four, so the size tells
    // whose table is in place.
    EXPECT_EQ(CScene::getBlockSize(1), static_cast<int>(levels::blockBytes({plain(3)}).size()));
    EXPECT_EQ(scene->recordCount(), 2);
    CActor* second = scene->AllocActor(1, 0, false);
    ASSERT_NE(second, nullptr);
    // Record 1 of the level has x = 2, so its block data was not replaced either.
    EXPECT_EQ(second->getPositionX(), 2);
}

}  // namespace
