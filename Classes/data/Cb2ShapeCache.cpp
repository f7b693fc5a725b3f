/*
 * Loads collision shapes from property lists and stamps them onto Box2D bodies by name.
 * addShapesWithFile parses the file, addShapesWithDictionary checks the header and turns the
 * entries of "bodies" into BodyDef templates, and addFixturesToBody later walks a template's
 * fixture chain. One Reader carries the error state through the whole load: its first failure is
 * logged and remembered, and the helpers stop at their next check. Shapes reach the cache only
 * after the whole document was read. Their lengths are divided by the file's ptm_ratio on the way
 * in, so they are stored in metres.
 */
#include "data/Cb2ShapeCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/Plist.h"

namespace {
Cb2ShapeCache* g_cache = nullptr;

// Smallest polygon area (square metres) Box2D accepts without complaint.
constexpr float MIN_POLYGON_AREA = 1e-5f;

// A leaf value of the document: every leaf converts through the string
// object's own conversion; integers may also arrive as integer objects.
template <typename T, typename FromString>
bool leafValue(eng::Ref* leaf, T& out, FromString fromString) {
    // dynamic_cast of a null leaf is null, so a missing key falls through both tests to false and
    // leaves out untouched.
    if (auto* s = dynamic_cast<eng::String*>(leaf)) {
        out = static_cast<T>(fromString(*s));
        return true;
    }
    if (auto* i = dynamic_cast<eng::Integer*>(leaf)) {
        out = static_cast<T>(i->getValue());
        return true;
    }
    return false;
}

// Reads the named leaves of a dictionary, noting the first one missing.
class Reader {
public:
    explicit Reader(const char* file) : m_file(file) {}

    // A number that a float holds (so no infinity or NaN reaches Box2D).
    float number(eng::Dictionary* dict, const char* key) {
        double v = 0;
        // Read as double so that 1e300 is still finite here and fails the range test instead of
        // overflowing in the cast to float. The negated comparison also catches NaN, for which <=
        // is false.
        if (!dict || !leafValue(dict->objectForKey(key), v, [](const eng::String& s) { return s.doubleValue(); }) ||
            !(std::fabs(v) <= FLT_MAX)) {
            fail(key);
            return 0;
        }
        return static_cast<float>(v);
    }
    int integer(eng::Dictionary* dict, const char* key) {
        int v = 0;
        if (!dict || !leafValue(dict->objectForKey(key), v, [](const eng::String& s) { return s.intValue(); }))
            fail(key);
        return v;
    }
    bool flag(eng::Dictionary* dict, const char* key) {
        bool v = false;
        if (!dict || !leafValue(dict->objectForKey(key), v, [](const eng::String& s) { return s.boolValue(); }))
            fail(key);
        return v;
    }
    // A null dict is accepted and reported as a failure, so nested lookups can run through without
    // a null test at each level.
    eng::Dictionary* dictionary(eng::Dictionary* dict, const char* key) {
        eng::Dictionary* d = dict ? dict->dictionaryForKey(key) : nullptr;
        if (!d) fail(key);
        return d;
    }
    eng::Array* array(eng::Dictionary* dict, const char* key) {
        eng::Array* a = dict ? dict->arrayForKey(key) : nullptr;
        if (!a) fail(key);
        return a;
    }
    void fail(const char* what) {
        // Logs before m_ok is cleared, so one bad file yields one line about the first fault and
        // none about the failures that follow from it.
        if (m_ok) eng::log("cb2shape cache: %s: missing or bad \"%s\"", m_file, what);
        m_ok = false;
    }
    void failMessage(const std::string& message) {
        if (m_ok) eng::log("cb2shape cache: %s: %s", m_file, message.c_str());
        m_ok = false;
    }
    bool ok() const { return m_ok; }

private:
    const char* m_file;
    bool m_ok = true;
};

// Farthest a polygon vertex may lie from its body's origin, in metres. The
// play field is 10 x 15 m; beyond this bound a float's products overflow or
// lose every digit, and Box2D's own hull and area checks abort.
constexpr float MAX_VERTEX_DISTANCE = 100.0f;

// The convex hull Box2D's b2PolygonShape::Set builds, computed the same way
// (welding, gift wrapping, float arithmetic), so that any polygon it would
// refuse with an assertion is refused here first. Empty when it has no hull.
std::vector<b2Vec2> box2dHull(const std::vector<b2Vec2>& vertices) {
    std::vector<b2Vec2> ps;
    const float weld = 0.5f * b2_linearSlop;
    for (const b2Vec2& v : vertices) {
        bool unique = true;
        for (const b2Vec2& p : ps) unique = unique && b2DistanceSquared(v, p) >= weld * weld;
        if (unique) ps.push_back(v);
    }
    const int n = static_cast<int>(ps.size());
    if (n < 3) return {};
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        // The rightmost point, the lowest one on a tie, is certain to be a hull corner and so a
        // valid start.
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    std::vector<int> hull;
    int ih = i0;
    for (;;) {
        // The limit is tested before the push and the closing test sits below, so a hull of
        // exactly b2_maxPolygonVertices corners still passes.
        if (static_cast<int>(hull.size()) >= b2_maxPolygonVertices) return {};  // would not close
        hull.push_back(ih);
        int ie = 0;
        // Finds the next corner: a negative cross product means j lies clockwise of the candidate
        // and replaces it, so the walk runs counter-clockwise. The unit square starts at (1, 0);
        // with (0, 0) as candidate r is (-1, 0), the point (1, 1) gives v = (0, 1) and c = -1, and
        // (1, 1) becomes the next corner.
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull.back()];
            const b2Vec2 v = ps[j] - ps[hull.back()];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            // Of collinear points the farthest wins, which leaves points in the middle of an edge
            // out of the hull.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ih = ie;
        if (ie == i0) break;
    }
    if (hull.size() < 3) return {};
    std::vector<b2Vec2> corners;
    for (int index : hull) corners.push_back(ps[index]);
    return corners;
}

