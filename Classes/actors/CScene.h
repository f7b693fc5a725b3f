#pragma once
// The level container: one block of a block container file ("game_c.bin",
// "game_mc.bin", "c.bin") held in memory, its actor table, and the pool of
// live actors kept sorted by Z order.
//
// The file layout is read by data/BlockContainer.h; the record layout is in
// docs/formats.md and in the RECORD_* offsets there.
//
// Damaged files are refused as a whole: a missing or short file, a block
// index outside the table, a block that runs past the file, a block with
// more records than the compilers write, or a record that runs past its
// block leaves the container with no block and no records (an empty level)
// and writes a log line naming the file.
#include <cstdint>
#include <string>
#include <vector>

#include "data/BlockContainer.h"
#include "data/LevelLimits.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"

class CActor;
namespace eng {
class Renderer;
struct AffineTransform;
}  // namespace eng

class CScene : public eng::Ref {
public:
    // Offsets inside an actor record (the block's layout, data/BlockContainer.h).
    static constexpr int RECORD_LENGTH = RecordTable::RECORD_LENGTH;
    static constexpr int RECORD_TYPE = RecordTable::RECORD_TYPE;
    static constexpr int RECORD_ACTION = RecordTable::RECORD_ACTION;
    static constexpr int RECORD_FLAGS = RecordTable::RECORD_FLAGS;
    static constexpr int RECORD_ROTATION = RecordTable::RECORD_ROTATION;
    static constexpr int RECORD_Z = RecordTable::RECORD_Z;
    static constexpr int RECORD_PARAM_LENGTH = RecordTable::RECORD_PARAM_LENGTH;
    static constexpr int RECORD_X = RecordTable::RECORD_X;
    static constexpr int RECORD_Y = RecordTable::RECORD_Y;
    static constexpr int RECORD_PARAMS = RecordTable::RECORD_PARAMS;
    // A block with more records than the compilers write is refused.
    static constexpr int MAX_RECORDS = LevelLimits::MAX_RECORDS;

    static CScene* sharedScene();
    static void purgeScene();

    // Reads block `block` of `file`. False (and an empty block) when the file
    // is missing or damaged.
    bool LoadScene(const char* file, int block);
    // The same from a container image already in memory; `file` names it in
    // the log.
    bool LoadSceneFromData(const unsigned char* data, size_t size, const char* file, int block);
    // Parses the actor table of the loaded block. False (and no records) when
    // a record runs past the block.
    bool LoadActors();

    CActor* AllocActor(int id, int z, bool force);
    CActor* getActorByID(int id, bool create);
    void updateActorZ(CActor* actor, int z);
    void update(float dt);
    bool DeallocActor(CActor* actor);
    void ActorListRelease();

    // Block table of the last file read. The stream is positioned at the
    // start of the file; returns the block's start, or -1 when the table is
    // cut short (the stream is then in its failed state).
    static int getBlockOffset(std::istream& stream, int block);
    static int getBlockSize(int block);
    static int blockCount();
    // How many blocks of `file` LoadScene would read: the leading blocks of
    // its table that lie inside the file, 0 when the file is missing or its
    // table is cut short. Leaves the block table of the last load alone.
    static int readableBlockCount(const char* file);
    static int readableBlockCount(const unsigned char* data, size_t size);

    // --- what the actors and screens read ---------------------------------
    const unsigned char* blockData() const { return m_block.empty() ? nullptr : m_block.data(); }
    int blockSize() const { return static_cast<int>(m_block.size()); }
    int recordCount() const { return m_recordCount; }
    // Start of record `id` in the block, -1 when there is no such record.
    int recordOffset(int id) const;
    int liveCount() const { return m_liveCount; }
    eng::Array* actorList() const { return m_actorList; }
    eng::Array* deadList() const { return m_deadList; }
    const std::string& fileName() const { return m_fileName; }
    // Draws the live actors in list order (the screens keep it in Z order);
    // actors waiting in the dead list are skipped.
    void drawActors(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) const;

    ~CScene() override;

private:
    CScene();
    void clearBlock();
    void releaseActor(CActor* actor);

    std::vector<unsigned char> m_block;
    int m_recordCount = 0;
    std::vector<int32_t> m_recordOffsets;
    int m_liveCount = 0;
    eng::Array* m_actorList = nullptr;
    std::vector<CActor*> m_actorIndex;
    eng::Array* m_deadList = nullptr;
    std::string m_fileName;
};
