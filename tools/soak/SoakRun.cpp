#include "soak/SoakRun.h"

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
#include <set>

#include "actors/CActor.h"
#include "data/CScene.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopPlatform.h"
#include "engine/base/Log.h"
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
        if (const char* dir = mkdtemp(pattern.data())) m_path = dir;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

CacheCounts countCaches() {
    CacheCounts counts;
    CUINodeCache* nodes = CUINodeCache::sharedUINodeCache();
    counts.nodes = nodes->nodeCount();
    std::vector<std::string> names = nodes->nodes ? nodes->nodes->allKeys() : std::vector<std::string>();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) counts.nodeNames += (counts.nodeNames.empty() ? "" : ", ") + name;
    CScene* scene = CScene::sharedScene();
    if (scene->actorList())
        for (eng::Ref* r : *scene->actorList()) {
            const int kind = static_cast<CActor*>(r)->m_kind;
            const bool decoration = kind == CMapScene::KIND_FLYER || kind == CMapScene::KIND_SAND;
            ++(decoration ? counts.decoration : counts.actors);
        }
    counts.liveActors =
        static_cast<size_t>(scene->liveCount()) - std::min(counts.decoration, size_t(scene->liveCount()));
    counts.deadActors = scene->deadList() ? scene->deadList()->count() : 0;
    counts.textures = eng::TextureCache::shared().count();
    return counts;
}

