#pragma once
// Readable world-map sources (assets/maps/*.txt, format in docs/formats.md)
// and their actor tables for "c.bin". Header-only so that the tests read
// sources exactly as the map compiler does.
//
// A page lists its picture, level markers, the paths between them, the
// stage covers and decorations. The compiler numbers the records, links
// every marker to the first dot of its path and every dot to the next one
// (the last dot to the next marker), and copies each level's target score,
// bubble count and item code from the level sources into its marker.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "LevelSource.h"
#include "SourceLines.h"

namespace levels {

// Actor kinds of the map blocks.
constexpr int MAP_KIND_PICTURE = 3;
constexpr int MAP_KIND_MARKER = LevelLimits::MARKER_KIND;
constexpr int MAP_KIND_DOT = 7;
constexpr int MAP_KIND_COVER = 8;

// Z orders: picture, decoration, dots, markers, covers.
constexpr int MAP_Z_PICTURE = 0;
constexpr int MAP_Z_DECOR = 1;
constexpr int MAP_Z_DOT = 2;
constexpr int MAP_Z_MARKER = 3;
constexpr int MAP_Z_COVER = 4;

// The world map flips record y as 960 - y; a page shorter than that (the
// monthly page, 480) sits in the lower part of the record space.
constexpr int MAP_RECORD_HEIGHT = 960;

constexpr int MONTHLY_FIRST_ID = 1001;
constexpr int MONTHLY_LAST_ID = 1020;
constexpr int NORMAL_LAST_ID = 72;

// What a level source gives its marker.
struct LevelData {
    int targetScore = 0;
    int bubbleCount = 0;
    int itemCode = 0;
};

struct MapMarker {
    int id = 0, x = 0, y = 0, look = 1;
    int line = 0;
};

struct MapPath {
    int from = 0, to = 0, dots = 0;
    double bend = 0;
    int line = 0;
};

struct MapItem {  // covers and decorations
    int kind = 0, action = 0, param = 0, x = 0, y = 0;
    bool hasParam = false;
};

struct MapPage {
    int page = -1;  // 0 first map, 1 second map, 2 monthly map
    int picture = 0;
    int version = 0;
    bool hasVersion = false;
    std::vector<MapMarker> markers;
    std::vector<MapPath> paths;
    std::vector<MapItem> items;

