/*
 * Checks how Cb2ShapeCache turns a property list of physics bodies into Box2D fixture definitions.
 * Small string builders nest into each other, from vertex through polygon or circle, fixture and
 * body up to document, and ShapesTest::load parses the text and hands the tree to the cache. A
 * body is then inspected through bodyDef or attached to a real b2Body. A large part covers
 * refusal: a bad document must add nothing and leave a log line that names it, before Box2D sees
 * values it would abort on. The cache is a singleton, so tests purge it to start empty.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Cb2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace {

// std::to_string writes six decimals, so the smallest step a test can express is 0.000001 pixels.
std::string vertex(double x, double y) {
    return "<dict><key>x</key><real>" + std::to_string(x) + "</real><key>y</key><real>" + std::to_string(y) +
           "</real></dict>";
}

// The extra text goes in as raw XML behind the points. It lets a test add entries that are not
// vertices, or values that a double would not print as wanted.
std::string polygon(const std::vector<std::pair<double, double>>& points, const std::string& extra = "") {
    std::string s = "<array>";
    for (const auto& p : points) s += vertex(p.first, p.second);
    return s + extra + "</array>";
}

const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

// The shape text supplies the fixture type and its geometry. Friction is raw XML as well, so a
// test can pass an odd value, or null to leave the key out.
std::string fixture(const std::string& shape, int group = 0, const char* friction = "<real>0.25</real>") {
    std::string s = "<dict><key>filter_groupIndex</key><integer>" + std::to_string(group) + "</integer>";
    if (friction) s += std::string("<key>friction</key>") + friction;
    return s +
           "<key>density</key><real>2</real><key>restitution</key><real>0.5</real>"
           "<key>isSensor</key><true/>" +
           shape + "</dict>";
}

// Several polygons share one fixture entry and with it one material and filter.
std::string polygonFixture(const std::vector<std::string>& polygons, int group = 0) {
    std::string s = "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>";
    for (const auto& p : polygons) s += p;
    return fixture(s + "</array>", group);
}

std::string circleFixture(double radius, double x, double y) {
    return fixture("<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>" +
                   std::to_string(radius) + "</real><key>position</key>" + vertex(x, y) + "</dict>");
}

// The ratio is given in pixels per metre; 32 is the value most length checks below are worked out
// with.
std::string document(const std::string& bodies, int format = 1, double ptm = 32) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict>"
           "<key>format</key><integer>" +
           std::to_string(format) + "</integer><key>ptm_ratio</key><real>" + std::to_string(ptm) +
           "</real></dict><key>bodies</key><dict>" + bodies + "</dict></dict></plist>";
}

// Each fixture list ends with a string entry, so every successful load through this helper also
// proves that entries which are not dictionaries are skipped.
std::string body(const std::string& name, const std::vector<std::string>& fixtures, double ax = 0.5, double ay = 0.25) {
    std::string s =
        "<key>" + name + "</key><dict><key>anchorpoint</key>" + vertex(ax, ay) + "<key>fixtures</key><array>";
    for (const auto& f : fixtures) s += f;
    return s + "<string>not a fixture</string></array></dict>";
}

// Starts each test with an empty cache and collects log lines, since several tests check which
// file a refusal names.
class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cb2ShapeCache::purgeShapeCache();
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); }, false);
    }
    void TearDown() override {
        // The sink captures this and must not outlive the fixture.
        eng::setLogSink(nullptr);
        Cb2ShapeCache::purgeShapeCache();
        eng::AutoreleasePool::shared().drain();  // the reader's trees
    }
    bool load(const std::string& text, const char* name = "shapes_test.plist") {
        // The name goes to the parser and to the cache, so whichever of them refuses the text can
        // put it in the log.
        eng::Dictionary* root = eng::Plist::dictionaryFromText(text, name);
        if (!root) return false;
        return Cb2ShapeCache::sharedShapeCache()->addShapesWithDictionary(root, name);
    }
    bool logged(const std::string& text) const {
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> log_;
};

TEST_F(ShapesTest, EmptyFixtureListStillGivesTheAnchor) {
    // The list is not quite empty, as body() adds its string entry. That entry must not turn into
    // a fixture.
    ASSERT_TRUE(load(document(body("empty", {}))));
    Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
    EXPECT_EQ(cache->bodyDef("empty")->fixtures, nullptr);
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    b2Body* b = world.CreateBody(&def);
    // A known body without fixtures is a success that adds nothing, unlike an unknown name, which
    // gives false.
    EXPECT_TRUE(cache->addFixturesToBody(b, "empty"));
    EXPECT_EQ(b->GetFixtureList(), nullptr);
    EXPECT_EQ(cache->anchorPointForShape("empty"), eng::Point(0.5f, 0.25f));
}

TEST_F(ShapesTest, TwoPolygonsBecomeTwoFixturesOfOneMaterial) {
    // The first polygon has four corners and the second three, which makes their order in the list
    // visible.
    ASSERT_TRUE(
        load(document(body("two", {polygonFixture({polygon(kSquare), polygon({{0, 0}, {32, 0}, {0, 32}})}, 7)}))));
    BodyDef* def = Cb2ShapeCache::sharedShapeCache()->bodyDef("two");
    ASSERT_EQ(def->fixtureCount(), 2);
    // One fixture entry in the document becomes two linked definitions, and both must carry the
    // full set of material and filter values.
    for (FixtureDef* fd = def->fixtures; fd; fd = fd->next) {
        EXPECT_FLOAT_EQ(fd->fixture.friction, 0.25f);
        EXPECT_FLOAT_EQ(fd->fixture.density, 2);
        EXPECT_FLOAT_EQ(fd->fixture.restitution, 0.5f);
        EXPECT_TRUE(fd->fixture.isSensor);
        EXPECT_EQ(fd->fixture.filter.groupIndex, 7);
        // The document names neither category nor mask, so these are Box2D's defaults.
        EXPECT_EQ(fd->fixture.filter.categoryBits, 0x0001);
        EXPECT_EQ(fd->fixture.filter.maskBits, 0xFFFF);
        EXPECT_EQ(fd->fixture.shape->GetType(), b2Shape::e_polygon);
    }
    // The triangle comes second, so the list keeps the order of the document.
    EXPECT_EQ(static_cast<const b2PolygonShape*>(def->fixtures->next->fixture.shape)->m_count, 3);
    b2World world(b2Vec2(0, -10));
    b2BodyDef bd;
    b2Body* b = world.CreateBody(&bd);
    Cb2ShapeCache::sharedShapeCache()->addFixturesToBody(b, "two");
    int count = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++count;
    EXPECT_EQ(count, 2);
}

// Box2D builds polygons of up to b2_maxPolygonVertices corners, here 8. The check counts the
// entries of the array before unusable ones are skipped.
TEST_F(ShapesTest, EightVerticesLoadNineStopTheDocument) {
    std::vector<std::pair<double, double>> octagon;
    for (int i = 0; i < 8; ++i) octagon.push_back({50 * std::cos(i * M_PI / 4), 50 * std::sin(i * M_PI / 4)});
    ASSERT_TRUE(load(document(body("eight", {polygonFixture({polygon(octagon)})}))));
    EXPECT_EQ(
        static_cast<const b2PolygonShape*>(Cb2ShapeCache::sharedShapeCache()->bodyDef("eight")->fixtures->fixture.shape)
            ->m_count,
        8);
    // Nine entries, one of which is not a vertex: still over the limit.
    const std::string nine = polygon(octagon, "<string>skip me</string>");
    // The body "good" would load on its own, so its absence below shows that nothing is kept from
    // a refused document.
    EXPECT_FALSE(load(document(body("good", {circleFixture(16, 0, 0)}) + body("nine", {polygonFixture({nine})}))));
    EXPECT_TRUE(logged("polygonArray->count() <= b2_maxPolygonVertices"));
    EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->hasShape("nine"));
    EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->hasShape("good"));  // the document is refused whole
    // Loaded by the earlier document: a refusal leaves what the cache already holds.
    EXPECT_TRUE(Cb2ShapeCache::sharedShapeCache()->hasShape("eight"));
}

TEST_F(ShapesTest, LengthsAreDividedByThePtmRatio) {
    ASSERT_TRUE(load(document(
        body("scaled", {polygonFixture({polygon({{0, 0}, {100, 50}, {0, 50}})}), circleFixture(16, 64, -32)}))));
    BodyDef* def = Cb2ShapeCache::sharedShapeCache()->bodyDef("scaled");
    const auto* poly = static_cast<const b2PolygonShape*>(def->fixtures->fixture.shape);
    // Box2D may reorder the corners when it builds the hull, so the vertex is searched for and not
    // read at a fixed index. The one wanted is 100 / 32 = 3.125 and 50 / 32 = 1.5625.
    bool found = false;
    for (int i = 0; i < poly->m_count; ++i)
        found = found ||
                (std::fabs(poly->m_vertices[i].x - 3.125f) < 1e-6 && std::fabs(poly->m_vertices[i].y - 1.5625f) < 1e-6);
    EXPECT_TRUE(found);
    const auto* circle = static_cast<const b2CircleShape*>(def->fixtures->next->fixture.shape);
    // Radius and centre are scaled too: 16 / 32 = 0.5, 64 / 32 = 2 and -32 / 32 = -1.
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 2);
    EXPECT_FLOAT_EQ(circle->m_p.y, -1);
    EXPECT_FLOAT_EQ(Cb2ShapeCache::sharedShapeCache()->ptmRatio(), 32);
    // The anchor is not a length in pixels and stays as written.
    EXPECT_EQ(Cb2ShapeCache::sharedShapeCache()->anchorPointForShape("scaled"), eng::Point(0.5f, 0.25f));
}

// Box2D stores the group in a signed 16-bit field. 65535 is 0xFFFF and becomes -1, while 65546
// loses its upper bits and becomes 10.
TEST_F(ShapesTest, GroupIndexKeepsItsLowSixteenBits) {
    struct Case {
        int in;
        int16_t out;
    } cases[] = {{-1, -1}, {65535, -1}, {10, 10}, {65536 + 10, 10}};
    for (const Case& c : cases) {
        Cb2ShapeCache::purgeShapeCache();
        ASSERT_TRUE(load(document(body("g", {polygonFixture({polygon(kSquare)}, c.in)}))));
        EXPECT_EQ(Cb2ShapeCache::sharedShapeCache()->bodyDef("g")->fixtures->fixture.filter.groupIndex, c.out) << c.in;
    }
}

TEST_F(ShapesTest, PurgeGivesAFreshCache) {
    // A ratio of 16 differs from the usual 32, so a value left over after the purge could not pass
    // for the fresh 0.
    ASSERT_TRUE(load(document(body("a", {circleFixture(8, 0, 0)}), 1, 16)));
    EXPECT_FLOAT_EQ(Cb2ShapeCache::sharedShapeCache()->ptmRatio(), 16);
    Cb2ShapeCache::purgeShapeCache();
    EXPECT_FLOAT_EQ(Cb2ShapeCache::sharedShapeCache()->ptmRatio(), 0);
    EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->hasShape("a"));
    // An unknown name gives the zero point, not an error; the body had 0.5 and 0.25 before the
    // purge.
    EXPECT_EQ(Cb2ShapeCache::sharedShapeCache()->anchorPointForShape("a"), eng::Point(0, 0));
    // The unknown name is answered with false even though there is no body to attach to.
    EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->addFixturesToBody(nullptr, "a"));
}

// The format number is only a warning: the shapes load all the same.
TEST_F(ShapesTest, OtherFormatVersionsLoadAfterALogLine) {
    ASSERT_TRUE(load(document(body("v2", {circleFixture(8, 0, 0)}), 2)));
    EXPECT_TRUE(logged("Format not supported"));
    EXPECT_TRUE(Cb2ShapeCache::sharedShapeCache()->hasShape("v2"));
}

TEST_F(ShapesTest, MalformedDocumentsAreRefusedWithTheirName) {
    const std::string noFriction =
        document(body("b", {fixture("<key>fixture_type</key><string>CIRCLE</string>", 0, nullptr)}));
    const std::string unknownType = document(body("b", {fixture("<key>fixture_type</key><string>EDGE</string>")}));
    const std::string noCircle = document(body("b", {fixture("<key>fixture_type</key><string>CIRCLE</string>")}));
    const std::string twoVertices = document(body("b", {polygonFixture({polygon({{0, 0}, {10, 0}})})}));
    // Three vertices pass a count check, but they lie on one line and span no area.
    const std::string collinear = document(body("b", {polygonFixture({polygon({{0, 0}, {10, 0}, {20, 0}})})}));
    const std::string hugeFriction = document(
        body("b", {fixture("<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key>"
                           "<real>8</real><key>position</key>" +
                               vertex(0, 0) + "</dict>",
                           0, "<real>1e300</real>")}));  // no float holds it
    // The third corner comes through the extra text, so the count is sufficient and the refusal
    // has to come from the value that is not a number.
    const std::string nanVertex = document(
        body("b", {polygonFixture({polygon({{0, 0}, {10, 0}},
                                           "<dict><key>x</key><real>nan</real><key>y</key><real>10</real></dict>")})}));
    const std::string noAnchor = document("<key>b</key><dict><key>fixtures</key><array/></dict>");
    // The body has no usable fixtures, so the ratio itself must be refused, before any length is
    // divided by it.
    const std::string zeroPtm = document(body("b", {}), 1, 0);
    const std::string noBodies =
        "<plist><dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</key>"
        "<real>32</real></dict></dict></plist>";
    for (const std::string& text : {noFriction, unknownType, noCircle, twoVertices, collinear, hugeFriction, nanVertex,
                                    noAnchor, zeroPtm, noBodies}) {
        log_.clear();
        // Purged in each round, so that a "b" found afterwards could only come from the document
        // under test.
        Cb2ShapeCache::purgeShapeCache();
        EXPECT_FALSE(load(text, "bad_shapes.plist")) << text;
        EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->hasShape("b"));
        EXPECT_TRUE(logged("bad_shapes.plist")) << text;
    }
    EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->addShapesWithFile("no_such_shapes.plist"));
}

// Box2D checks polygon geometry with assertions that would end the process, so the cache has to
// refuse such input first and say why in the log.
TEST_F(ShapesTest, PolygonsBox2DWouldAbortOnAreRefusedWithTheFileNamed) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        const char* logLine;
    };
    // At 32 pixels to the metre the bound of 100 m is 3200 pixels, so -3300 (103.125 m) is just
    // over it. 3.3e26 pixels fit in a float, but the square of about 1e25 m does not. In the last
    // case two corners are roughly 0.00004 m apart; Box2D merges points that close, which leaves
    // only two.
    const Case cases[] = {
        {"a vertex a float holds but Box2D cannot use", {{0, 0}, {3.3e26, 0}, {0, 40}}, "more than 100 m"},
        {"a vertex beyond the bound", {{0, 0}, {40, 0}, {0, -3300}}, "more than 100 m"},
        {"a sliver without area", {{0, 0}, {40, 0}, {20, 1e-4}}, "enclose an area"},
        {"points that weld into two", {{0, 0}, {40, 0}, {40.001, 0.001}}, "enclose an area"},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure reported in this round.
        SCOPED_TRACE(c.name);
        log_.clear();
        Cb2ShapeCache::purgeShapeCache();
        EXPECT_FALSE(load(document(body("b", {polygonFixture({polygon(c.points)})})), "far_shapes.plist"));
        EXPECT_FALSE(Cb2ShapeCache::sharedShapeCache()->hasShape("b"));
        EXPECT_TRUE(logged("far_shapes.plist")) << c.name;
        EXPECT_TRUE(logged(c.logLine)) << c.name;
    }
    // Within the bound Box2D builds it.
    Cb2ShapeCache::purgeShapeCache();
    // 3000 / 32 = 93.75 m, so a large triangle just inside the bound must still reach Box2D.
    ASSERT_TRUE(load(document(body("b", {polygonFixture({polygon({{0, 0}, {3000, 0}, {0, -3000}})})}))));
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    b2Body* shaped = world.CreateBody(&def);
    Cb2ShapeCache::sharedShapeCache()->addFixturesToBody(shaped, "b");
    // Has to hold before the next line follows the pointer.
    ASSERT_NE(shaped->GetFixtureList(), nullptr);
    EXPECT_EQ(static_cast<b2PolygonShape*>(shaped->GetFixtureList()->GetShape())->m_count, 3);
}

// Reads the real document, so the test ties the names and groups in the data to what is expected
// here.
TEST_F(ShapesTest, ShippedDocumentHoldsTheBodiesTheGameAsksFor) {
    eng::FileUtils& files = eng::FileUtils::shared();
    const std::vector<std::string> oldPaths = files.searchPaths();
    files.setSearchPaths({"hd"});
    Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
    const bool loaded = cache->addShapesWithFile("shapes.plist");
    // Restored before the assertion, which leaves the test on failure and would otherwise pass the
    // changed search paths on to later tests.
    files.setSearchPaths(oldPaths);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(cache->hasShape("ninja"));
    for (int i = 0; i < 5; ++i) {
        const std::string name = "basket0" + std::to_string(i);
        ASSERT_TRUE(cache->hasShape(name.c_str())) << name;
        // Counts fixtures in group 10, adding 1 for each match. Each of basket00 to basket04 must
        // have exactly one, so neither a missing nor a doubled one passes.
        int catching = 0;
        for (FixtureDef* fd = cache->bodyDef(name.c_str())->fixtures; fd; fd = fd->next)
            catching += fd->fixture.filter.groupIndex == 10;
        EXPECT_EQ(catching, 1) << name;
    }
}

}  // namespace
