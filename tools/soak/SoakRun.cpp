#include "soak/SoakRun.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopPlatform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "service/ServiceStandIn.h"
#include "soak/SoakPlayer.h"
#include "ui/CUINodeCache.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of device and service time that pass in each break; a break for
// lives lasts until every life has come back.
constexpr double kBreakSeconds = 600;
constexpr double kBreakForLivesSeconds = CRecordManager::LIFE_REFILL_SECONDS * CRecordManager::MAX_LIVES;
constexpr int kFramesAfterForeground = 120;  // the service answers meanwhile
constexpr size_t kLogLinesKept = 40;

// The whole text must be a number: "12x" fails because strtod stops at the x. Writing the test as
// !(value >= minimum) also turns away NaN, which compares false with everything, and the ceiling
// of 1e7 turns away infinity. On failure `out` keeps its old value, so a default survives.
bool parseNumber(const char* text, double minimum, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= minimum) || value > 1e7) return false;
    out = value;
    return true;
}

// A fresh directory for the run's record and settings, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = "/tmp/gd-soak-XXXXXX";
        // mkdtemp replaces the X's inside `pattern` itself, which is why it needs a writable
        // buffer. When it fails, m_path stays empty; boot() takes that as a reason not to start
        // and the destructor then removes nothing.
        if (const char* dir = mkdtemp(pattern.data())) m_path = dir;
    }
    ~ScratchDir() {
        // The error_code overload reports failure instead of throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Takes a snapshot of what the game holds at this moment. The names are gathered for the printed
// lines; judge() later works on copies from which mapVisit() has cleared them.
CacheCounts countCaches() {
    CacheCounts counts;
    CUINodeCache* nodes = CUINodeCache::sharedUINodeCache();
    counts.nodes = nodes->nodeCount();
    std::vector<std::string> names = nodes->nodes ? nodes->nodes->allKeys() : std::vector<std::string>();
    // Sorted so that the same set of nodes prints as the same text at every visit, whatever order
    // the keys come in.
    std::sort(names.begin(), names.end());
    counts.nodeNames = joined(names);
    CScene* scene = CScene::sharedScene();
    if (scene->actorList())
        for (eng::Ref* r : *scene->actorList()) {
            const int kind = static_cast<CActor*>(r)->m_kind;
            // Flyers and sand are counted apart because a visit may catch some of them in flight;
            // judge() passes over such visits instead of taking them for a change.
            const bool decoration = kind == CMapScene::KIND_FLYER || kind == CMapScene::KIND_SAND;
            ++(decoration ? counts.decoration : counts.actors);
        }
    // The min keeps the unsigned subtraction from wrapping: with 3 live actors and 5 decorations
    // the result is 0, not a huge number.
    counts.liveActors =
        static_cast<size_t>(scene->liveCount()) - std::min(counts.decoration, size_t(scene->liveCount()));
    counts.deadActors = scene->deadList() ? scene->deadList()->count() : 0;
    size_t bytes = 0;
    eng::TextureCache::shared().forEachTexture([&](const std::string& name, const eng::Texture* texture) {
        // The cache's own hold is one reference, so a count above 1 means something else uses the
        // picture too.
        const bool inUse = texture->referenceCount() > 1;
        (inUse ? counts.textureNames : counts.unusedTextureNames).push_back(name.empty() ? "(unnamed)" : name);
        // An estimate at four bytes a pixel whatever the texture's real format, with unused
        // pictures included: 1024 by 1024 counts as 4 MB.
        bytes += size_t(texture->pixelsWide()) * size_t(texture->pixelsHigh()) * 4;
    });
    counts.textures = counts.textureNames.size();
    counts.textureMegabytes = double(bytes) / (1024.0 * 1024.0);
    // Pictures held by the cache alone are live objects too, and their number depends on what was
    // shown before. Taking them out keeps the figure comparable: 500 live objects with 12 unused
    // textures give 488.
    counts.objects = eng::Ref::liveCount() - counts.unusedTextureNames.size();
    return counts;
}

// What the platform stand-in, the service stand-in and the silent sound
// backend keep of a run only grows; it is theirs, not the game's, so it is
// dropped at every map visit.
void forgetStandInRecords(service::ServiceStandIn& standIn) {
    eng::AudioEngine::shared().clearEvents();
    DesktopPlatform& platform = DesktopPlatform::shared();
    platform.events.clear();
    platform.firedAlarms.clear();
    platform.adRequests.clear();
    platform.paymentRequests.clear();
    platform.paymentAnswers.clear();
    standIn.clearRequests();
}

// AddressSanitizer keeps freed memory in quarantine for a while, so the
// resident set of its build swings by tens of megabytes on its own.
bool rssJudged() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

// What the allocator has handed out and holds free: with the resident set
// it tells growth from fragmentation. Empty where the allocator cannot say
// (the sanitizers' own allocators report nothing).
std::string heapText() {
    // mallinfo2 reports in size_t, where the older mallinfo has int fields that overflow on large
    // heaps.
    const struct mallinfo2 heap = mallinfo2();
    if (heap.uordblks == 0) return "";
    char text[80];
    std::snprintf(text, sizeof text, " (heap in use %.1f MB, free %.1f MB)", double(heap.uordblks) / 1048576.0,
                  double(heap.fordblks) / 1048576.0);
    return text;
}

// Minutes are not carried into hours, and fractions of a second are cut off: 3725.9 seconds gives
// 62:05.
std::string clockText(double seconds) {
    const long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

// One object serves one run. It keeps references to the options and the report, so both must
// outlive it, and it fills the report in as the run goes instead of returning anything.
class Soak {
public:
    Soak(const SoakOptions& options, SoakReport& report) : m_options(options), m_report(report) {}

    void run() {
        // The sink captures `this`, so run() has to take it out again before the object goes away.
        // It is set before boot() so that lines logged while booting are kept as well.
        eng::setLogSink([this](const std::string& line) { keepLogLine(line); }, false);
        boot();
        if (m_report.booted) loop();
        // Also called after a failed boot, so finish() has to cope with a missing host or player.
        finish();
        eng::setLogSink(nullptr, true);
    }

private:
    void keepLogLine(const std::string& line) {
        m_lastLines.push_back(line);
        // A sliding window: the 41st line pushes out the first, so a long run's log does not add
        // to the memory being measured.
        if (m_lastLines.size() > kLogLinesKept) m_lastLines.pop_front();
    }

    void boot() {
        if (m_dir.path().empty() || !m_standIn.running()) {
            std::fprintf(stderr, "soak: cannot set up (a scratch directory and the service stand-in)\n");
            return;
        }
        HostOptions host;
        host.headless = true;
        host.nullRender = !m_options.pixels;
        host.dataDir = m_dir.path();
        host.lang = m_options.lang;
        host.seed = m_options.seed;
        host.seedGiven = true;
        host.online = true;
        host.service = m_standIn.hostAndPort();
        m_host = std::make_unique<DesktopHost>(host);
        // Gives the device clock a fixed starting point before the launch; takeBreak() adds its
        // seconds to it.
        m_host->setBeforeLaunch([] { DesktopPlatform::shared().elapsedRealtime = 1000; });
        // After a failure here m_host stays set while m_player is still null. finish() then shuts
        // the host down and skips the player's figures.
        m_report.booted = m_host->boot();
        if (!m_report.booted) {
            std::fprintf(stderr, "soak: the game did not boot\n");
            return;
        }
        m_player = std::make_unique<SoakPlayer>(*m_host, m_options.level);
        // The hook fires from inside act(), so the counting happens between two frames, before the
        // loop steps the next one.
        m_player->setOnMapVisit([this] { mapVisit(); });
        std::printf("soak: %.1f minutes of %s against the service stand-in on %s, a break every %.1f minutes\n",
                    m_options.minutes,
                    m_options.level > 0 ? ("level " + std::to_string(m_options.level)).c_str() : "the current level",
                    m_standIn.hostAndPort().c_str(), m_options.breakMinutes);
    }

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

    void loop() {
        // Restarted here so that the time spent booting does not count towards the run's minutes.
        m_start = Clock::now();
        // A first sample before any frame of the loop, so even a short run has one.
        sample();
        const double end = m_options.minutes * 60;
        double nextSample = m_options.sampleSeconds, nextBreak = m_options.breakMinutes * 60;
        while (elapsed() < end) {
            m_player->act();
            m_host->stepFrame();
            const double now = elapsed();
            if (now >= nextSample) {
                // This is a flag, not a count: with a sample every 60 seconds and map visits 150
                // seconds apart, those due at 60 and 120 become a single sample. The due time
                // advances from the schedule, not from `now`, so delays do not add up.
                m_sampleDue = true;  // taken at the next map visit
                nextSample += m_options.sampleSeconds;
            }
            // A break for lives comes at once and leaves nextBreak alone. Scheduled breaks look at
            // the number of breaks so far: when it is even, as for the first, they wait until the
            // player is arriving on the map; when it is odd they happen wherever the player is,
            // which can be in the middle of a level. Breaks for lives count too and so shift this
            // alternation.
            if (m_player->needsLives()) {
                takeBreak(kBreakForLivesSeconds);
            } else if (now >= nextBreak && (m_report.breaks % 2 == 1 || m_player->arrivingOnMap())) {
                takeBreak(kBreakSeconds);
                // Counted from the planned time, not the actual one: with 3 minutes between
                // breaks, one due at 180 seconds but taken at 230 is still followed by one due at
                // 360.
                nextBreak += m_options.breakMinutes * 60;
            }
        }
    }

    void sample() {
        const double rss = residentMegabytes();
        const double at = elapsed();
        m_report.rssMegabytes.push_back(rss);
        // Samples arrive in time order, so the last one to pass this test leaves warmUpSamples as
        // the index of the first sample to be judged. With 30 minutes and a fraction of 0.2 the
        // limit is 360 seconds; samples at 0, 200 and 400 give 2.
        if (at < m_options.minutes * 60 * m_options.warmUpFraction)
            m_report.warmUpSamples = m_report.rssMegabytes.size();
        std::printf("soak: %s resident %.1f MB%s, frames %lu, levels %ld (won %ld), shots %ld, objects %zu\n",
                    clockText(at).c_str(), rss, heapText().c_str(), m_host->framesRun(), m_player->levelsPlayed(),
                    m_player->levelsWon(), m_player->shotsFired(), eng::Ref::liveCount());
        std::fflush(stdout);
    }

    void mapVisit() {
        CacheCounts counts = countCaches();
        // The mark goes to the first visit after a break and is then cleared, so later visits do
        // not carry it.
        counts.afterBreak = m_breakSinceVisit;
        m_breakSinceVisit = false;
        std::printf(
            "soak: map visit %zu at %s: nodes %zu (%s), actors %zu (live %zu, dead %zu; %zu decoration "
            "in flight besides), textures %zu in use (+%zu unused, %.1f MB in all), objects %zu%s\n",
            m_report.mapVisits.size() + 1, clockText(elapsed()).c_str(), counts.nodes, counts.nodeNames.c_str(),
            counts.actors, counts.liveActors, counts.deadActors, counts.decoration, counts.textures,
            counts.unusedTextureNames.size(), counts.textureMegabytes, counts.objects,
            counts.afterBreak ? " (after a break)" : "");
        // Has to come before m_lastVisit is overwritten, and the first visit has nothing to be
        // compared with.
        if (!m_report.mapVisits.empty()) logTextureChanges(m_lastVisit, counts);
        // Copied while the names are still there; the next visit needs them to say which pictures
        // changed.
        m_lastVisit = counts;
        // The report keeps the numbers; the names, a few kilobytes a visit,
        // would grow the run's own memory.
        counts.textureNames.clear();
        counts.unusedTextureNames.clear();
        counts.nodeNames.clear();
        m_report.mapVisits.push_back(counts);
        forgetStandInRecords(m_standIn);
        if (m_sampleDue) sample();
        m_sampleDue = false;
        std::fflush(stdout);
    }

    // Which pictures in use came or went since the visit before, and which
    // the cache holds unused when their number changed, so a change of
    // count says what it was.
    static void logTextureChanges(const CacheCounts& before, const CacheCounts& now) {
        // Names found in both visits cancel out: with a and b before, and b and c now, c came and
        // a went. set_difference requires both lists to be sorted.
        std::vector<std::string> came, went;
        std::set_difference(now.textureNames.begin(), now.textureNames.end(), before.textureNames.begin(),
                            before.textureNames.end(), std::back_inserter(came));
        std::set_difference(before.textureNames.begin(), before.textureNames.end(), now.textureNames.begin(),
                            now.textureNames.end(), std::back_inserter(went));
        if (!came.empty()) std::printf("soak:   textures in use since the visit before: %s\n", joined(came).c_str());
        if (!went.empty()) std::printf("soak:   textures no longer in use: %s\n", joined(went).c_str());
        if (now.unusedTextureNames.size() != before.unusedTextureNames.size())
            std::printf("soak:   held unused until the next change of screen: %s\n",
                        joined(now.unusedTextureNames).c_str());
    }

    // A trip to the background: time passes on the device and the service,
    // a free-coins sale log waits there, the game comes back and asks.
    void takeBreak(double seconds) {
        // Raised first so that the number makes a new uuid for each break, starting at soak-1.
        // finish() uses these uuids to tell which logs were credited.
        ++m_report.breaks;
        m_breakSinceVisit = true;
        const std::string uuid = "soak-" + std::to_string(m_report.breaks);
        m_standIn.addSaleLog("free_coins", uuid);
        m_offered.insert(uuid);
        ++m_report.saleLogsOffered;
        // The order matters: the clocks move while the game is in the background, so it meets the
        // whole jump on its return. Both clocks move by the same span, the device's in seconds and
        // the service's in milliseconds, so 600 becomes 600000 there.
        m_host->enterBackground();
        DesktopPlatform::shared().elapsedRealtime += seconds;
        m_standIn.advanceClock(static_cast<int64_t>(seconds * 1000));
        m_host->enterForeground();
        // These frames are stepped without the player, so no touch comes in and its own frame
        // counters stand still.
        for (int i = 0; i < kFramesAfterForeground; ++i) m_host->stepFrame();
        std::printf("soak: break %d at %s (%.0f s away)\n", m_report.breaks, clockText(elapsed()).c_str(), seconds);
        // Until livesGiven() is called the player will not tap a marker, and loop() would start
        // another break on every frame. Lives are refilled by hand if none came back, so that the
        // run can go on, and the printed line records it.
        if (m_player->needsLives()) {
            CRecordManager* record = CRecordManager::sharedRecord();
            if (record->lives <= 0) {
                std::printf("soak: the lives did not come back after the break; the run refills them\n");
                record->lives = CRecordManager::MAX_LIVES;
            }
            m_player->livesGiven();
        }
    }

    void finish() {
        if (m_host) {
            m_report.frames = m_host->framesRun();
            m_host->shutdown();
        }
        if (m_player) {
            m_report.levels = m_player->levelsPlayed();
            m_report.wins = m_player->levelsWon();
            m_report.shots = m_player->shotsFired();
            m_report.stalls = m_player->levelsStalled();
            m_report.messagesClosed = m_player->messagesClosed();
        }
        m_report.seconds = m_report.booted ? elapsed() : 0;
        // A sale log counts as credited when the service no longer lists it: with soak-1 to soak-3
        // offered and soak-3 still waiting, 2 were credited.
        std::set<std::string> waiting;
        for (const service::SaleLog& log : m_standIn.saleLogs()) waiting.insert(log.uuid);
        for (const std::string& uuid : m_offered) m_report.saleLogsCredited += waiting.count(uuid) ? 0 : 1;
        m_standIn.stop();
        // Needs the samples and visits complete, and printSummary() in turn reads the verdicts set
        // here.
        judge();
        printSummary();
    }

    void judge() {
        // The first visit comes from the title; every later one from a level.
        const std::vector<CacheCounts>& visits = m_report.mapVisits;
        const CacheCounts* first = nullptr;
        // With level 0 the loop never runs: the player moves on to new levels, so the counts may
        // rightly differ from visit to visit.
        for (size_t i = 1; i < visits.size() && m_options.level > 0; ++i) {
            if (visits[i].decoration > 0) continue;
            ++m_report.visitsCompared;
            // The first visit that qualifies becomes the yardstick and is then compared with
            // itself, which proves nothing; that is why the summary says "not judged" below two
            // compared visits.
            if (!first) first = &visits[i];
            // One differing visit settles it: &= never turns the flag back to true.
            m_report.countsSteady &= visits[i] == *first;
        }
        const std::vector<double>& rss = m_report.rssMegabytes;
        // A spread needs at least two samples after warm-up. With warmUpSamples at 2, samples of
        // 200, 210, 214 and 209 MB give a band of 5; with just three samples the band is left as
        // it was.
        if (rss.size() > m_report.warmUpSamples + 1) {
            const auto [low, high] = std::minmax_element(rss.begin() + long(m_report.warmUpSamples), rss.end());
            m_report.rssBand = *high - *low;
        }
        m_report.rssWithinBand = !rssJudged() || m_report.rssBand <= m_options.rssBandMegabytes;
    }

    void printSummary() {
        const SoakReport& r = m_report;
        std::printf("soak: ran %s, %lu frames, %ld levels (%ld won, %ld left stalled), %ld shots\n",
                    clockText(r.seconds).c_str(), r.frames, r.levels, r.wins, r.stalls, r.shots);
        std::printf("soak: %d breaks, %d of %d free-coins sale logs credited, %ld messages closed\n", r.breaks,
                    r.saleLogsCredited, r.saleLogsOffered, r.messagesClosed);
        std::printf("soak: %zu map visits, %zu compared (after the first, without decoration in flight): counts %s\n",
                    r.mapVisits.size(), r.visitsCompared,
                    r.visitsCompared < 2 ? "not judged" : (r.countsSteady ? "the same at every one" : "CHANGED"));
        std::printf("soak: resident set after warm-up spread %.1f MB (limit %.1f)%s\n", r.rssBand,
                    m_options.rssBandMegabytes,
                    !rssJudged() ? ", not judged: AddressSanitizer's quarantine swings it"
                                 : (r.rssWithinBand ? "" : ": TOO MUCH"));
        // The log is shown for a run that failed in some way, or on request: GD_SOAK_LOG counts
        // when it is set at all, even to an empty value.
        if (!r.booted || !r.countsSteady || !r.rssWithinBand || std::getenv("GD_SOAK_LOG")) {
            std::printf("soak: the game's last log lines:\n");
            for (const std::string& line : m_lastLines) std::printf("  %s\n", line.c_str());
        }
        std::fflush(stdout);
    }

    const SoakOptions& m_options;
    SoakReport& m_report;
    // Members are destroyed in reverse order of declaration: the player, which refers to the host,
    // goes first, then the host, then the service and last the directory the host was given for
    // its data. Keep this order when adding members.
    ScratchDir m_dir;
    service::ServiceStandIn m_standIn;
    std::unique_ptr<DesktopHost> m_host;
    std::unique_ptr<SoakPlayer> m_player;
    Clock::time_point m_start = Clock::now();
    std::set<std::string> m_offered;
    bool m_breakSinceVisit = false;
    bool m_sampleDue = false;
    CacheCounts m_lastVisit;  // with its names
    std::deque<std::string> m_lastLines;
};

}  // namespace

// The defaults are written out as text, not read from SoakOptions, so a changed default has to be
// changed here as well.
const char* soakUsage() {
    return "usage: gd_soak [options]\n"
           "  --minutes N         wall-clock minutes to play (default 30)\n"
           "  --break-minutes N   background and back this often (default 3)\n"
           "  --sample-seconds N  resident set samples (default 60)\n"
           "  --warm-up F         fraction of the run before the memory band is judged (default 0.2)\n"
           "  --rss-band MB       most the samples after warm-up may spread (default 16)\n"
           "  --level N           the level played over and over (default 1); 0 follows the\n"
           "                      player's current level (the counts are then not judged)\n"
           "  --null-render       draw no pixels\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --lang CODE         device language (default en)\n"
           "  --help              this text\n";
}

// Values are written into `o` as they are read, so after a false return it may be half filled;
// `error` then says why.
bool parseSoakOptions(int argc, char** argv, SoakOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Captures the loop's `i` by reference, so reading a value also steps past it. hasValue is
        // tested first, which keeps the read inside argv when the option comes last.
        auto number = [&](double minimum, double& out) {
            if (!hasValue || !parseNumber(argv[++i], minimum, out)) {
                error = std::string("bad or missing value for ") + arg;
                return false;
            }
            return true;
        };
        double seed = 0;
        if (!std::strcmp(arg, "--minutes")) {
            if (!number(0.01, o.minutes)) return false;
        } else if (!std::strcmp(arg, "--break-minutes")) {
            if (!number(0.01, o.breakMinutes)) return false;
        } else if (!std::strcmp(arg, "--sample-seconds")) {
            if (!number(1, o.sampleSeconds)) return false;
        } else if (!std::strcmp(arg, "--warm-up")) {
            // The comma expression sets the message and returns false in one go. A fraction of 1
            // is refused because every sample would then fall into the warm-up and none could be
            // judged.
            if (!number(0, o.warmUpFraction) || o.warmUpFraction >= 1) return error = "bad --warm-up value", false;
        } else if (!std::strcmp(arg, "--rss-band")) {
            if (!number(0, o.rssBandMegabytes)) return false;
        } else if (!std::strcmp(arg, "--level")) {
            double level = 0;
            // The cast cuts off decimals, so comparing with it refuses 2.5 while letting 2
            // through.
            if (!number(0, level) || level > 72 || level != static_cast<int>(level))
                return error = "bad --level value (0..72)", false;
            o.level = static_cast<int>(level);
        } else if (!std::strcmp(arg, "--null-render")) {
            o.pixels = false;
        } else if (!std::strcmp(arg, "--seed")) {
            if (!number(0, seed) || seed > 4294967295.0) return error = "bad --seed value", false;
            o.seed = static_cast<uint32_t>(seed);
        } else if (!std::strcmp(arg, "--lang")) {
            if (!hasValue) return error = "missing value for --lang", false;
            o.lang = argv[++i];
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            // Parsing goes on after this, so a bad option later in the line still makes the call
            // fail.
            o.showHelp = true;
        } else {
            error = std::string("unknown option ") + arg;
            return false;
        }
    }
    return true;
}

SoakReport runSoak(const SoakOptions& options) {
    SoakReport report;
    // The temporary Soak is destroyed at the end of this statement, so the host is gone and the
    // scratch directory cleared away before the report is returned.
    Soak(options, report).run();
    return report;
}

// 2 means the game never started, 1 that it ran but the counts changed or memory spread too far,
// and 0 that neither check failed.
int soakExitStatus(const SoakReport& report) {
    if (!report.booted) return 2;
    return report.countsSteady && report.rssWithinBand ? 0 : 1;
}

// The second figure in statm is the resident size in pages, the first the total size, read just to
// get past it. With 4096-byte pages, 2560 resident pages give 10 MB. The result is 0 when the file
// cannot be read.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
