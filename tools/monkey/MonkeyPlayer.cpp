#include "monkey/MonkeyPlayer.h"

#include <algorithm>

#include "desktop/DesktopHost.h"
#include "engine/controls/Button.h"
#include "engine/controls/Menu.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "soak/SoakPlayer.h"

namespace {

constexpr float kDesignWidth = 320, kDesignHeight = 480;
// A tap lasts one to eight frames.
constexpr long kLongestTap = 8;
constexpr int kTapFingers[] = {1, 3};  // first and last finger of taps
constexpr int kDragFinger = 5;
constexpr int kPinchFingers[] = {6, 7};

// The faults the service stand-in can give, by gd_service's names; a held
// connection ("never") is left out: the game would wait its whole timeout
// in wall time, and the answer's frame would then depend on the machine.
constexpr const char* kFaults[] = {"zlib",     "raw",       "empty", "garbage", "notjson",
                                   "oversize", "truncated", "500",   "close",   "deep"};
constexpr const char* kStoreAnswers[] = {"ok", "ok", "fail", "never", "twice"};
constexpr const char* kAdAnswers[] = {"ok", "fail", "never"};
constexpr const char* kFreeProducts[] = {"free_coins", "free_gems"};

template <size_t N>
const char* pick(eng::RandomStream& random, const char* const (&names)[N]) {
    return names[random.below(N)];
}

void collectButtons(const eng::Node* node, std::vector<eng::Rect>& out) {
    if (!node->isVisible()) return;
    bool enabled = false;
    if (auto* button = dynamic_cast<const eng::Button*>(node)) enabled = button->isEnabled();
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node)) enabled = item->isEnabled();
    if (enabled) {
        const eng::Size& size = node->getContentSize();
        const eng::Point a = node->convertToWorldSpace(eng::Point(0, 0));
        const eng::Point b = node->convertToWorldSpace(eng::Point(size.width, size.height));
        const eng::Rect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        const eng::Rect screen(0, 0, kDesignWidth, kDesignHeight);
        if (rect.size.width > 1 && rect.size.height > 1 && rect.intersects(screen)) out.push_back(rect);
    }
    for (const eng::Node* child : node->getChildren()) collectButtons(child, out);
}

}  // namespace

MonkeyPlayer::MonkeyPlayer(uint32_t seed, Emit emit) : m_random(seed), m_emit(std::move(emit)) {}

std::vector<eng::Rect> MonkeyPlayer::visibleButtons() {
    std::vector<eng::Rect> buttons;
    if (const eng::Node* scene = eng::Director::shared().getRunningScene()) collectButtons(scene, buttons);
    return buttons;
}

void MonkeyPlayer::relaunched() {
    m_down.clear();
    m_bot.reset();
    m_botUntil = -1;
}

void MonkeyPlayer::emitStep(MonkeyStep::Kind kind, std::string word, long number, std::string text) {
    m_emit(MonkeyStep::of(kind, m_frame, std::move(word), number, std::move(text)));
}

void MonkeyPlayer::touch(TouchPhase phase, const eng::Point& at, int finger) {
    RecordedTouch t;
    t.frame = m_frame;
    t.phase = phase;
    t.x = at.x;
    t.y = at.y;
    t.finger = finger;
    m_emit(MonkeyStep::touchStep(t));
}

eng::Point MonkeyPlayer::anywhere() {
    // Now and then a little outside the design area, as a touch on the
    // letterbox arrives.
    return eng::Point(m_random.range(-8, kDesignWidth + 8), m_random.range(-8, kDesignHeight + 8));
}

eng::Point MonkeyPlayer::inside(const eng::Rect& rect) {
    return eng::Point(rect.minX() + rect.size.width * m_random.range(0.15f, 0.85f),
                      rect.minY() + rect.size.height * m_random.range(0.15f, 0.85f));
}

int MonkeyPlayer::freeFinger(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (std::none_of(m_down.begin(), m_down.end(), [id](const Finger& f) { return f.id == id; })) return id;
    return -1;
}

void MonkeyPlayer::tap(const eng::Point& at) {
    const int id = freeFinger(kTapFingers[0], kTapFingers[1]);
    if (id < 0) return;
    touch(TouchPhase::Began, at, id);
    const long length = static_cast<long>(m_random.below(kLongestTap + 1));
    if (length == 0) return touch(TouchPhase::Ended, at, id);  // down and up in one frame
    Finger f;
    f.id = id;
    f.from = f.to = at;
    f.downFrame = m_frame;
    f.upFrame = m_frame + length;
    m_down.push_back(f);
}

void MonkeyPlayer::finishGestures() {
    std::vector<Finger> still;
    for (const Finger& f : m_down) {
        const long span = std::max(1L, f.upFrame - f.downFrame);
        const float t = std::min(1.0f, static_cast<float>(m_frame - f.downFrame) / static_cast<float>(span));
        const eng::Point at = f.from + (f.to - f.from) * t;
        if (m_frame >= f.upFrame) {
            // Now and then the system takes a touch away instead.
            touch(m_random.below(20) == 0 ? TouchPhase::Cancelled : TouchPhase::Ended, at, f.id);
            continue;
        }
        if (!(f.from == f.to)) touch(TouchPhase::Moved, at, f.id);
        still.push_back(f);
    }
    m_down.swap(still);
}

