/*
 * Turns host touch events into delegate calls, from the begin to the end or cancel of each touch
 * id. `m_touches` owns the touches that are down, and each targeted entry records which of them it
 * has claimed. Callbacks may add or remove delegates or cause another dispatch, so the lists are
 * not restructured while `m_dispatchDepth` is above zero: additions wait in pending lists,
 * removals are only marked, and the outermost dispatch applies both.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RemovalMarks.h"

namespace eng {

TouchDispatcher& TouchDispatcher::shared() {
    static TouchDispatcher instance;
    return instance;
}

template <typename Entry>
void TouchDispatcher::insertByPriority(std::vector<Entry>& list, Entry entry) {
    // Lower priority first; equal priorities keep registration order.
    auto at = std::upper_bound(list.begin(), list.end(), entry, [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    list.insert(at, std::move(entry));
}

// Pending entries count and removed ones do not, so a delegate removed during a dispatch can be
// added again before that dispatch is over.
bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    for (const auto* list : {&m_targeted, &m_pendingTargeted})
        for (const auto& e : *list)
            if (e.delegate == delegate && !e.removed) return true;
    return false;
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const {
    for (const auto* list : {&m_standard, &m_pendingStandard})
        for (const auto& e : *list)
            if (e.delegate == delegate && !e.removed) return true;
    return false;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    if (isRegistered(delegate)) {
        log("TouchDispatcher: targeted delegate %p is already registered", static_cast<void*>(delegate));
        return;
    }
    // The order number is taken now, even if the entry has to wait, so equal priorities keep the
    // order of the calls. A delegate added during a dispatch first hears the touch event after it.
    Targeted entry{delegate, priority, swallows, m_nextOrder++, {}};
    if (m_dispatchDepth > 0)
        m_pendingTargeted.push_back(std::move(entry));
    else
        insertByPriority(m_targeted, std::move(entry));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (isRegistered(delegate)) {
        log("TouchDispatcher: standard delegate %p is already registered", static_cast<void*>(delegate));
        return;
    }
    Standard entry{delegate, priority, m_nextOrder++};
    if (m_dispatchDepth > 0)
        m_pendingStandard.push_back(entry);
    else
        insertByPriority(m_standard, entry);
}

// The delegate gets no cancel for a touch it has claimed, so it must clear its own touch state, as
// `Menu::onExit` does. During a dispatch the entry is only marked and is skipped from then on.
void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    markRemoved(m_targeted, m_pendingTargeted, [&](const Targeted& e) { return e.delegate == delegate; });
    if (m_dispatchDepth == 0) applyPendingChanges();
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    markRemoved(m_standard, m_pendingStandard, [&](const Standard& e) { return e.delegate == delegate; });
    if (m_dispatchDepth == 0) applyPendingChanges();
}

TouchDispatcher::~TouchDispatcher() { dropTouches(); }

void TouchDispatcher::removeAllDelegates() {
    markRemoved(m_targeted, m_pendingTargeted, [](const Targeted&) { return true; });
    markRemoved(m_standard, m_pendingStandard, [](const Standard&) { return true; });
    // Nobody is left to hear the end of a touch still down.
    dropTouches();
    if (m_dispatchDepth == 0) applyPendingChanges();
}

// Releases the touches without notifying anyone. Claims are plain pointers compared by address, so
// they are cleared too; otherwise a later touch allocated at the same address could pass for a
// claimed one.
void TouchDispatcher::dropTouches() {
    std::map<int, Touch*> touches;
    touches.swap(m_touches);
    for (auto* list : {&m_targeted, &m_pendingTargeted})
        for (auto& e : *list) e.claimed.clear();
    // A touch being dispatched right now keeps the dispatch's own reference.
    for (auto& entry : touches) entry.second->release();
}

void TouchDispatcher::applyPendingChanges() {
    sweepRemoved(m_targeted, m_pendingTargeted, [this](Targeted&& e) { insertByPriority(m_targeted, std::move(e)); });
    sweepRemoved(m_standard, m_pendingStandard, [this](Standard&& e) { insertByPriority(m_standard, std::move(e)); });
}

void TouchDispatcher::touchBegan(int id, const Point& designLocation) {
    // Switching dispatch off stops new touches only. Those already down still get their moves and
    // their end, so a delegate holding one is not left waiting.
    if (!m_enabled) return;
    if (m_touches.count(id)) {
        log("TouchDispatcher: touch %d began twice, the first one is cancelled", id);
        // Cancelling takes the old touch out of the map and releases it; overwriting the map entry
        // directly would leak it and leave its claims behind.
        dispatch(Phase::Cancelled, id, m_touches[id]->getLocation());
    }
    m_touches[id] = new Touch(id, designLocation);
    dispatch(Phase::Began, id, designLocation);
}

void TouchDispatcher::touchMoved(int id, const Point& designLocation) {
    if (m_touches.count(id)) dispatch(Phase::Moved, id, designLocation);
}

void TouchDispatcher::touchEnded(int id, const Point& designLocation) {
    // An unknown id is logged only while dispatch is enabled, since a begin dropped while it was
    // off leads to just such an end.
    if (m_touches.count(id))
        dispatch(Phase::Ended, id, designLocation);
    else if (m_enabled)
        log("TouchDispatcher: touch %d ended without a begin, ignored", id);
}

void TouchDispatcher::touchCancelled(int id, const Point& designLocation) {
    if (m_touches.count(id))
        dispatch(Phase::Cancelled, id, designLocation);
    else if (m_enabled)
        log("TouchDispatcher: touch %d cancelled without a begin, ignored", id);
}

void TouchDispatcher::dispatch(Phase phase, int id, const Point& location) {
    // The id must be in the map, which the callers ensure; the index operator would otherwise
    // insert a null touch.
    Touch* touch = m_touches[id];
    const bool finishing = phase == Phase::Ended || phase == Phase::Cancelled;
    if (finishing) m_touches.erase(id);  // a nested begin for this id starts afresh
    if (phase != Phase::Began) touch->moveTo(location);
    // Keeps the touch alive through the callbacks even if one of them calls `removeAllDelegates`,
    // which releases the map's reference.
    touch->retain();
    ++m_dispatchDepth;

    // Targeted delegates, one at a time in priority order. The list does not
    // grow during a dispatch (additions wait), so indices stay valid.
    bool swallowed = false;
    for (size_t i = 0; i < m_targeted.size() && !swallowed; ++i) {
        if (m_targeted[i].removed) continue;
        TargetedTouchDelegate* delegate = m_targeted[i].delegate;
        bool claimedHere = false;
        if (phase == Phase::Began) {
            // A delegate may remove itself inside `onTouchBegan`; its claim then does not count
            // and the touch passes on to the next one.
            if (delegate->onTouchBegan(touch) && !m_targeted[i].removed) {
                m_targeted[i].claimed.insert(touch);
                claimedHere = true;
            }
        } else if (m_targeted[i].claimed.count(touch)) {
            claimedHere = true;
            // Erased before the callback, so the claim is already gone if the delegate starts
            // another dispatch from it.
            if (finishing) m_targeted[i].claimed.erase(touch);
            if (phase == Phase::Moved)
                delegate->onTouchMoved(touch);
            else if (phase == Phase::Ended)
                delegate->onTouchEnded(touch);
            else
                delegate->onTouchCancelled(touch);
        }
        // Swallowing applies in each phase, not just at the begin: a touch claimed by a swallowing
        // delegate keeps its moves and end from later delegates and from all the standard ones.
        if (claimedHere && i < m_targeted.size() && m_targeted[i].swallows) swallowed = true;
    }

    if (!swallowed) {
        // Each dispatch carries one touch, so standard delegates get a set of one even when
        // several fingers are down.
        const std::set<Touch*> touches{touch};
        for (size_t i = 0; i < m_standard.size(); ++i) {
            if (m_standard[i].removed) continue;
            StandardTouchDelegate* delegate = m_standard[i].delegate;
            switch (phase) {
            case Phase::Began:
                delegate->onTouchesBegan(touches);
                break;
            case Phase::Moved:
                delegate->onTouchesMoved(touches);
                break;
            case Phase::Ended:
                delegate->onTouchesEnded(touches);
                break;
            case Phase::Cancelled:
                delegate->onTouchesCancelled(touches);
                break;
            }
        }
    }

    if (finishing) {
        // Nobody holds on to a finished touch.
        for (auto* list : {&m_targeted, &m_pendingTargeted})
            for (auto& e : *list) e.claimed.erase(touch);
        touch->release();  // the dispatcher's own reference
    }
    --m_dispatchDepth;
    // A nested dispatch leaves the changes to the outermost one, whose loops still index these
    // lists.
    if (m_dispatchDepth == 0) applyPendingChanges();
    touch->release();
}

}  // namespace eng