    bool monthly() const { return page == 2; }
    int height() const { return monthly() ? 480 : 960; }
    int width() const { return monthly() ? 320 : 640; }
    int firstId() const { return monthly() ? MONTHLY_FIRST_ID : 1; }
    int lastId() const { return monthly() ? MONTHLY_LAST_ID : NORMAL_LAST_ID; }
};

namespace detail {

inline bool readInts(std::istringstream& words, std::initializer_list<int*> out) {
    for (int* v : out)
        if (!(words >> *v)) return false;
    return true;
}

inline std::string pageLine(const std::string& key, std::istringstream& words, MapPage& page, int lineNo) {
    if (key == "page") {
        if (!(words >> page.page) || page.page < 0 || page.page > 2) return "expected 'page <0|1|2>'";
        return "";
    }
    if (page.page < 0) return "the first line must be 'page <n>'";
    if (key == "picture") {
        if (!(words >> page.picture) || page.picture < 0 || page.picture > 255) return "expected 'picture <action>'";
        return "";
    }
    if (key == "version") {
        if (!(words >> page.version) || page.version < 0) return "expected 'version <n>'";
        page.hasVersion = true;
        return "";
    }
    if (key == "marker") {
        MapMarker m;
        m.line = lineNo;
        if (!readInts(words, {&m.id, &m.x, &m.y})) return "expected 'marker <id> <x> <y> [look <1..3>]'";
        std::string opt;
        if (words >> opt) {
            if (opt != "look" || !(words >> m.look) || m.look < 1 || m.look > 3) return "a marker's look is 1, 2 or 3";
        }
        page.markers.push_back(m);
        return "";
    }
    if (key == "path") {
        MapPath p;
        p.line = lineNo;
        if (!readInts(words, {&p.from, &p.to, &p.dots}) || p.dots < 1 || p.dots > 60)
            return "expected 'path <from id> <to id> <dots 1..60> [bend <units>]'";
        std::string opt;
        if (words >> opt) {
            if (opt != "bend" || !(words >> p.bend)) return "bad path option '" + opt + "'";
        }
        page.paths.push_back(p);
        return "";
    }
    if (key == "cover") {
        MapItem c;
        c.kind = MAP_KIND_COVER;
        c.hasParam = true;
        std::string look;
        if (!readInts(words, {&c.param, &c.x, &c.y}) || c.param < 1 || !(words >> look) || look != "look" ||
            !(words >> c.action) || c.action < 0 || c.action > 9)
            return "expected 'cover <stage >= 1> <x> <y> look <0..9>'";
        page.items.push_back(c);
        return "";
    }
    if (key == "decor") {
        MapItem d;
        if (!readInts(words, {&d.kind, &d.action, &d.x, &d.y}) || (d.kind != 5 && d.kind != 6) || d.action < 0 ||
            d.action > 255)
            return "expected 'decor <5|6> <action> <x> <y>'";
        page.items.push_back(d);
        return "";
    }
    return "unknown key '" + key + "'";
}

inline std::string markerName(const MapMarker& m) {
    return "marker " + std::to_string(m.id) + " (line " + std::to_string(m.line) + ")";
}

}  // namespace detail

// Parses a map source. False with `error` set when the text is not a valid
// page (syntax only; checkMap looks at markers and paths).
inline bool parseMap(const std::string& text, MapPage& page, std::string& error) {
    page = MapPage();
    if (!forEachKeyedLine(text, error, [&](const std::string& key, std::istringstream& words, int lineNo) {
            return detail::pageLine(key, words, page, lineNo);
        }))
        return false;
    if (page.page < 0) {
        error = "no 'page <n>' line";
        return false;
    }
    if (page.markers.empty()) {
        error = "a page needs at least one marker";
        return false;
    }
    return true;
}

// The checks the game relies on: unique ids inside the page's family; one
// path out of every marker but the page's last, leading to a marker of the
// page, never back to one already walked; level data that can be played.
// `levels` maps a level id to its data; ids without an entry have no design
// yet (their markers stay locked in the game). Returns what is wrong, empty
// when the page is sound.
inline std::string checkMap(const MapPage& page, const std::map<int, LevelData>& levels) {
    std::map<int, const MapMarker*> byId;
    for (const MapMarker& m : page.markers) {
        if (m.id < page.firstId() || m.id > page.lastId())
            return detail::markerName(m) + ": id outside " + std::to_string(page.firstId()) + ".." +
                   std::to_string(page.lastId());
        if (byId.count(m.id)) return detail::markerName(m) + ": duplicate id";
        byId[m.id] = &m;
        auto level = levels.find(m.id);
        if (level != levels.end()) {
            if (!LevelLimits::targetAllowed(level->second.targetScore))
                return detail::markerName(m) + ": target score outside 1.." +
                       std::to_string(LevelLimits::MAX_TARGET_SCORE);
            if (!LevelLimits::budgetAllowed(level->second.bubbleCount))
                return detail::markerName(m) + ": bubble count outside 1.." +
                       std::to_string(LevelLimits::MAX_BUBBLE_BUDGET);
        }
    }
    std::map<int, int> next;
    for (const MapPath& p : page.paths) {
        const std::string where = "path from " + std::to_string(p.from) + " (line " + std::to_string(p.line) + ")";
        if (!byId.count(p.from)) return where + ": no marker " + std::to_string(p.from) + " on this page";
        if (!byId.count(p.to)) return where + ": broken chain, no marker " + std::to_string(p.to) + " on this page";
        if (next.count(p.from)) return where + ": a second path out of the same marker";
        next[p.from] = p.to;
    }
    const int last = byId.rbegin()->first;
    for (const auto& entry : byId)
        if (entry.first != last && !next.count(entry.first))
            return detail::markerName(*entry.second) + ": broken chain, no path to the next level";
    if (next.count(last))
        return detail::markerName(*byId.at(last)) + ": the page's last marker leads on (cyclic chain)";
    // Every walk ends at the last marker; one that comes back is a cycle.
    for (const auto& entry : next) {
        std::set<int> seen{entry.first};
        for (int at = entry.second; next.count(at); at = next.at(at))
            if (!seen.insert(at).second) return detail::markerName(*byId.at(entry.first)) + ": cyclic chain";
    }
    return "";
}

// Where dot k (1..n) of a path lies: on a quadratic curve from `a` to `b`
// whose control point is the midpoint moved `bend` units to the left of the
// direction of travel.
inline void dotPosition(const MapMarker& a, const MapMarker& b, const MapPath& p, int k, int& x, int& y) {
    const double t = static_cast<double>(k) / (p.dots + 1);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    const double cx = (a.x + b.x) / 2.0 + p.bend * dy / length;
    const double cy = (a.y + b.y) / 2.0 - p.bend * dx / length;
    const double u = 1 - t;
    x = static_cast<int>(std::lround(u * u * a.x + 2 * u * t * cx + t * t * b.x));
    y = static_cast<int>(std::lround(u * u * a.y + 2 * u * t * cy + t * t * b.y));
}

// The page's actor table. Record order: picture, decorations, markers by id,
// the dots path by path, covers. Call after checkMap accepted the page.
inline std::vector<ActorRecord> mapRecords(const MapPage& page, const std::map<int, LevelData>& levels) {
    const int yShift = MAP_RECORD_HEIGHT - page.height();
    std::vector<ActorRecord> records;
    auto place = [&](int kind, int action, int z, int x, int y) {
        ActorRecord r;
        r.type = kind;
        r.action = action;
        r.z = z;
        r.x = x;
        r.y = y + yShift;
        records.push_back(r);
        return records.size() - 1;
    };

    const size_t picture = place(MAP_KIND_PICTURE, page.picture, MAP_Z_PICTURE, 0, 0);
    if (page.hasVersion) records[picture].params = {page.version};
    for (const MapItem& d : page.items)
        if (d.kind != MAP_KIND_COVER) place(d.kind, d.action, MAP_Z_DECOR, d.x, d.y);

    std::vector<MapMarker> markers = page.markers;
    std::sort(markers.begin(), markers.end(), [](const MapMarker& a, const MapMarker& b) { return a.id < b.id; });
    std::map<int, size_t> markerRecord;
    std::map<int, const MapMarker*> byId;
    for (const MapMarker& m : markers) {
        markerRecord[m.id] = place(MAP_KIND_MARKER, m.look, MAP_Z_MARKER, m.x, m.y);
        byId[m.id] = &m;
    }

    std::vector<MapPath> paths = page.paths;
    std::sort(paths.begin(), paths.end(), [](const MapPath& a, const MapPath& b) { return a.from < b.from; });
    std::map<int, int> firstDot;
    for (const MapPath& p : paths) {
        const MapMarker& a = *byId.at(p.from);
        const MapMarker& b = *byId.at(p.to);
        const size_t first = records.size();
        firstDot[p.from] = static_cast<int>(first);
        for (int k = 1; k <= p.dots; ++k) {
            int x = 0, y = 0;
            dotPosition(a, b, p, k, x, y);
            const size_t at = place(MAP_KIND_DOT, 0, MAP_Z_DOT, x, y);
            const int nextId = k < p.dots ? static_cast<int>(at + 1) : static_cast<int>(markerRecord.at(p.to));
            records[at].params = {nextId};
        }
    }

    for (const MapItem& c : page.items)
        if (c.kind == MAP_KIND_COVER) records[place(c.kind, c.action, MAP_Z_COVER, c.x, c.y)].params = {c.param};

    // Markers: [0] id, [1] first dot (-1 for the last), then the level data
    // when the level has a design.
    for (const MapMarker& m : markers) {
        ActorRecord& r = records[markerRecord.at(m.id)];
        auto dot = firstDot.find(m.id);
        r.params = {m.id, dot == firstDot.end() ? -1 : dot->second};
        auto level = levels.find(m.id);
        if (level != levels.end())
            r.params.insert(r.params.end(),
                            {level->second.targetScore, level->second.bubbleCount, level->second.itemCode});
    }
    return records;
}

}  // namespace levels
