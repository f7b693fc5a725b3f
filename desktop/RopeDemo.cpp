/*
 * Shows two simulated ropes, one slack between pegs and one carrying a swinging body, in a scene
 * that owns its physics world. start() sets the director, the search paths and the shape cache
 * before it creates the scene, because building the swing already needs shapes and sprite frames.
 * After that update() drives everything: it steps the world first, then the ropes, then the
 * ninja's sprite, so the picture follows the positions just computed.
 */
#include "desktop/RopeDemo.h"

#include <box2d/box2d.h>

#include <memory>

#include "actors/Cb2Body.h"
#include "actors/VRope.h"
#include "data/CTool.h"
#include "data/Cb2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"

namespace RopeDemo {
namespace {

constexpr float kDesignWidth = 320, kDesignHeight = 480;
constexpr float kContentScale = 2;
constexpr const char* kNinjaShape = "ninja";
constexpr const char* kNinjaFrames = "ninja0.plist";
constexpr const char* kNinjaFrame = "ninja00.png";
// The hanging rope is laid out between ends this far outside the pegs and
// then pinned to them, so it has slack to sag with.
constexpr float kSlack = 40;
// Where the ninja starts, from its anchor: out to the side, so it swings.
constexpr float kNinjaStartDX = 100, kNinjaStartDY = -40;

// A small wooden peg drawn as two squares.
class Peg : public eng::Node {
public:
    static Peg* create(const eng::Point& at) {
        auto* peg = new Peg();
        peg->setPosition(at);
        peg->autorelease();
        return peg;
    }
    // The larger square goes first and the smaller covers its middle, leaving a rim 2 units wide.
    // The opacity passed in is not applied.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override {
        square(renderer, transform, 5, eng::Color4B(0x5a, 0x33, 0x14, 255));
        square(renderer, transform, 3, eng::Color4B(0xa8, 0x6a, 0x32, 255));
    }

private:
    static void square(eng::Renderer& renderer, const eng::AffineTransform& transform, float half,
                       const eng::Color4B& colour) {
        // The corners run in rows, lower pair then upper pair, not around the outline.
        const eng::Point corners[4] = {transform.apply({-half, -half}), transform.apply({half, -half}),
                                       transform.apply({-half, half}), transform.apply({half, half})};
        renderer.drawSolidRect(corners, colour);
    }
};

class RopeScene : public eng::Layer {
public:
    static RopeScene* create() {
        auto* scene = new RopeScene();
        scene->build();
        scene->autorelease();
        return scene;
    }

    // The ropes take their sprites out here, in the destructor's body, while the base class and
    // its child nodes still exist.
    ~RopeScene() override {
        if (m_hanging) m_hanging->removeSprites();
        if (m_swing) m_swing->removeSprites();
    }

    void update(float dt) override {
        // Box2D gets 8 velocity iterations and 1 position iteration. The step is the frame's own
        // dt, so the motion depends on the frame times.
        m_world.Step(dt, 8, 1);
        const eng::Point left(Layout::PEG_LEFT_X, Layout::PEG_Y), right(Layout::PEG_RIGHT_X, Layout::PEG_Y);
        // The pegs stand still, but this rope is told its end points in each frame; the swing's
        // update below takes only the time.
        m_hanging->updateWithPoints(left, right, dt);
        m_hanging->updateSprites();
        if (m_swing) {
            m_swing->update(dt);
            m_swing->updateSprites();
        }
        if (m_ninjaSprite && m_ninja) {
            m_ninjaSprite->setPosition(CTool::toPixels(m_ninja->GetPosition()));
            // Box2D angles are anticlockwise radians. 57.29578 is 180 / pi and the minus sign
            // reverses the direction, so 0.5 rad becomes about -28.6 degrees.
            m_ninjaSprite->setRotation(-m_ninja->GetAngle() * 57.29578f);
        }
    }

private:
    void build() {
        addChild(eng::ColorLayer::create(eng::Color4B(0x2a, 0x4a, 0x6e, 255)), -10);
        m_sheet = eng::Node::create();
        addChild(m_sheet, 0);
        const eng::Point left(Layout::PEG_LEFT_X, Layout::PEG_Y), right(Layout::PEG_RIGHT_X, Layout::PEG_Y);
        // The ends start at x = 30 and x = 290, so 260 units of rope later span the 180 units
        // between the pegs. m_sheet has to exist by now, since the rope is given it as the parent
        // for its sprites.
        m_hanging = std::make_unique<VRope>(left - eng::Point(kSlack, 0), right + eng::Point(kSlack, 0), m_sheet);
        addChild(Peg::create(left), 1);
        addChild(Peg::create(right), 1);
        buildSwing();
        scheduleUpdate();
    }