// True when Box2D can build a polygon of these vertices without tripping an
// assertion: every vertex within bounds, a hull of at least three corners,
// edges of non-zero length and a real area, all in Box2D's float arithmetic.
bool polygonIsBuildable(const std::vector<b2Vec2>& vertices, std::string& why) {
    for (const b2Vec2& v : vertices)
        if (!(std::fabs(v.x) <= MAX_VERTEX_DISTANCE && std::fabs(v.y) <= MAX_VERTEX_DISTANCE)) {
            why = "a polygon vertex lies more than 100 m from its body";
            return false;
        }
    why = "a polygon needs 3 to 8 vertices that enclose an area";
    const std::vector<b2Vec2> hull = box2dHull(vertices);
    if (hull.empty()) return false;
    const size_t m = hull.size();
    float area = 0.0f;
    const b2Vec2 s = hull[0];
    for (size_t i = 0; i < m; ++i) {
        const b2Vec2 next = hull[i + 1 < m ? i + 1 : 0];
        if (!((next - hull[i]).LengthSquared() > b2_epsilon * b2_epsilon)) return false;
        // Sums triangles fanned out from hull[0]; the counter-clockwise order makes them positive.
        // The unit square gives 0 + 0.5 + 0.5 + 0 = 1.
        area += 0.5f * b2Cross(hull[i] - s, next - s);
    }
    return area > b2_epsilon && area > MIN_POLYGON_AREA;
}

// Appends one fixture with the template's material and the given shape.
FixtureDef* newFixture(const b2FixtureDef& base, b2Shape* shape) {
    // Copies the template, so each polygon of a fixture gets its own definition. The shape passes
    // to the new FixtureDef, whose destructor deletes it.
    FixtureDef* fd = new FixtureDef();
    fd->fixture = base;
    fd->fixture.shape = shape;
    fd->fixture.userData.pointer = 0;
    fd->callbackData = 0;
    return fd;
}

// Builds the linked list in file order. tail points at the pointer to fill next, first the body's
// own fixtures field and then the last node's next, so an empty chain needs no special case and
// appending B after A sets A's next.
struct FixtureChain {
    FixtureDef** tail;
    void append(FixtureDef* fd) {
        *tail = fd;
        tail = &fd->next;
    }
};

