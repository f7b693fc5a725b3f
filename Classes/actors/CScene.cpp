/*
 * Loads one block of a container file and owns the actors built from its records. LoadScene copies
 * the block into memory, LoadActors reads its record table, and after that AllocActor can build
 * actors by record id; negative ids need no table. Actors sit in a list sorted by z, which update
 * and drawActors walk from low to high. DeallocActor just queues an actor, and the end of update
 * releases the queue, so the list does not shrink while actors are being updated.
 */
#include "actors/CScene.h"

#include <sstream>

#include "actors/CActor.h"
#include "data/BlockContainer.h"
#include "data/CTool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
CScene* g_scene = nullptr;

// Block table of the last container file read.
BlockTable g_blockTable;
}  // namespace

CScene* CScene::sharedScene() {
    if (!g_scene) g_scene = new CScene();
    return g_scene;
}

void CScene::purgeScene() { eng::releaseAndNull(g_scene); }

CScene::CScene() {
    m_actorList = new eng::Array();
    m_deadList = new eng::Array();
}

CScene::~CScene() {
    ActorListRelease();
    eng::releaseAndNull(m_actorList);
    eng::releaseAndNull(m_deadList);
}

// Reads the table afresh into g_blockTable, which getBlockSize and blockCount then answer from, so
// this call has to come first. Returns -1 when the table cannot be read.
int CScene::getBlockOffset(std::istream& stream, int block) {
    if (!g_blockTable.read(stream)) return -1;
    return g_blockTable.start(block);
}

int CScene::getBlockSize(int block) { return g_blockTable.size(block); }

int CScene::blockCount() { return g_blockTable.count(); }

int CScene::readableBlockCount(const char* file) {
    std::vector<unsigned char> data;
    if (!file || !eng::FileUtils::shared().getFileData(file, data)) return 0;
    return readableBlockCount(data.data(), data.size());
}

// Uses a table of its own, so counting the blocks of one file leaves the table of the loaded one
// untouched.
int CScene::readableBlockCount(const unsigned char* data, size_t size) {
    BlockTable table;
    return table.read(data, size) ? table.readableCount(size) : 0;
}

void CScene::clearBlock() {
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
    m_block.clear();
    m_block.shrink_to_fit();
}

bool CScene::LoadScene(const char* file, int block) {
    eng::log("loading scene...");
    std::vector<unsigned char> data;
    const std::string name = file ? file : "";
    if (!eng::FileUtils::shared().getFileData(name, data) || data.empty()) {
        m_fileName = name;
        clearBlock();
        eng::log("CScene::LoadScene: cannot read %s", name.c_str());
        return false;
    }
    return LoadSceneFromData(data.data(), data.size(), name.c_str(), block);
}

bool CScene::LoadSceneFromData(const unsigned char* data, size_t size, const char* file, int block) {
    m_fileName = file ? file : "";
    // Emptied before the checks, so a failed load leaves no block of an earlier file behind.
    clearBlock();
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    const int start = getBlockOffset(stream, block);
    if (!stream) {
        eng::log("CScene::LoadScene: %s is too short for its block table", m_fileName.c_str());
        return false;
    }
    if (block < 0 || block >= g_blockTable.count()) {
        eng::log("CScene::LoadScene: %s has no block %d (%d blocks)", m_fileName.c_str(), block, g_blockTable.count());
        return false;
    }
    if (!g_blockTable.inside(block, size)) {
        eng::log("CScene::LoadScene: block %d of %s lies outside the file", block, m_fileName.c_str());
        return false;
    }
    // The offset is relative to the stream position after the table, not to the start of the file.
    stream.seekg(start, std::ios::cur);
    m_block.resize(static_cast<size_t>(getBlockSize(block)));
    CTool::readBytes(stream, m_block.data(), static_cast<int>(m_block.size()));
    eng::log("load scene end.");
    return true;
}

bool CScene::LoadActors() {
    eng::log("loading actors...");
    // Reset before parsing: after a failure no record id is valid, and AllocActor refuses ids of 0
    // and up.
    m_recordCount = 0;
    m_recordOffsets.clear();
    m_actorIndex.clear();
    RecordTable table;
    if (!table.read(blockData(), blockSize())) {
        switch (table.fault()) {
        case RecordTable::Fault::NegativeCount:
            eng::log("CScene::LoadActors: %s has a negative record count", m_fileName.c_str());
            break;
        case RecordTable::Fault::TooManyRecords:
            eng::log("CScene::LoadActors: %s holds %d records, more than the %d of a block", m_fileName.c_str(),
                     table.announcedCount(), MAX_RECORDS);
            break;
        case RecordTable::Fault::RecordPastBlock:
            eng::log("CScene::LoadActors: record %d of %s runs past its block", table.faultyRecord(),
                     m_fileName.c_str());
            break;
        default:
            if (!m_fileName.empty()) eng::log("CScene::LoadActors: %s has no actor table", m_fileName.c_str());
            break;
        }
        return false;
    }
    m_recordCount = table.count();
    m_recordOffsets = table.offsets();
    m_actorIndex.assign(static_cast<size_t>(m_recordCount), nullptr);
    eng::log("actors load end.");
    return true;
}