    void buildSwing() {
        const eng::Point anchor(Layout::ANCHOR_X, Layout::ANCHOR_Y);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // The body starts at (260, 260) in design units, about 108 units from the anchor, and is
        // converted to meters for Box2D.
        def.position = CTool::toMeters(anchor + eng::Point(kNinjaStartDX, kNinjaStartDY));
        def.angularDamping = 0.5f;
        m_ninja = m_world.CreateBody(&def);
        Cb2ShapeCache* shapes = Cb2ShapeCache::sharedShapeCache();
        if (!shapes->hasShape(kNinjaShape) || !shapes->addFixturesToBody(m_ninja, kNinjaShape)) {
            eng::log("RopeDemo: no %s shape, the ninja hangs as a box", kNinjaShape);
            b2PolygonShape box;
            // SetAsBox takes half extents, so the fallback box is 0.8 by 1 meter.
            box.SetAsBox(0.4f, 0.5f);
            m_ninja->CreateFixture(&box, 1.0f);
        }
        // The world used by Cb2Body is shared static state. It points at this scene's world only
        // while the rope is created and is then put back, so other users of Cb2Body keep theirs.
        b2World* previous = Cb2Body::b2world();
        Cb2Body::setb2World(&m_world);
        m_swing.reset(Cb2Body::createNinjaRopeWithBody(anchor, m_ninja, m_sheet));
        Cb2Body::setb2World(previous);
        addChild(Peg::create(anchor), 1);

        eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kNinjaFrames);
        m_ninjaSprite = eng::Sprite::createWithSpriteFrameName(kNinjaFrame);
        // Without the sprite the body and its rope still swing; update() checks for the null
        // pointer.
        if (!m_ninjaSprite) return;
        // The shape's anchor point lines the picture up with the body's origin, which is the
        // position update() copies to the sprite.
        if (shapes->hasShape(kNinjaShape)) m_ninjaSprite->setAnchorPoint(shapes->anchorPointForShape(kNinjaShape));
        m_ninjaSprite->setPosition(CTool::toPixels(m_ninja->GetPosition()));
        addChild(m_ninjaSprite, 2);
    }

    // Declared before the ropes so that it is destroyed after them. It also owns the body behind
    // m_ninja, while m_sheet and m_ninjaSprite are kept alive by the node tree.
    b2World m_world{b2Vec2(0, -10)};
    eng::Node* m_sheet = nullptr;
    std::unique_ptr<VRope> m_hanging, m_swing;
    b2Body* m_ninja = nullptr;
    eng::Sprite* m_ninjaSprite = nullptr;
};

}  // namespace

bool isKnown(const std::string& name) { return name == "rope"; }

const char* knownNames() { return "rope"; }

bool start(const std::string& name) {
    if (!isKnown(name)) {
        eng::log("RopeDemo: no scene named %s (%s)", name.c_str(), knownNames());
        return false;
    }
    eng::Director& director = eng::Director::shared();
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director.setContentScaleFactor(kContentScale);
    eng::FileUtils::shared().setSearchPaths({"hd"});
    Cb2ShapeCache::sharedShapeCache()->addShapesWithFile("shapes.plist");
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(RopeScene::create());
    director.runWithScene(scene);
    return true;
}

}  // namespace RopeDemo
