/*
 * Plays the game headless, frame by frame, and stops at the first frame that breaks a rule. In
 * `loop` the random player or a replay file supplies the steps, and `apply` carries them out on
 * the game, the scripted platform or the service; then the host runs one frame, exchanges get time
 * to land, and `check` hands what it observed to the ledger and the other checks. Each launch has
 * a `DesktopHost` of its own, while the record's directory, the service, the clocks and the ledger
 * carry on across kills and quits. The `m_seen` marks tell how far the platform's lists were read
 * and start again with every launch.
 */
#include "monkey/MonkeyRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "desktop/DesktopHost.h"
#include "desktop/DesktopPlatform.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "monkey/MonkeyChecks.h"
#include "monkey/MonkeyLedger.h"
#include "monkey/MonkeyPlayer.h"
#include "monkey/MonkeyScript.h"
#include "platform/InPurchase.h"
#include "record/CRecordManager.h"
#include "service/ServiceStandIn.h"
#include "shell/CSceneManager.h"
#include "support/TempDir.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kLogLinesKept = 40;
// How long a frame waits for the service's answers still on the wire, so
// they land on the next frame whatever the machine's speed.
constexpr auto kExchangeWait = std::chrono::milliseconds(250);
// Seconds the device's clock moves on while the app is killed and started
// again.
constexpr double kRelaunchSeconds = 5;
constexpr const char* kAwardPanel = "stageAward";

// Serves the store and the ad space alike. A name not listed here, "ok" among them, means success.
DesktopPlatform::Answer answerNamed(const std::string& name) {
    if (name == "fail") return DesktopPlatform::Answer::Fail;
    if (name == "never") return DesktopPlatform::Answer::Never;
    if (name == "twice") return DesktopPlatform::Answer::SucceedTwice;
    return DesktopPlatform::Answer::Succeed;
}

// The ledger expects exactly this many answers for each request. A failure is an answer too, so it
// counts as one.
int answersOf(DesktopPlatform::Answer answer) {
    switch (answer) {
    case DesktopPlatform::Answer::Never:
        return 0;
    case DesktopPlatform::Answer::SucceedTwice:
        return 2;
    default:
        return 1;
    }
}

// Hands out each entry once by moving `seen` to the end: with `seen` at 3 and five entries it
// returns the last two and leaves `seen` at 5. The `min` keeps the start inside a list that has
// become shorter, which then gives nothing.
template <typename T>
std::vector<T> since(const std::vector<T>& all, size_t& seen) {
    std::vector<T> fresh(all.begin() + long(std::min(seen, all.size())), all.end());
    seen = all.size();
    return fresh;
}

// What the sanitizer's report needs to name, for its death callback.
struct CrashNote {
    uint32_t seed = 0;
    long frame = 0;
    std::string replay;
};
// Global because the death callback takes no argument and cannot reach the `Monkey`. `loop` keeps
// the frame up to date before the frame's steps are carried out.
CrashNote g_crashNote;

#if defined(__SANITIZE_ADDRESS__)
void sanitizerDied() {
    std::fprintf(stderr, "monkey: BREAK at frame %ld (seed %u): a sanitizer report (above)\nmonkey: replay file %s\n",
                 g_crashNote.frame, g_crashNote.seed, g_crashNote.replay.c_str());
}
#endif