void readPolygons(Reader& in, eng::Dictionary* fixtureDict, const b2FixtureDef& base, float ptm, FixtureChain& chain) {
    eng::Array* polygons = in.array(fixtureDict, "polygons");
    if (!polygons) return;
    for (eng::Ref* entry : *polygons) {
        auto* polygon = dynamic_cast<eng::Array*>(entry);
        if (!polygon) continue;
        if (polygon->count() > static_cast<size_t>(b2_maxPolygonVertices)) {
            in.failMessage("polygonArray->count() <= b2_maxPolygonVertices");
            return;
        }
        std::vector<b2Vec2> vertices;
        for (eng::Ref* v : *polygon) {
            auto* vertex = dynamic_cast<eng::Dictionary*>(v);
            if (!vertex) continue;
            vertices.emplace_back(in.number(vertex, "x") / ptm, in.number(vertex, "y") / ptm);
        }
        // A failed number came back as 0, so the vertices must not be used past this point.
        if (!in.ok()) return;
        std::string why;
        if (!polygonIsBuildable(vertices, why)) {
            in.failMessage(why);
            return;
        }
        auto* shape = new b2PolygonShape();
        shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
        // One polygon makes one fixture: an entry with three polygons adds three nodes of the same
        // material.
        chain.append(newFixture(base, shape));
    }
}

void readCircle(Reader& in, eng::Dictionary* fixtureDict, const b2FixtureDef& base, float ptm, FixtureChain& chain) {
    eng::Dictionary* circle = in.dictionary(fixtureDict, "circle");
    const float radius = in.number(circle, "radius");
    eng::Dictionary* position = in.dictionary(circle, "position");
    const float x = in.number(position, "x");
    const float y = in.number(position, "y");
    if (!in.ok()) return;
    auto* shape = new b2CircleShape();
    shape->m_radius = radius / ptm;
    shape->m_p.Set(x / ptm, y / ptm);
    chain.append(newFixture(base, shape));
}

// Returns a body that the caller must release, or null exactly when the reader has failed. ptm
// must already be known to be positive, as the helpers divide by it.
BodyDef* readBody(Reader& in, eng::Dictionary* bodyDict, float ptm) {
    BodyDef* body = new BodyDef();
    eng::Dictionary* anchor = in.dictionary(bodyDict, "anchorpoint");
    body->anchorPoint = eng::Point(in.number(anchor, "x"), in.number(anchor, "y"));
    eng::Array* fixtures = in.array(bodyDict, "fixtures");
    FixtureChain chain{&body->fixtures};
    if (fixtures) {
        for (eng::Ref* entry : *fixtures) {
            auto* fixtureDict = dynamic_cast<eng::Dictionary*>(entry);
            if (!fixtureDict) continue;
            b2FixtureDef base;
            // Keeps the low 16 bits as a signed group: -1 becomes 65535 and then -1 again.
            // Category and mask bits stay at Box2D's defaults, since they are not read.
            base.filter.groupIndex = static_cast<int16>(in.integer(fixtureDict, "filter_groupIndex") & 0xFFFF);
            base.friction = in.number(fixtureDict, "friction");
            base.density = in.number(fixtureDict, "density");
            base.restitution = in.number(fixtureDict, "restitution");
            base.isSensor = in.flag(fixtureDict, "isSensor");
            eng::String* type = fixtureDict->stringForKey("fixture_type");
            if (!in.ok()) break;
            if (type && type->getString() == "POLYGON")
                readPolygons(in, fixtureDict, base, ptm, chain);
            else if (type && type->getString() == "CIRCLE")
                readCircle(in, fixtureDict, base, ptm, chain);
            else
                in.fail("fixture_type");
            if (!in.ok()) break;
        }
    }
    if (!in.ok()) {
        body->release();
        return nullptr;
    }
    return body;
}
}  // namespace

FixtureDef::~FixtureDef() {
    // Deleting a node deletes the rest of the chain first, so only the head may be deleted from
    // outside.
    delete next;
    delete fixture.shape;
}

BodyDef::~BodyDef() { delete fixtures; }

