#pragma once
// Ready-made Box2D fixture definitions by body name, read from a shape
// document ("shapes.plist", an XML property list; layout in docs/formats.md).
// Lengths in the document are pixels and are divided by its ptm ratio.
//
// A damaged document (a missing key, a polygon with more than 8 or fewer than
// 3 usable vertices, an unknown fixture type) is refused as a whole: none of
// its bodies are added and a log line names the file.
#include <box2d/box2d.h>

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct FixtureDef {
    FixtureDef() = default;
    ~FixtureDef();
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    FixtureDef* next = nullptr;
    b2FixtureDef fixture;
    int callbackData = 0;
};

class BodyDef : public eng::Ref {
public:
    BodyDef() = default;
    ~BodyDef() override;
    FixtureDef* fixtures = nullptr;
    eng::Point anchorPoint;
    int fixtureCount() const;
};

class Cb2ShapeCache : public eng::Ref {
public:
    static Cb2ShapeCache* sharedShapeCache();
    static void purgeShapeCache();

    // False (nothing added) when the document is missing or damaged.
    bool addShapesWithFile(const char* path);
    bool addShapesWithDictionary(eng::Dictionary* root, const char* nameForLog);
    // False (nothing added) when the cache has no body of that name.
    bool addFixturesToBody(b2Body* body, const char* name);
    // (0, 0) with a log line when the cache has no body of that name.
    eng::Point anchorPointForShape(const char* name);
    bool hasShape(const char* name) const;
    BodyDef* bodyDef(const char* name) const;
    float ptmRatio() const { return m_ptmRatio; }

    ~Cb2ShapeCache() override;

private:
    Cb2ShapeCache();
    eng::Dictionary* m_shapeObjects = nullptr;
    float m_ptmRatio = 0;
};
