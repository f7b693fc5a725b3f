#pragma once
// Touches and the two kinds of touch delegates.
//
// Standard delegates receive every touch as sets (all at once). Targeted
// delegates get one touch at a time: `onTouchBegan` returns true to claim it,
// and only the claimer then receives its moves and end. A claiming delegate
// that swallows hides the touch from delegates after it. Targeted delegates
// are asked first, in priority order (lower value first; equal priorities in
// order of registration), then the standard ones.
#include <set>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    Touch(int id, const Point& designLocation)
        : m_id(id), m_location(designLocation), m_previous(designLocation), m_start(designLocation) {}
    int getID() const { return m_id; }
    Point getLocation() const { return m_location; }  // design units
    Point getPreviousLocation() const { return m_previous; }
    Point getStartLocation() const { return m_start; }
    void moveTo(const Point& p) {
        m_previous = m_location;
        m_location = p;
    }

private:
    int m_id;
    Point m_location, m_previous, m_start;
};

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const std::set<Touch*>& touches) = 0;
    virtual void onTouchesMoved(const std::set<Touch*>& touches) {}
    virtual void onTouchesEnded(const std::set<Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::set<Touch*>& touches) {}
};

}  // namespace eng
