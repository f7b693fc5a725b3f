#pragma once
// A soak run: the game played headless by SoakPlayer for a span of wall
// time, against the service stand-in on 127.0.0.1 and a scripted platform,
// with a trip to the background and back every few minutes (the clocks
// moved on, a free-coins sale log waiting on the service). It logs what the
// node cache, the actor pool, the texture cache and the engine's objects
// hold at each visit of the map, and samples the resident set every minute,
// at the first map visit after the minute is up: the map frees the level's
// pictures, so samples taken on any screen would swing with the screen.
// Then it judges the run: the counts the same at every visit after the
// first, the resident set within a band after warm-up.
#include <cstdint>
#include <string>
#include <vector>

struct SoakOptions {
    double minutes = 30;
    double breakMinutes = 3;       // background and back this often
    double sampleSeconds = 60;     // resident set samples
    double warmUpFraction = 0.2;   // of the run, before the band is judged
    double rssBandMegabytes = 16;  // most the samples after warm-up may spread
    bool pixels = true;            // false: the null renderer
    // The level played over and over (its marker on the first map); 0
    // follows the player's current level instead, and the counts, which
    // then grow with the map's progress, are logged but not judged.
    int level = 1;
    uint32_t seed = 1;
    std::string lang = "en";
    bool showHelp = false;
};

// False (with `error` set) on an unknown option or a bad value.
bool parseSoakOptions(int argc, char** argv, SoakOptions& options, std::string& error);
const char* soakUsage();

// The counts are taken as soon as the map shows (its loading picture
// gone). The map's decoration (birds, clouds, sand gusts) comes and goes on
// its own random timers and brings its textures: a visit with decoration
// already in flight is logged but not compared.
//
// Textures count when something besides the cache holds them. The cache
// lets go of the ones nobody uses at the next change of screen, so a notice
// closed on the map (a free gift after a break) leaves its pictures there
// until the next level starts; those are listed apart and not compared.
struct CacheCounts {
    size_t nodes = 0, actors = 0, liveActors = 0, deadActors = 0, textures = 0;
    size_t decoration = 0;
    size_t objects = 0;                     // engine objects alive, besides the cache's unused textures
    std::vector<std::string> textureNames;  // in use; names are for the log, not kept in the report
    std::vector<std::string> unusedTextureNames;
    double textureMegabytes = 0;  // pixels of every texture held, 4 bytes each
    bool afterBreak = false;      // a break came since the last visit
    std::string nodeNames;        // for the log, "a, b, c"
    bool operator==(const CacheCounts& o) const {
        return nodes == o.nodes && actors == o.actors && liveActors == o.liveActors && deadActors == o.deadActors &&
               textures == o.textures && objects == o.objects;
    }
    bool operator!=(const CacheCounts& o) const { return !(*this == o); }
};

struct SoakReport {
    double seconds = 0;
    unsigned long frames = 0;
    long levels = 0, wins = 0, shots = 0, stalls = 0, messagesClosed = 0;
    int breaks = 0, saleLogsOffered = 0, saleLogsCredited = 0;
    std::vector<CacheCounts> mapVisits;
    std::vector<double> rssMegabytes;  // one a sample, the first at the start
    size_t warmUpSamples = 0;
    bool countsSteady = true;
    size_t visitsCompared = 0;
    double rssBand = 0;  // max - min after warm-up
    bool rssWithinBand = true;
    bool booted = false;
};

// Runs the soak and prints its progress and summary; the report says how
// it went. Exit status for the command: 0 when the run booted, the counts
// held and the resident set stayed in its band.
SoakReport runSoak(const SoakOptions& options);
int soakExitStatus(const SoakReport& report);

// The resident set of this process in megabytes (0 when it cannot be read).
double residentMegabytes();