class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options) : m_options(options) {}

    // The result is the exit status: 0 when every check held, 1 for a break, 2 when the run could
    // not be set up or the first boot failed.
    int run() {
        if (!m_options.replayIn.empty() && !m_script.read(m_options.replayIn)) return 2;
        // A replay takes the seed from its file, whatever the options say, because `boot` makes
        // the game's own seed from it and the game must draw the same numbers again.
        m_seed = m_options.replayIn.empty() ? m_options.seed : m_script.seed;
        if (!m_data.valid() || !m_standIn.running()) {
            std::fprintf(stderr, "monkey: cannot set up (a scratch directory and the service stand-in)\n");
            return 2;
        }
        if (m_options.replayIn.empty()) {
            m_replayPath =
                m_options.replayOut.empty() ? "monkey-" + std::to_string(m_seed) + ".txt" : m_options.replayOut;
            if (!m_writer.open(m_replayPath, m_seed)) {
                std::fprintf(stderr, "monkey: cannot write the replay file %s\n", m_replayPath.c_str());
                return 2;
            }
            // Only a fresh run has a player, and `loop` tells the two kinds of run apart by that.
            // The player calls `apply` from inside `act`, so each step has taken effect before the
            // next one is decided.
            m_player = std::make_unique<MonkeyPlayer>(m_seed, [this](const MonkeyStep& step) { apply(step); });
        }
        g_crashNote = {m_seed, 0, m_replayPath.empty() ? m_options.replayIn : m_replayPath};
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(sanitizerDied);
#endif
        eng::setLogSink([this](const std::string& line) { keepLogLine(line); }, m_options.verbose);
        const int status = loop();
        // The sink captures `this`, so it is taken out before the object goes; the host may still
        // be torn down after this.
        eng::setLogSink(nullptr, true);
        return status;
    }