int BodyDef::fixtureCount() const {
    int n = 0;
    for (FixtureDef* fd = fixtures; fd; fd = fd->next) ++n;
    return n;
}

Cb2ShapeCache* Cb2ShapeCache::sharedShapeCache() {
    if (!g_cache) g_cache = new Cb2ShapeCache();
    return g_cache;
}

void Cb2ShapeCache::purgeShapeCache() { eng::releaseAndNull(g_cache); }

Cb2ShapeCache::Cb2ShapeCache() { m_shapeObjects = new eng::Dictionary(); }

Cb2ShapeCache::~Cb2ShapeCache() { eng::releaseAndNull(m_shapeObjects); }

bool Cb2ShapeCache::addShapesWithFile(const char* path) {
    const char* name = path ? path : "";
    eng::Dictionary* root = eng::Plist::dictionaryFromFile(name);
    if (!root) {
        eng::log("cb2shape cache: cannot read %s", name);
        return false;
    }
    return addShapesWithDictionary(root, name);  // the reader's tree is autoreleased
}

bool Cb2ShapeCache::addShapesWithDictionary(eng::Dictionary* root, const char* nameForLog) {
    Reader in(nameForLog);
    eng::Dictionary* metadata = in.dictionary(root, "metadata");
    const int format = in.integer(metadata, "format");
    const float ptm = in.number(metadata, "ptm_ratio");
    eng::Dictionary* bodies = in.dictionary(root, "bodies");
    if (!in.ok()) return false;
    // Shape lengths are divided by this ratio, so zero and negative values end the load before a
    // body is read; an unknown format is only logged.
    if (!(ptm > 0)) {
        eng::log("cb2shape cache: %s: ptm_ratio must be positive", nameForLog);
        return false;
    }
    if (format != 1) eng::log("Format not supported");

    // Bodies wait here until the whole document has been read, so a fault in a late body leaves
    // the cache and m_ptmRatio as they were.
    std::vector<std::pair<std::string, BodyDef*>> loaded;
    for (const auto& entry : bodies->entries()) {
        auto* bodyDict = dynamic_cast<eng::Dictionary*>(entry.second);
        if (!bodyDict) {
            eng::log("cb2shape cache: %s: body %s is not a dictionary", nameForLog, entry.first.c_str());
            continue;
        }
        BodyDef* body = readBody(in, bodyDict, ptm);
        if (!body) break;
        loaded.emplace_back(entry.first, body);
    }
    if (!in.ok()) {
        for (auto& item : loaded) item.second->release();
        return false;
    }
    // Describes the last successful load only; shapes from earlier files were scaled by their own
    // ratio.
    m_ptmRatio = ptm;
    for (auto& item : loaded) {
        m_shapeObjects->setObject(item.second, item.first);
        item.second->release();
        eng::log("cb2shape cache::initfromfile : %s", item.first.c_str());
    }
    eng::log("cb2shape cache::initfromfile : done");
    return true;
}

BodyDef* Cb2ShapeCache::bodyDef(const char* name) const {
    return name ? dynamic_cast<BodyDef*>(m_shapeObjects->objectForKey(name)) : nullptr;
}

bool Cb2ShapeCache::hasShape(const char* name) const { return bodyDef(name) != nullptr; }

bool Cb2ShapeCache::addFixturesToBody(b2Body* body, const char* name) {
    BodyDef* def = bodyDef(name);
    if (!def || !body) {
        eng::log("cb2shape cache: no shape %s", name ? name : "(null)");
        return false;
    }
    // CreateFixture copies the definition and clones the shape, so one template can serve many
    // bodies. Box2D refuses it while the world is stepping, so contact callbacks must not come
    // here.
    for (FixtureDef* fd = def->fixtures; fd; fd = fd->next) body->CreateFixture(&fd->fixture);
    return true;
}

eng::Point Cb2ShapeCache::anchorPointForShape(const char* name) {
    BodyDef* def = bodyDef(name);
    if (!def) {
        eng::log("cb2shape cache: no shape %s", name ? name : "(null)");
        return eng::Point();
    }
    return def->anchorPoint;
}