int CScene::recordOffset(int id) const {
    if (id < 0 || id >= static_cast<int>(m_recordOffsets.size())) return -1;
    return m_recordOffsets[static_cast<size_t>(id)];
}

CActor* CScene::AllocActor(int id, int z, bool force) {
    if (m_recordCount > MAX_RECORDS) return nullptr;
    if (id >= 0) {
        if (recordOffset(id) < 0) {
            eng::log("CScene::AllocActor: no record %d in the loaded table", id);
            return nullptr;
        }
        if (!force && m_actorIndex[static_cast<size_t>(id)]) return nullptr;
    }
    CActor* actor = new CActor();
    actor->onEnter();
    if (id >= 0) {
        actor->LoadActor(id);
        // Entered in the index before ActiveInit, so that a lookup of this id during the
        // initialisation finds the actor instead of building a second one.
        m_actorIndex[static_cast<size_t>(id)] = actor;
        z = actor->getZOrder();
    } else {
        // The complement is negative for any count (0 gives -1, 5 gives -6), so it cannot be
        // mistaken for a record id.
        actor->m_id = ~static_cast<int>(m_actorList->count());
    }
    if (id >= 0) actor->ActiveInit();
    updateActorZ(actor, z);
    ++m_liveCount;
    return actor;
}

CActor* CScene::getActorByID(int id, bool create) {
    if (id >= 0 && id < static_cast<int>(m_actorIndex.size()) && m_actorIndex[static_cast<size_t>(id)])
        return m_actorIndex[static_cast<size_t>(id)];
    if (create) return AllocActor(id, -1, false);
    return nullptr;
}

// Inserts behind the last actor whose z is not greater: z 2 into 0, 2, 2, 5 lands at index 3,
// after its equals. When none qualifies it goes to the front. The reference taken here keeps the
// actor alive while it is off the list.
void CScene::updateActorZ(CActor* actor, int z) {
    if (!actor) return;
    actor->retain();
    m_actorList->removeObject(actor);
    size_t insertAt = 0;
    for (size_t i = m_actorList->count(); i > 0; --i) {
        if (m_actorList->at<CActor>(i - 1)->getZOrder() <= z) {
            insertAt = i;
            break;
        }
    }
    m_actorList->insertObject(actor, insertAt);
    actor->setActorZ(z);
    actor->release();
}

void CScene::update(float dt) {
    const size_t count = m_actorList->count();
    for (size_t i = 0; i < count; ++i) {
        CActor* actor = m_actorList->at<CActor>(i);
        if (actor) actor->update(dt);
    }
    while (!m_deadList->empty()) {
        CActor* actor = static_cast<CActor*>(m_deadList->lastObject());
        actor->retain();
        m_actorList->removeObject(actor);
        // Taken off before releaseActor, whose exit handling may queue further actors at the back;
        // removing the last entry afterwards could drop one of those. The loop releases such late
        // arrivals too.
        m_deadList->removeLastObject();
        releaseActor(actor);
        actor->release();
    }
}

void CScene::drawActors(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) const {
    const bool anyDead = m_deadList && m_deadList->count() > 0;
    for (eng::Ref* r : *m_actorList) {
        // Queued actors remain in the list until the next update, so they have to be skipped here.
        if (anyDead && m_deadList->containsObject(r)) continue;
        static_cast<CActor*>(r)->visit(renderer, transform, opacity);
    }
}

void CScene::releaseActor(CActor* actor) {
    actor->onExit();
    // Pausing is not enough: the action manager would hold the action, and
    // through it the actor, until the engine's teardown.
    actor->cleanup();
    actor->release();  // the creation reference
}

bool CScene::DeallocActor(CActor* actor) {
    if (!actor) return true;
    // A second hand-over of the same actor would release it twice.
    if (m_deadList->containsObject(actor) || !m_actorList->containsObject(actor)) {
        eng::log("CScene::DeallocActor: actor %d is not live", actor->m_id);
        return true;
    }
    // Freeing the slot at once lets the same record be allocated again before the old actor is
    // released.
    if (actor->m_id >= 0 && actor->m_id < static_cast<int>(m_actorIndex.size()))
        m_actorIndex[static_cast<size_t>(actor->m_id)] = nullptr;
    --m_liveCount;
    m_deadList->addObject(actor);
    return true;
}

void CScene::ActorListRelease() {
    eng::log("CScene::ActorListRelease");
    m_recordOffsets.clear();
    m_actorIndex.clear();
    clearBlock();
    // Keep the actors alive while they are being released: an actor's exit
    // handling may touch others (its neighbours and its link).
    eng::Array* actors = m_actorList;
    // With a new empty list in place, a DeallocActor call from exit handling finds no live actor
    // and cannot cause a second release. Queued actors are still in the old list, so the loop
    // covers them and the dead list is merely emptied.
    m_actorList = new eng::Array();
    for (size_t i = actors->count(); i > 0; --i) releaseActor(actors->at<CActor>(i - 1));
    m_deadList->removeAllObjects();
    actors->release();
    m_liveCount = 0;
}