private:
    void keepLogLine(const std::string& line) {
        m_lastLines.push_back(line);
        if (m_lastLines.size() > kLogLinesKept) m_lastLines.pop_front();
    }

    // A replay without a recorded end runs one frame past its last step's number, so that this
    // step's frame is still played and checked: a last step at frame 500 gives 501.
    long lastFrame() const {
        if (m_options.replayIn.empty()) return m_options.frames;
        if (m_script.endFrame >= 0) return m_script.endFrame;
        return m_script.steps.empty() ? 0 : m_script.steps.back().frame + 1;
    }

    int loop() {
        std::printf("monkey: seed %u, %ld frames%s, replay file %s\n", m_seed, lastFrame(),
                    m_options.minutes > 0 ? (" or " + std::to_string(m_options.minutes) + " minutes").c_str() : "",
                    g_crashNote.replay.c_str());
        std::fflush(stdout);
        if (!boot()) return 2;
        const Clock::time_point start = Clock::now();
        size_t nextStep = 0;
        while (m_frame < lastFrame()) {
            // Looked at between frames only, so a run ends after a whole, checked frame. Wall time
            // decides nothing but where the run stops.
            if (m_options.minutes > 0 &&
                std::chrono::duration<double>(Clock::now() - start).count() >= m_options.minutes * 60)
                break;
            g_crashNote.frame = m_frame;
            if (m_options.verbose && m_frame % 60 == 0) eng::log("monkey: frame %ld", m_frame);
            if (m_player) {
                // A kill or quit is carried out inside this call and replaces `m_host`, which ends
                // the host passed here. The player can afford that because it uses the host before
                // it emits such a step, and emits nothing after it in that frame.
                m_player->act(m_frame, m_now, *m_host);
            } else {
                // Relies on the steps being in frame order. Several steps of one frame are carried
                // out in the order of the file, before the frame runs, just as the player's were.
                while (nextStep < m_script.steps.size() && m_script.steps[nextStep].frame <= m_frame)
                    apply(m_script.steps[nextStep++]);
            }
            // `relaunch` does not pass on a failed boot; the empty `m_host` is the sign of it, and
            // it has to be caught before the host is used.
            if (!m_host) return broke("the game did not boot again");
            m_host->stepFrame();
            settleExchanges();
            // Counted before the check, so a break is reported with the number of frames played: a
            // fault in the very first one is given as frame 1.
            ++m_frame;
            std::string fault;
            if (!check(fault)) return broke(fault);
            if (m_frame % 6000 == 0) progress();
        }
        m_writer.finish(m_frame);
        if (m_host) m_host->shutdown();
        progress();
        std::printf("monkey: every check held\n");
        return 0;
    }

    void progress() {
        std::printf(
            "monkey: frame %ld: %d launches (%d kills, %d quits), %d levels started, %d packs bought, %d gifts paid, "
            "%d awards, %d sale logs offered\n",
            m_frame, m_launches, m_kills, m_quits, m_levelsStarted, m_ledger.packsBought(), m_ledger.giftsPaid(),
            m_ledger.awardsPaid(), m_saleLogsOffered);
        std::fflush(stdout);
    }

    int broke(const std::string& fault) {
        std::printf("monkey: BREAK at frame %ld (seed %u): %s\n", m_frame, m_seed, fault.c_str());
        // The fault and the end frame go to the writer before anything else is tried with the
        // broken game, such as the screenshot or the teardown.
        m_writer.comment("break at frame " + std::to_string(m_frame) + ": " + fault);
        m_writer.finish(m_frame);
        std::printf("monkey: replay file %s (gd_monkey --replay %s)\n", g_crashNote.replay.c_str(),
                    g_crashNote.replay.c_str());
        const DesktopPlatform& platform = DesktopPlatform::shared();
        std::printf("monkey: this launch asked the store %zu times (%zu answers), the ad space %zu times\n",
                    platform.paymentRequests.size(), platform.paymentAnswers.size(), platform.adRequests.size());
        std::printf("monkey: the game's last log lines:\n");
        for (const std::string& line : m_lastLines) std::printf("  %s\n", line.c_str());
        progress();
        // Without `pixels` the host runs with null rendering, so there is no picture to save. The
        // shot has to come before the kill below.
        if (m_options.pixels && m_host) {
            const std::string shot = g_crashNote.replay + ".png";
            if (m_host->saveScreenshot(shot)) std::printf("monkey: the screen at the break: %s\n", shot.c_str());
        }
        // Torn down as a kill would be: an orderly quit could save over what
        // the break is about.
        if (m_host) m_host->kill();
        return 1;
    }

    // --- launches ----------------------------------------------------------------

    bool boot() {
        // Counted first, as the number goes into the seed below: with seed 3 the second launch
        // gets 3 * 7919 + 2 = 23759, in the run and in its replay alike.
        ++m_launches;
        HostOptions host;
        host.headless = true;
        host.nullRender = !m_options.pixels;
        host.dataDir = m_data.path();
        host.lang = m_options.lang;
        // Every launch draws the game's own numbers from a seed of its own.
        host.seed = m_seed * 7919u + static_cast<uint32_t>(m_launches);
        host.seedGiven = true;
        host.online = m_network;
        host.service = m_standIn.hostAndPort();
        m_host = std::make_unique<DesktopHost>(host);
        // The settings live in this object and are put on the platform again for each launch, so a
        // store or network changed by an earlier step stays changed after a kill.
        m_host->setBeforeLaunch([this] { scriptPlatform(); });
        // The autoplay player acts on the host without passing through `apply`, so touches are
        // written here, as the host reports them, and `apply` leaves them out. The run's own frame
        // number is put in, because `loop` matches steps by it.
        m_host->setTouchObserver([this](const RecordedTouch& touch) {
            RecordedTouch mine = touch;
            mine.frame = m_frame;
            m_writer.write(MonkeyStep::touchStep(mine));
            if (touch.phase == TouchPhase::Began) touchedScreen(eng::Point(touch.x, touch.y));
        });
        const std::string recordPath = m_data.file(CRecordManager::RECORD_FILE_NAME);
        m_checks.launched(recordPath);
        m_ledger.launched();
        // The platform's lists count one launch only. With the old marks kept, the first entries
        // of the new launch would be taken for ones already seen. An ad answer still owed is gone
        // with the app that asked for it.
        m_seenEvents = m_seenRequests = m_seenAnswers = m_seenAdRequests = 0;
        m_adOwed = false;
        if (!m_host->boot()) {
            std::fprintf(stderr, "monkey: the game did not boot\n");
            // An empty `m_host` tells the rest of the run that no game is up; `apply` and `loop`
            // test for it.
            m_host.reset();
            return false;
        }
        // The new host has seen no finger go down, so the player must not move or lift the ones it
        // was holding.
        if (m_player) m_player->relaunched();
        // The ledger starts from the record on disk; a first launch from
        // the new record the game made.
        m_now = observe();
        // The money on disk replaces what the game shows, so a change made while booting has to be
        // explained as well: with 500 coins in the file and 600 after the boot, the first frame's
        // check has to account for 100.
        const RecordFile& file = m_checks.lastFile();
        if (file.present) {
            m_now.coins = file.coins;
            m_now.gems = file.gems;
            m_now.lives = file.lives;
        }
        return true;
    }

    // Copies the whole state each time, so it serves both a new launch and a single changed
    // setting. The members are what counts; the platform only holds a copy.
    void scriptPlatform() {
        DesktopPlatform& platform = DesktopPlatform::shared();
        platform.networkConnected = m_network;
        platform.paymentAnswer = m_store;
        platform.answerDelayFrames = m_storeDelay;
        platform.adAnswer = m_ads;
        platform.elapsedRealtime = m_deviceSeconds;
    }

    void relaunch(bool orderly) {
        if (m_host) orderly ? m_host->shutdown() : m_host->kill();
        // Emptied here and not left to the assignment in `boot`, which would build the new host
        // while the old one still existed.
        m_host.reset();
        ++(orderly ? m_quits : m_kills);
        // The device's clock and the service's move together, the one in seconds and the other in
        // milliseconds: 5 and 5000.
        m_deviceSeconds += kRelaunchSeconds;
        m_standIn.advanceClock(static_cast<int64_t>(kRelaunchSeconds * 1000));
        boot();
    }

    // --- the steps -----------------------------------------------------------------

    void apply(const MonkeyStep& given) {
        MonkeyStep step = given;
        if (step.kind == MonkeyStep::Kind::SaleLog && step.text.empty()) {
            // A second copy of the oldest sale log still waiting, as a
            // service that lists it again before its removal went through.
            const std::vector<service::SaleLog> waiting = m_standIn.saleLogs();
            // With nothing waiting there is nothing to repeat; the step is dropped and does not
            // reach the replay file either.
            if (waiting.empty()) return;
            step.word = waiting.front().pid;
            step.text = waiting.front().uuid;
        }
        // Comes after a blank sale log got its id, so the file names the id and a replay need not
        // pick one again. It also comes before the step is carried out, so a step that brings the
        // game down has already been handed to the writer.
        if (step.kind != MonkeyStep::Kind::Touch) m_writer.write(step);
        DesktopPlatform& platform = DesktopPlatform::shared();
        switch (step.kind) {
        case MonkeyStep::Kind::Touch:
            return touch(step.touch);
        case MonkeyStep::Kind::Escape:
            // An earlier step of the same frame may have been a relaunch that failed, and then
            // there is no host to act on.
            if (!m_host) return;
            // Counted before the key acts, while the buttons it was pressed over are still up. The
            // point off the screen stands for a press that hits none of them.
            touchedScreen(eng::Point(-1, -1));
            m_host->keyDown(HostKey::Escape);
            return;
        case MonkeyStep::Kind::Away:
            if (!m_host) return;
            // Time passes between the two calls, so the game finds both clocks moved on when it
            // comes back. An absence of 30 moves the device by 30 seconds and the service by 30000
            // milliseconds.
            m_host->enterBackground();
            m_deviceSeconds += static_cast<double>(step.number);
            platform.elapsedRealtime = m_deviceSeconds;
            m_standIn.advanceClock(step.number * 1000);
            m_host->enterForeground();
            return;
        case MonkeyStep::Kind::Kill:
        case MonkeyStep::Kind::Quit:
            return relaunch(step.kind == MonkeyStep::Kind::Quit);
        case MonkeyStep::Kind::Store:
            // What a touch of this frame bought already was asked the old way.
            m_ledger.requested(since(platform.paymentRequests, m_seenRequests));
            m_store = answerNamed(step.word);
            m_storeDelay = static_cast<int>(step.number);
            // Must follow every change of `m_store`: a store that answers twice while the ledger
            // expects one answer would be reported as answering with no request waiting.
            m_ledger.setAnswersPerRequest(answersOf(m_store));
            return scriptPlatform();
        case MonkeyStep::Kind::Ads:
            m_ads = answerNamed(step.word);
            return scriptPlatform();
        case MonkeyStep::Kind::Network:
            m_network = step.word == "on";
            return scriptPlatform();
        case MonkeyStep::Kind::SaleLog:
            // Second copies are counted too, so this total can be higher than the number of gifts
            // the ledger allows, which goes by distinct ids.
            ++m_saleLogsOffered;
            m_standIn.addSaleLog(step.word, step.text);
            m_ledger.saleLogOffered(step.word, step.text);
            return;
        case MonkeyStep::Kind::Fault: {
            service::Script script;
            // A name that is not known leaves the service as it was.
            if (service::scriptFromName(step.word, script)) m_standIn.scriptNext(script);
            return;
        }
        case MonkeyStep::Kind::Removals:
            m_standIn.setRemovalsIgnored(step.word == "ignored");
            return;
        }
    }

    void touch(const RecordedTouch& t) {
        if (!m_host) return;
        const eng::Point at(t.x, t.y);
        switch (t.phase) {
        case TouchPhase::Began:
            return m_host->touchBegan(at, t.finger);
        case TouchPhase::Moved:
            return m_host->touchMoved(at, t.finger);
        case TouchPhase::Ended:
            return m_host->touchEnded(at, t.finger);
        case TouchPhase::Cancelled:
            return m_host->touchCancelled(at, t.finger);
        }
    }

    // Every finger that goes down (and the back key) counts for the
    // soft-lock check, on a button when it lands inside an enabled one.
    void touchedScreen(const eng::Point& at) {
        // Read afresh for every touch, since an earlier step of the same frame may have changed
        // the screen. The checks are also told whether there was an enabled button to hit at all.
        const std::vector<eng::Rect> buttons = MonkeyPlayer::visibleButtons();
        const bool onButton =
            std::any_of(buttons.begin(), buttons.end(), [&](const eng::Rect& r) { return r.containsPoint(at); });
        m_checks.touched(onButton, !buttons.empty());
    }

    void settleExchanges() {
        // The wait has an end, so an exchange that hangs costs a frame 250 milliseconds at most,
        // and the run goes on with it still open.
        const Clock::time_point until = Clock::now() + kExchangeWait;
        while (eng::HttpClient::shared().exchangingCount() > 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // --- what the monkey sees ------------------------------------------------------------

    static MonkeyObservation observe() {
        MonkeyObservation seen;
        seen.booted = true;
        const CRecordManager* record = CRecordManager::sharedRecord();
        seen.coins = record->coins;
        seen.gems = record->gems;
        seen.lives = record->lives;
        seen.unlockedLevel = record->unlockedLevel;
        const CSceneManager* manager = CSceneManager::sharedSceneManager();
        // While a change of screens is pending, the screen stays `Other` and the state -1. The
        // ledger then sees neither map nor level, and `check` counts the frame as waiting.
        if (!manager->pendingScreen && manager->currentScreen) {
            seen.state = manager->currentScreen->state;
            if (dynamic_cast<CMapScene*>(manager->currentScreen)) seen.screen = MonkeyObservation::Screen::Map;
            if (auto* level = dynamic_cast<CGameScene*>(manager->currentScreen)) {
                seen.screen = MonkeyObservation::Screen::Level;
                seen.shotsLeft = level->lastBubbleNum;
            }
        }
        const eng::Node* award = CUINodeCache::sharedUINodeCache()->UINodeByName(kAwardPanel);
        // The cache can hold the panel while it is not on show; having a parent is what counts as
        // being up.
        seen.awardShown = award && award->getParent();
        seen.purchasePending = InPurchase::sharedInPurchase()->isPending();
        return seen;
    }

    // The screen as far as a touch could change it: which screen and state,
    // which panels are up, the money, the shots, the map's view.
    std::string fingerprint(const MonkeyObservation& seen, std::string& where) const {
        // Puts everything into one text, so that any difference shows as a different text. The
        // addresses tell one screen object from another and mean nothing outside this process, so
        // prints of two runs cannot be compared.
        const CSceneManager* manager = CSceneManager::sharedSceneManager();
        std::string print = eng::format("%p %p %d %d %d %d %d %d %d|", static_cast<void*>(manager->currentScreen),
                                        static_cast<void*>(manager->pendingScreen), seen.state, seen.coins, seen.gems,
                                        seen.lives, seen.shotsLeft, int(seen.purchasePending), seen.unlockedLevel);
        where = seen.screen == MonkeyObservation::Screen::Map     ? "the map"
                : seen.screen == MonkeyObservation::Screen::Level ? "the level screen"
                                                                  : "the screen";
        where += " (state " + std::to_string(seen.state) + ")";
        std::string panels;
        CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
        if (cache->nodes)
            for (const std::string& name : cache->nodes->allKeys()) {
                const eng::Node* node = cache->UINodeByName(name);
                // Cached nodes without a parent are not on the screen and would only blur the
                // print.
                if (!node || !node->getParent()) continue;
                panels += name + " ";
            }
        print += panels;
        if (!panels.empty()) where += " with " + panels.substr(0, panels.size() - 1);
        // The camera is rounded to whole units, so a slight drift is no change: 11.6 and 12.4 both
        // print as 12.
        if (seen.screen == MonkeyObservation::Screen::Map) {
            const CCamera* camera = CCamera::sharedCamera();
            print += eng::format("|%d %d", int(std::lround(camera->position.x)), int(std::lround(camera->position.y)));
        }
        if (seen.screen == MonkeyObservation::Screen::Level)
            print += eng::format("|%d", CGameScene::sharedScene()->m_levelScore);
        return print;
    }

    bool check(std::string& fault) {
        DesktopPlatform& platform = DesktopPlatform::shared();
        const MonkeyObservation after = observe();
        std::vector<std::string> events;
        for (const DesktopPlatform::Event& event : since(platform.events, m_seenEvents)) events.push_back(event.name);
        // Counts arrivals, not frames: only the first observation on the level screen after one
        // that was not there.
        if (after.screen == MonkeyObservation::Screen::Level && m_now.screen != MonkeyObservation::Screen::Level)
            ++m_levelsStarted;
        // The ledger goes first, and the record is not looked at after a ledger fault, so `fault`
        // keeps the first reason. The marks move on either way.
        const bool ok = m_ledger.frame(m_now, after, since(platform.paymentRequests, m_seenRequests),
                                       since(platform.paymentAnswers, m_seenAnswers), events, fault) &&
                        m_checks.record(fault);
        m_now = after;
        if (!ok) return false;
        std::string where;
        const std::string print = fingerprint(after, where);
        // An ad space asked while it never answers owes its answer until
        // the app is started again.
        if (!since(platform.adRequests, m_seenAdRequests).empty() && m_ads == DesktopPlatform::Answer::Never)
            m_adOwed = true;
        // Reasons for a screen to stand still without being stuck. `storeOwesAnswer` ends with a
        // request's first answer, so answers still queued are asked about separately; the last
        // case covers a change of screens.
        const bool waiting = m_ledger.storeOwesAnswer() || m_adOwed || platform.answersQueued() ||
                             eng::HttpClient::shared().pendingCount() > 0 ||
                             after.screen == MonkeyObservation::Screen::Other;
        return m_checks.screen(m_frame, print, where, waiting, fault);
    }

    // Held by reference: the options must outlive the run.
    const MonkeyOptions& m_options;
    uint32_t m_seed = 0;
    MonkeyScript m_script;
    std::string m_replayPath;
    MonkeyScriptWriter m_writer;
    // Members are destroyed in reverse order, so the directory and the service, declared ahead of
    // `m_host`, are still there while the host goes down.
    TempDir m_data{"gd-monkey"};
    service::ServiceStandIn m_standIn;
    std::unique_ptr<DesktopHost> m_host;
    std::unique_ptr<MonkeyPlayer> m_player;
    MonkeyLedger m_ledger;
    MonkeyChecks m_checks;
    MonkeyObservation m_now;
    long m_frame = 0;
    size_t m_seenEvents = 0, m_seenRequests = 0, m_seenAnswers = 0, m_seenAdRequests = 0;
    bool m_adOwed = false;
    // The world around the game, as the steps set it.
    DesktopPlatform::Answer m_store = DesktopPlatform::Answer::Succeed;
    int m_storeDelay = 60;
    DesktopPlatform::Answer m_ads = DesktopPlatform::Answer::Succeed;
    bool m_network = true;
    // Moves only with away steps and relaunches, not with wall time, so a replay gives the game
    // the same clock.
    double m_deviceSeconds = 1000;
    int m_launches = 0, m_kills = 0, m_quits = 0, m_levelsStarted = 0, m_saleLogsOffered = 0;
    std::deque<std::string> m_lastLines;
};

bool parseNumber(const char* text, double minimum, double maximum, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The comparisons are written as negations so that "nan", which `strtod` accepts, is refused
    // too. Empty text and trailing characters such as "12x" also fail, and `out` is then left as
    // it was.
    if (end == text || *end != '\0' || !(value >= minimum) || !(value <= maximum)) return false;
    out = value;
    return true;
}

}  // namespace

