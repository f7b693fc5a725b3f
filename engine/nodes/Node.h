#pragma once
// The scene-graph node. Every visible thing is a node; a node owns (retains)
// its children. Coordinates are design units with the origin lower left.
//
// Children are kept sorted by Z order; among equal Z they keep the order in
// which they were added (a reordered child counts as newly added). `visit`
// draws the children with negative Z, then the node itself, then the rest.
//
// Stage: `onEnter` marks the node running, resumes its actions and timers and
// then enters the children in Z order; `onExit` exits the children first and
// then pauses the node. Actions run and timers scheduled on a node that is
// not running wait (paused) until it enters. A child added to a running
// parent enters at once.
//
// Opacity: the opacity cascaded from above always reaches the whole subtree;
// a node with cascading enabled multiplies its own opacity into it.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;

    // --- tree -------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Removes from the parent; `cleanup` stops the node's actions and timers
    // (and those of its subtree).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- properties -------------------------------------------------------
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    // Normalised anchor (0..1 of the content size) that position refers to.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchor; }
    Point getAnchorPointInPoints() const;
    // Layers and scenes ignore their anchor for positioning (anchor at 0,0).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    float getScale() const { return m_scaleX; }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // When set, the node's opacity multiplies into its children's drawing.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    int getZOrder() const { return m_zOrder; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // A name given in a layout document ("" by default).
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* object);  // retained

    // --- geometry ---------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    // --- stage --------------------------------------------------------------
    // Called when the node (or an ancestor) joins / leaves a running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }

    // --- actions --------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- scheduling -----------------------------------------------------------
    // Per-frame `update(dt)`; lower priority values run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // A named timer on this node. interval 0 = every frame; repeat -1 =
    // forever, otherwise the callback runs repeat + 1 times; delay before the
    // first call. A second schedule with the same key updates the interval.
    void schedule(const std::function<void(float)>& callback, const std::string& key, float interval = 0,
                  int repeat = -1, float delay = 0);
    void scheduleOnce(const std::function<void(float)>& callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // Pauses / resumes this node's actions and timers (not the subtree).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing --------------------------------------------------------------
    // Draws the subtree. `parentTransform` maps the parent's space to design
    // space; `parentOpacity` is the opacity cascaded from above (0..1).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity);
    // Draws the node itself; `transform` maps node space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, float opacity) {}

protected:
    void sortChildrenIfNeeded();
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void setParent(Node* parent) { m_parent = parent; }

    Point m_position;
    Point m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    bool m_running = false;
    bool m_cascadeOpacity = false;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_zOrder = 0;
    int m_tag = -1;
    std::string m_name;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    unsigned m_nextArrival = 0;  // stamps children to keep equal-Z order stable
    unsigned m_arrival = 0;
    bool m_childrenDirty = false;
};

}  // namespace eng