void MonkeyPlayer::act(long frame, const MonkeyObservation& now, DesktopHost& host) {
    m_frame = frame;
    m_now = now;
    finishGestures();
    const bool inLevel = now.screen == MonkeyObservation::Screen::Level;
    if (m_bot && (!inLevel || frame >= m_botUntil)) m_bot.reset();
    if (m_bot) {
        m_bot->frame(host);
        if (m_random.below(50) != 0) return;  // the bot plays; only now and then an extra touch
    }

    const uint32_t roll = m_random.below(10000);
    if (roll < 3000) return;  // a moment's rest
    // Careless, but it wants to play: now and then straight for Play.
    eng::Point play;
    if (now.screen == MonkeyObservation::Screen::Map && now.state == CMapScene::STATE_READY && roll < 3400 &&
        SoakPlayer::playOnScreen(play))
        return tap(play);
    const std::vector<eng::Rect> buttons = visibleButtons();
    const bool shown = !buttons.empty();
    if (roll < 5600) {
        if (shown)
            tap(inside(buttons[m_random.below(static_cast<uint32_t>(buttons.size()))]));
        else
            tap(anywhere());
    } else if (roll < 6900) {
        tap(anywhere());
    } else if (roll < 7400) {
        eng::Point at;
        const int level = 1 + static_cast<int>(m_random.below(static_cast<uint32_t>(now.unlockedLevel + 1)));
        if (now.screen == MonkeyObservation::Screen::Map && SoakPlayer::markerOnScreen(level, at)) tap(at);
    } else if (roll < 7550) {
        // Two taps in one frame, with two fingers.
        const eng::Point a =
            shown && m_random.below(2) ? inside(buttons[m_random.below(uint32_t(buttons.size()))]) : anywhere();
        const eng::Point b = shown ? inside(buttons[m_random.below(uint32_t(buttons.size()))]) : anywhere();
        const int first = freeFinger(kTapFingers[0], kTapFingers[1]);
        if (first < 0) return;
        touch(TouchPhase::Began, a, first);
        touch(TouchPhase::Began, b, first + 1 <= kTapFingers[1] ? first + 1 : first);
        touch(TouchPhase::Ended, a, first);
        if (first + 1 <= kTapFingers[1]) touch(TouchPhase::Ended, b, first + 1);
    } else if (roll < 8000) {
        if (freeFinger(kDragFinger, kDragFinger) < 0) return;
        Finger f;
        f.id = kDragFinger;
        f.from = anywhere();
        f.to = anywhere();
        f.downFrame = frame;
        f.upFrame = frame + 4 + static_cast<long>(m_random.below(40));
        touch(TouchPhase::Began, f.from, f.id);
        m_down.push_back(f);
    } else if (roll < 8100) {
        if (freeFinger(kPinchFingers[0], kPinchFingers[1]) != kPinchFingers[0]) return;
        const eng::Point centre = anywhere();
        const float spread = m_random.range(10, 80), to = m_random.range(10, 120);
        const long length = 6 + static_cast<long>(m_random.below(30));
        for (int k = 0; k < 2; ++k) {
            Finger f;
            f.id = kPinchFingers[k];
            const float side = k == 0 ? -1.0f : 1.0f;
            f.from = centre + eng::Point(side * spread, 0);
            f.to = centre + eng::Point(side * to, m_random.range(-20, 20));
            f.downFrame = frame;
            f.upFrame = frame + length;
            touch(TouchPhase::Began, f.from, f.id);
            m_down.push_back(f);
        }
    } else if (roll < 8300) {
        emitStep(MonkeyStep::Kind::Escape);
    } else if (roll < 8700) {
        if (inLevel && now.state == CGameScene::GAME_STATE_NORMAL && !m_bot) {
            m_bot = std::make_unique<AutoPlayer>();
            m_botUntil = frame + 600 + static_cast<long>(m_random.below(3000));
        }
    } else {
        scriptWorld(roll - 8700);
    }
}

void MonkeyPlayer::scriptWorld(uint32_t roll) {
    // roll is 0..1299: the rarer steps.
    if (roll < 15) {
        // Away for a moment, a while, or long enough for every life.
        const long seconds[] = {1, 30, 600, 7500};
        emitStep(MonkeyStep::Kind::Away, {}, seconds[m_random.below(4)]);
    } else if (roll < 18) {
        emitStep(MonkeyStep::Kind::Kill);
    } else if (roll < 20) {
        emitStep(MonkeyStep::Kind::Quit);
    } else if (roll < 37) {
        // a moment's rest
    } else if (roll < 60) {
        const char* answer = pick(m_random, kStoreAnswers);
        // Mostly about a second, sometimes late (up to twenty seconds).
        const long delay = m_random.below(3) == 0 ? 60 + static_cast<long>(m_random.below(1140)) : 60;
        emitStep(MonkeyStep::Kind::Store, answer, delay);
    } else if (roll < 70) {
        emitStep(MonkeyStep::Kind::Ads, pick(m_random, kAdAnswers));
    } else if (roll < 80) {
        // The network goes off now and then and mostly comes back.
        m_networkOn = !m_networkOn || m_random.below(4) == 0;
        emitStep(MonkeyStep::Kind::Network, m_networkOn ? "on" : "off");
    } else if (roll < 110) {
        // A new sale log, or now and then a second copy of one still
        // waiting on the service (an id left blank: the run picks it).
        if (m_random.below(3) == 0)
            emitStep(MonkeyStep::Kind::SaleLog, "again");
        else
            emitStep(MonkeyStep::Kind::SaleLog, pick(m_random, kFreeProducts), 0,
                     "monkey-" + std::to_string(++m_saleLogs));
    } else if (roll < 125) {
        emitStep(MonkeyStep::Kind::Fault, pick(m_random, kFaults));
    }
    // A service that answers a removal and keeps listing the entry is not
    // scripted: the game cannot tell it from a new sale and pays again at
    // its next launch ("removals ignored" in a replay file shows it).
}