// What the platform stand-in and the service stand-in keep of a run only
// grows; it is theirs, not the game's, so it is dropped at every map visit.
void forgetStandInRecords(service::ServiceStandIn& standIn) {
    DesktopPlatform& platform = DesktopPlatform::shared();
    platform.events.clear();
    platform.firedAlarms.clear();
    platform.adRequests.clear();
    platform.paymentRequests.clear();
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

std::string clockText(double seconds) {
    const long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

class Soak {
public:
    Soak(const SoakOptions& options, SoakReport& report) : m_options(options), m_report(report) {}

    void run() {
        eng::setLogSink([this](const std::string& line) { keepLogLine(line); }, false);
        boot();
        if (m_report.booted) loop();
        finish();
        eng::setLogSink(nullptr, true);
    }

private:
    void keepLogLine(const std::string& line) {
        m_lastLines.push_back(line);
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
        m_host->setBeforeLaunch([] { DesktopPlatform::shared().elapsedRealtime = 1000; });
        m_report.booted = m_host->boot();
        if (!m_report.booted) {
            std::fprintf(stderr, "soak: the game did not boot\n");
            return;
        }
        m_player = std::make_unique<SoakPlayer>(*m_host, m_options.level);
        m_player->setOnMapVisit([this] { mapVisit(); });
        std::printf("soak: %.1f minutes of %s against the service stand-in on %s, a break every %.1f minutes\n",
                    m_options.minutes,
                    m_options.level > 0 ? ("level " + std::to_string(m_options.level)).c_str() : "the current level",
                    m_standIn.hostAndPort().c_str(), m_options.breakMinutes);
    }

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

    void loop() {
        m_start = Clock::now();
        sample();
        const double end = m_options.minutes * 60;
        double nextSample = m_options.sampleSeconds, nextBreak = m_options.breakMinutes * 60;
        while (elapsed() < end) {
            m_player->act();
            m_host->stepFrame();
            const double now = elapsed();
            if (now >= nextSample) {
                sample();
                nextSample += m_options.sampleSeconds;
            }
            if (m_player->needsLives()) {
                takeBreak(kBreakForLivesSeconds);
            } else if (now >= nextBreak) {
                takeBreak(kBreakSeconds);
                nextBreak += m_options.breakMinutes * 60;
            }
        }
        sample();
    }

    void sample() {
        const double rss = residentMegabytes();
        const double at = elapsed();
        m_report.rssMegabytes.push_back(rss);
        if (at < m_options.minutes * 60 * m_options.warmUpFraction)
            m_report.warmUpSamples = m_report.rssMegabytes.size();
        std::printf("soak: %s resident %.1f MB, frames %lu, levels %ld (won %ld), shots %ld\n", clockText(at).c_str(),
                    rss, m_host->framesRun(), m_player->levelsPlayed(), m_player->levelsWon(), m_player->shotsFired());
        std::fflush(stdout);
    }

    void mapVisit() {
        CacheCounts counts = countCaches();
        counts.afterBreak = m_breakSinceVisit;
        m_breakSinceVisit = false;
        m_report.mapVisits.push_back(counts);
        std::printf(
            "soak: map visit %zu at %s: nodes %zu (%s), actors %zu (live %zu, dead %zu; %zu decoration "
            "in flight besides), textures %zu%s\n",
            m_report.mapVisits.size(), clockText(elapsed()).c_str(), counts.nodes, counts.nodeNames.c_str(),
            counts.actors, counts.liveActors, counts.deadActors, counts.decoration, counts.textures,
            counts.afterBreak ? " (after a break)" : "");
        std::fflush(stdout);
        forgetStandInRecords(m_standIn);
    }

    // A trip to the background: time passes on the device and the service,
    // a free-coins sale log waits there, the game comes back and asks.
    void takeBreak(double seconds) {
        ++m_report.breaks;
        m_breakSinceVisit = true;
        const std::string uuid = "soak-" + std::to_string(m_report.breaks);
        m_standIn.addSaleLog("free_coins", uuid);
        m_offered.insert(uuid);
        ++m_report.saleLogsOffered;
        m_host->enterBackground();
        DesktopPlatform::shared().elapsedRealtime += seconds;
        m_standIn.advanceClock(static_cast<int64_t>(seconds * 1000));
        m_host->enterForeground();
        for (int i = 0; i < kFramesAfterForeground; ++i) m_host->stepFrame();
        std::printf("soak: break %d at %s (%.0f s away)\n", m_report.breaks, clockText(elapsed()).c_str(), seconds);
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
        std::set<std::string> waiting;
        for (const service::SaleLog& log : m_standIn.saleLogs()) waiting.insert(log.uuid);
        for (const std::string& uuid : m_offered) m_report.saleLogsCredited += waiting.count(uuid) ? 0 : 1;
        m_standIn.stop();
        judge();
        printSummary();
    }

    void judge() {
        // The first visit comes from the title; every later one from a level.
        const std::vector<CacheCounts>& visits = m_report.mapVisits;
        const CacheCounts* first = nullptr;
        for (size_t i = 1; i < visits.size() && m_options.level > 0; ++i) {
            if (visits[i].decoration > 0 || visits[i].afterBreak) continue;
            ++m_report.visitsCompared;
            if (!first) first = &visits[i];
            m_report.countsSteady &= visits[i] == *first;
        }
        const std::vector<double>& rss = m_report.rssMegabytes;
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
        std::printf(
            "soak: %zu map visits, %zu compared (after the first, without decoration in flight or a break just "
            "before): counts %s\n",
            r.mapVisits.size(), r.visitsCompared,
            r.visitsCompared < 2 ? "not judged" : (r.countsSteady ? "the same at every one" : "CHANGED"));
        std::printf("soak: resident set after warm-up spread %.1f MB (limit %.1f)%s\n", r.rssBand,
                    m_options.rssBandMegabytes,
                    !rssJudged() ? ", not judged: AddressSanitizer's quarantine swings it"
                                 : (r.rssWithinBand ? "" : ": TOO MUCH"));
        if (!r.booted || !r.countsSteady || !r.rssWithinBand || std::getenv("GD_SOAK_LOG")) {
            std::printf("soak: the game's last log lines:\n");
            for (const std::string& line : m_lastLines) std::printf("  %s\n", line.c_str());
        }
        std::fflush(stdout);
    }

    const SoakOptions& m_options;
    SoakReport& m_report;
    ScratchDir m_dir;
    service::ServiceStandIn m_standIn;
    std::unique_ptr<DesktopHost> m_host;
    std::unique_ptr<SoakPlayer> m_player;
    Clock::time_point m_start = Clock::now();
    std::set<std::string> m_offered;
    bool m_breakSinceVisit = false;
    std::deque<std::string> m_lastLines;
};

}  // namespace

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

bool parseSoakOptions(int argc, char** argv, SoakOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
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
            if (!number(0, o.warmUpFraction) || o.warmUpFraction >= 1) return error = "bad --warm-up value", false;
        } else if (!std::strcmp(arg, "--rss-band")) {
            if (!number(0, o.rssBandMegabytes)) return false;
        } else if (!std::strcmp(arg, "--level")) {
            double level = 0;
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
    Soak(options, report).run();
    return report;
}

int soakExitStatus(const SoakReport& report) {
    if (!report.booted) return 2;
    return report.countsSteady && report.rssWithinBand ? 0 : 1;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