const char* monkeyUsage() {
    return "usage: gd_monkey [options]\n"
           "  --seed N          seed of the monkey's random stream (default 1)\n"
           "  --frames N        frames to play (default 20000, a little over five game minutes)\n"
           "  --minutes N       wall-clock minutes to play instead (frames then unbounded)\n"
           "  --replay-out FILE the replay file to write (default monkey-SEED.txt)\n"
           "  --replay FILE     play a replay file back, with the same checks\n"
           "  --pixels          draw every frame (slower); a break saves the screen beside the replay\n"
           "  --lang CODE       device language (default en)\n"
           "  --verbose         the game's log on stderr as it goes\n"
           "  --help            this text\n";
}

bool parseMonkeyOptions(int argc, char** argv, MonkeyOptions& o, std::string& error) {
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double value = 0;
        // Moves `i` on to the value only when there is one, so the loop does not take that value
        // for an option afterwards.
        auto number = [&](double minimum, double maximum) {
            if (!hasValue || !parseNumber(argv[++i], minimum, maximum, value)) {
                error = std::string("bad or missing value for ") + arg;
                return false;
            }
            return true;
        };
        if (!std::strcmp(arg, "--seed")) {
            if (!number(0, 4294967295.0)) return false;
            // The fraction is cut off, so 2.7 gives the seed 2. A double holds each whole number
            // of this range exactly.
            o.seed = static_cast<uint32_t>(value);
        } else if (!std::strcmp(arg, "--frames")) {
            if (!number(1, 1e9)) return false;
            o.frames = static_cast<long>(value);
            framesGiven = true;
        } else if (!std::strcmp(arg, "--minutes")) {
            if (!number(0.01, 1e5)) return false;
            o.minutes = value;
        } else if (!std::strcmp(arg, "--replay-out") || !std::strcmp(arg, "--replay") || !std::strcmp(arg, "--lang")) {
            if (!hasValue) return error = std::string("missing value for ") + arg, false;
            std::string& field =
                !std::strcmp(arg, "--replay") ? o.replayIn : (!std::strcmp(arg, "--lang") ? o.lang : o.replayOut);
            field = argv[++i];
        } else if (!std::strcmp(arg, "--pixels")) {
            o.pixels = true;
        } else if (!std::strcmp(arg, "--verbose")) {
            o.verbose = true;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            o.showHelp = true;
        } else {
            error = std::string("unknown option ") + arg;
            return false;
        }
    }
    // Done after the loop, so the order of the options does not matter. With minutes alone the
    // frame limit is raised out of the way; with both given, whichever is reached first ends the
    // run.
    if (o.minutes > 0 && !framesGiven) o.frames = static_cast<long>(1e9);
    return true;
}

int runMonkey(const MonkeyOptions& options) { return Monkey(options).run(); }
