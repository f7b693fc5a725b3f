/*
 * Shows the edited level with the level screen's pictures beside a panel of controls, and turns
 * touches and keys into calls on the editor model. Handled input goes through edited(), which
 * refreshes the panel at once and leaves the field's rebuild to the next updateScene. Play and
 * verdict each write the level into an overlay of the resource root: play points the whole program
 * at it until hostFrame sees the level screen being left, while the verdict hands it to runs of
 * the game. Scene, level and file singletons are shared with the level screen, so what play
 * switches has to be switched back.
 */
#include "EditorScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../levels/ContainerWriter.h"
#include "data/BubbleGeometry.h"
#include "actors/ActorPictures.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "desktop/DesktopHost.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/text/NinePatchSprite.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"

namespace editor {

namespace {

namespace BG = BubbleGeometry;
using L = EditorLayout;
constexpr const char* FONT = "Quicksand-Bold.ttf";
constexpr const char* COUNTER_FONT = "MarkerFelt-Wide.ttf";
const eng::Color3B INK(138, 75, 31);  // the panels' deep warm brown
const eng::Color3B PROBLEM_INK(191, 19, 87);
constexpr int BUDGET_STEP = 1, TARGET_STEP = 10;
// The level screen's monthly background.
constexpr const char* MONTHLY_BACKGROUND = "game_bg8.jpg";

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

using ActorPictures::pictureActor;
eng::SpriteFrame* frameOrLog(const std::string& name) { return ActorPictures::frameOrLog(name, "EditorScreen"); }

// Cuts at the last '/', so maps/a.txt gives a.txt; a path without one comes back whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Indexed by item id, 0 to 6, so the order must follow the digits that EditorModel::itemInSlot
// reads from the item code.
const char* ITEM_NAMES[] = {"+5", "bomb", "pulse", "rainbow", "x2", "ninja", "aim"};

}  // namespace

// A path that is empty or names nothing yet is no error: the screen starts with the model's blank
// level, and save can create the file later. When a file exists but is refused, error is filled
// and null returned before a screen is allocated.
EditorScreen* EditorScreen::create(const Setup& setup, std::string& error) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report a failure by value instead of throwing.
    std::error_code status;
    const bool there = !setup.levelFile.empty() && fs::exists(setup.levelFile, status);
    std::string text;
    if (there) {
        if (!fs::is_regular_file(setup.levelFile, status)) {
            error = setup.levelFile + ": cannot read (not a file)";
            return nullptr;
        }
        // A failed size query returns the largest uintmax_t, so the limit below refuses that case
        // too.
        const uintmax_t size = fs::file_size(setup.levelFile, status);
        if (size > MAX_SOURCE_BYTES) {
            error = setup.levelFile + ": larger than a level source can be (" + std::to_string(MAX_SOURCE_BYTES) +
                    " bytes)";
            return nullptr;
        }
        std::ifstream in(setup.levelFile, std::ios::binary);
        std::stringstream read;
        // Inserting an empty stream buffer sets failbit, so without the size test an empty file
        // would count as a read error.
        if (!in || (size > 0 && !(read << in.rdbuf()))) {
            error = setup.levelFile + ": cannot read";
            return nullptr;
        }
        text = read.str();
    }
    auto* screen = new EditorScreen(setup);
    if (there) {
        LevelDocument doc;
        doc.read(text);
        // The new model takes its saved text from the document as read, so dirty() is false until
        // something changes, even if the file was laid out differently from what write() produces.
        screen->m_model = EditorModel(doc);
    }
    screen->autorelease();
    return screen;
}

EditorScreen::EditorScreen(const Setup& setup)
    : m_setup(setup), m_levelId(LevelOverlay::levelIdForPath(setup.levelFile)) {}

EditorScreen::~EditorScreen() {
    // A program that ends mid-play leaves the resource root as it found it.
    if (m_playing) {
        // m_playing is true only between play and hostFrame's switch back, the span in which the
        // resource root points at the play overlay.
        eng::FileUtils::shared().setResourceRoot(m_realRoot);
        eng::FileUtils::shared().purgeCachedEntries();
    }
}

// --- stage life ----------------------------------------------------------------------

void EditorScreen::initScene() {
    setTouchEnabled(true);
    loadArt();
    // The play rectangle must be set before buildField, which places the top stars by m_playRect.
    // buildPanel has to run before refreshPanel, which fills the labels and item buttons created
    // there.
    m_field.reset(eng::Size(L::FIELD_WIDTH, L::HEIGHT));
    m_field.m_playRect.origin.y = ceiling();
    CActor::setPlayField(&m_field);
    buildPanel();
    buildField();
    refreshPanel();
}

// Drops the view but keeps the model and the verdict, so edits, undo steps and a result outlast a
// play, and initScene builds the view again. m_pressed points into m_controls and must go with it;
// the label pointers are nulled because their nodes belong to the scene being released. The global
// play field is cleared only while it is still this screen's, so one set by another screen stays.
void EditorScreen::releaseScene() {
    CScene::sharedScene()->ActorListRelease();
    if (CActor::playField() == &m_field) CActor::setPlayField(nullptr);
    m_controls.clear();
    m_pressed = nullptr;
    m_paintFinger = -1;
    for (eng::Label*& value : m_values) value = nullptr;
    m_status = m_verdictText = m_progressLabel = nullptr;
    m_progressFill = nullptr;
    CSceneNode::releaseScene();
}

// A failed load here does not stop the editor: the panel and the model still work without the
// pictures.
void EditorScreen::loadArt() {
    if (!CAnimation::LoadAnimations("a.bin")) eng::log("EditorScreen: a.bin did not load, no bubbles show");
    if (CAnimation* bubbles = CAnimation::AnimationForId(KIND_BUBBLE))
        if (eng::Texture* texture = eng::TextureCache::shared().addImage("bubble.png")) bubbles->setTexture(texture);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
    for (const char* plist : {"basket.plist", "fatty.plist", "fatty_2.plist", "top_star.plist"})
        frames.addSpriteFramesWithFile(plist);
}

// Rebuilding the field here means that several edits between two updates cost one rebuild. The
// verdict is polled after it.
bool EditorScreen::updateScene(float dt) {
    const bool second = CSceneNode::updateScene(dt);
    if (m_fieldStale) buildField();
    refreshVerdict();
    return second;
}

// Works out the ceiling's y from where the level screen would put row 0. The int cast cuts the
// fraction, so 400.5 becomes 400 before ceilingLine takes it.
float EditorScreen::ceiling() const {
    const float topRowY = static_cast<float>(
        static_cast<int>(L::HEIGHT - BG::TOP_MARGIN - (levels::editorY(0) - levels::FIRST_Y + BG::RADIUS)));
    return CGameScene::ceilingLine(topRowY, 0);
}

// --- the field, as the level screen places it --------------------------------------------

void EditorScreen::buildField() {
    // All actors, the palette's swatches included, are released and made afresh, so a repeated
    // call leaves no duplicates. The panel's nodes are children of this screen and are not rebuilt
    // here.
    m_fieldStale = false;
    CScene::sharedScene()->ActorListRelease();
    // The level screen's own rules for the level's pictures.
    CGameScene* level = CGameScene::sharedScene();
    // This comes first because the picture number, the monthly test and m_curLevel below are asked
    // of the level just set. Ids count from 1 in the editor and from 0 in setLevel, so level 1 is
    // passed as 0.
    level->setLevel(m_levelId - 1, m_model.document().header.bubbles, m_model.document().header.target);
    const int picture = level->worldPicture();
    const bool secondSet = !level->isMonthly() && level->m_curLevel >= CGameScene::LEVELS_PER_MAP_PAGE;
    const float W = L::FIELD_WIDTH, H = L::HEIGHT;

    if (CActor* dog = CActor::AllocActor(KIND_DOG, 0, at(BG::DOG_POINT), -12)) dog->setState(0);
    if (CActor* launcher =
            CActor::actorWithFrame(KIND_LAUNCHER, -8, frameOrLog(secondSet ? "fatty_20.png" : "fatty0.png")))
        launcher->setPosition(at(BG::LAUNCHER_POINT));
    pictureActor(KIND_BACKGROUND, -20,
                 level->isMonthly() ? MONTHLY_BACKGROUND : eng::format("game_bg%d.jpg", picture).c_str(),
                 eng::Point(0, 0), eng::Point(0, 0));
    if (CActor* left = pictureActor(KIND_PLAIN, -10, "game_side.png", eng::Point(0, 0), eng::Point(0, 0)))
        left->setFlipX(true);
    pictureActor(KIND_PLAIN, -10, "game_side.png", eng::Point(1, 0), eng::Point(W, 0));
    // The back and front pictures of a basket share one point and differ in depth, -5 and 5, which
    // leaves room for something to be drawn between them.
    for (int i = 0; i < 5; ++i) {
        if (CActor* back = CActor::actorWithFrame(KIND_BASKET, -5, frameOrLog(eng::format("basket1%d.png", i))))
            back->setPosition(at(BG::BASKET_POINTS[i]));
        if (CActor* front = CActor::actorWithFrame(KIND_BASKET, 5, frameOrLog(eng::format("basket0%d.png", i))))
            front->setPosition(at(BG::BASKET_POINTS[i]));
    }
    pictureActor(KIND_PLAIN, 10, eng::format("swap_bubble%d.png", picture), eng::Point(0.5f, 0.5f),
                 at(BG::COUNTER_POINT));
    pictureActor(KIND_PLAIN, 12, eng::format("game_top%d.png", picture), eng::Point(0, 1), eng::Point(0, H));
    pictureActor(KIND_PLAIN, 8, eng::format("game_bottom%d.png", picture), eng::Point(0, 0), eng::Point(0, -15));
    // Only whole bubble widths count: a field 9.5 diameters wide gets 9 stars. They are spaced one
    // diameter apart from the side limit, one radius below the play rectangle's origin.
    const int stars = static_cast<int>(W / BG::DIAMETER);
    for (int k = 0; k < stars; ++k)
        if (CActor* star = CActor::actorWithFrame(KIND_TOP_STAR, -1, frameOrLog("top_star0.png")))
            star->setPosition(eng::Point(static_cast<float>(BG::SIDE_LIMIT + BG::DIAMETER * k),
                                         m_field.m_playRect.origin.y - static_cast<float>(BG::RADIUS)));
    // The number hangs on an otherwise empty actor, so it is released with the rest of the field
    // and made again from the current budget on each rebuild.
    if (CActor* counter = CActor::AllocActor(KIND_PLAIN, -1, at(BG::COUNTER_POINT) + eng::Point(25, 0), 10))
        if (eng::Label* label =
                eng::Label::create(eng::format("%d", m_model.document().header.bubbles), COUNTER_FONT, 14))
            counter->addChild(label);
    buildBubbles();
    // The palette's swatches are bubbles of the same bank.
    const std::vector<char>& kinds = cellKinds();
    for (char kind : kinds) CActor::AllocActor(KIND_BUBBLE, levels::codeForChar(kind), swatchCentre(kind), 20);
}

void EditorScreen::buildBubbles() {
    // The level as levelc compiles it, placed as the level screen places its
    // records: (x + 2, H - 30 - (y - 1000)), then snapped onto the lattice.
    const levels::Level level = m_model.document().level();
    // Going through the compiler's own records and container makes the field show what the
    // compiled level holds rather than the raw cells.
    const levels::Bytes file = levels::containerBytes({levels::blockBytes(levels::levelRecords(level))});
    CScene* scene = CScene::sharedScene();
    // On a failure the field stays without bubbles, but buildField goes on and still adds the
    // palette's swatches.
    if (!scene->LoadSceneFromData(file.data(), file.size(), "edited level", 0) || !scene->LoadActors()) return;
    for (int i = 0; i < scene->recordCount(); ++i) {
        CActor* actor = scene->AllocActor(i, 0, true);
        if (!actor) continue;
        scene->updateActorZ(actor, 0);
        const eng::Point record = actor->getPosition();
        actor->changeAction(actor->m_action);
        // A coloured bubble takes its colour index as type; a code for which colourOf gives a
        // negative number keeps the code itself.
        actor->m_type = levels::colourOf(actor->m_action) >= 0 ? levels::colourOf(actor->m_action) : actor->m_action;
        actor->setState(BUBBLE_STATE_REST);
        actor->setPosition(
            eng::Point(record.x + 2, L::HEIGHT - static_cast<float>(BG::TOP_MARGIN) - (record.y - 1000)));
        actor->adjustBubblePosition();
    }
}

// The same mapping as in buildBubbles, taken from the cell's editor coordinates instead of a
// loaded record, so marks and touches line up with the bubbles. It needs no actor and thus works
// for empty cells too. An editorY of 1000 lies TOP_MARGIN below the top edge, and 1100 lies
// another 100 lower.
eng::Point EditorScreen::cellCentre(int row, int column) const {
    return eng::Point(static_cast<float>(levels::editorX(row, column) + 2),
                      L::HEIGHT - static_cast<float>(BG::TOP_MARGIN) - static_cast<float>(levels::editorY(row) - 1000));
}

// Finds the nearest cell centre within one bubble radius, comparing squared distances. A point in
// the gap between bubbles or outside the field's width gives false and leaves row and column as
// they were. Because the test is <=, a point equally far from two centres goes to the later cell.
bool EditorScreen::cellAt(const eng::Point& p, int& row, int& column) const {
    if (p.x < 0 || p.x >= L::FIELD_WIDTH) return false;
    float best = static_cast<float>(BG::RADIUS * BG::RADIUS);
    bool found = false;
    for (int r = 0; r < EditorModel::EDIT_ROWS; ++r)
        for (int c = 0; c < levels::rowCells(r); ++c) {
            const eng::Point centre = cellCentre(r, c);
            const float dx = p.x - centre.x, dy = p.y - centre.y, d = dx * dx + dy * dy;
            if (d <= best) {
                best = d;
                row = r;
                column = c;
                found = true;
            }
        }
    return found;
}

// Swatches fill rows from left to right and downwards. For '.', which is not among the kinds, find
// returns the end, and the index becomes kinds.size(). With 4 columns, for instance, index 6 would
// land in column 2 of row 1, both counted from 0.
eng::Point EditorScreen::swatchCentre(char kind) const {
    const std::vector<char>& kinds = cellKinds();
    const auto found = std::find(kinds.begin(), kinds.end(), kind);
    const int index = static_cast<int>(found - kinds.begin());  // the eraser comes after the kinds
    return eng::Point(L::PALETTE_X + L::SWATCH_PITCH * static_cast<float>(index % L::PALETTE_COLUMNS),
                      L::PALETTE_Y - L::SWATCH_PITCH * static_cast<float>(index / L::PALETTE_COLUMNS));
}

// An unknown name gives a point left of and below the screen, where no control lies.
eng::Point EditorScreen::controlCentre(const std::string& name) const {
    for (const Control& c : m_controls)
        if (c.name == name) return eng::Point(c.rect.midX(), c.rect.midY());
    return eng::Point(-100, -100);
}

std::vector<levels::Cell> EditorScreen::markedCells() const {
    // Only the cells the field shows, each once, in the order first named.
    bool seen[EditorModel::EDIT_ROWS][levels::FIELD_COLUMNS] = {};
    std::vector<levels::Cell> cells;
    for (const levels::Problem& p : m_model.problems())
        for (const levels::Cell& c : p.cells) {
            // The range tests must stay before the seen lookup, which would otherwise read outside
            // the array.
            if (c.row < 0 || c.row >= EditorModel::EDIT_ROWS || c.column < 0 || c.column >= levels::FIELD_COLUMNS ||
                seen[c.row][c.column])
                continue;
            seen[c.row][c.column] = true;
            cells.push_back(c);
        }
    return cells;
}

// --- the panel ---------------------------------------------------------------------------

eng::Label* EditorScreen::addLabel(const std::string& text, float size, const eng::Point& where,
                                   const eng::Point& anchor) {
    // Null is handed on when the label cannot be made, so users of a kept pointer test it first.
    // Depth 2 puts the text above the button pictures at 1 and the panel at -1.
    eng::Label* label = eng::Label::create(text, FONT, size);
    if (!label) return nullptr;
    label->setColor(INK);
    label->setAnchorPoint(anchor);
    label->setPosition(where);
    addChild(label, 2);
    return label;
}

// Touches are matched against the control's rectangle and not against its nodes, so a button whose
// picture or title cannot be made still works. The image name is kept to bring the normal picture
// back after a press.
void EditorScreen::addButton(const std::string& name, const std::string& title, const eng::Rect& rect,
                             const char* image, std::function<void()> act) {
    Control control{name, rect, std::move(act), nullptr, image};
    // The fixed borders shrink on low buttons so that top and bottom do not meet: a height of 20
    // gives 8, a height of 24 gives 10.
    const float inset = std::min(10.0f, rect.size.height / 2 - 2);
    if (eng::NinePatchSprite* look = eng::NinePatchSprite::create(image, eng::Rect(inset, inset, inset, inset))) {
        look->setPreferredSize(rect.size);
        look->setAnchorPoint(eng::Point(0, 0));
        look->setPosition(rect.origin);
        addChild(look, 1);
        control.look = look;
    }
    if (eng::Label* label = eng::Label::create(title, FONT, rect.size.height > 20 ? 12.0f : 11.0f)) {
        label->enableOutline(eng::Color3B(40, 60, 110), 1);
        label->setAnchorPoint(eng::Point(0.5f, 0.5f));
        label->setPosition(eng::Point(rect.midX(), rect.midY() + 1));
        addChild(label, 2);
    }
    m_controls.push_back(std::move(control));
}

// Fills m_controls, which releaseScene has emptied before a second build. controlAt takes the
// first match, so if two rectangles overlapped, the one added earlier would win.
void EditorScreen::buildPanel() {
    if (eng::NinePatchSprite* panel = eng::NinePatchSprite::create("panel9.png", eng::Rect(20, 20, 20, 20))) {
        panel->setPreferredSize(eng::Size(L::PANEL_WIDTH, L::HEIGHT));
        panel->setAnchorPoint(eng::Point(0, 0));
        panel->setPosition(eng::Point(L::PANEL_X, 0));
        addChild(panel, -1);
    }
    const float left = L::PANEL_X + 12, right = L::PANEL_X + L::PANEL_WIDTH - 12;
    addLabel("Level editor", 16, eng::Point(left, 466), eng::Point(0, 0.5f));
    const std::string file = m_setup.levelFile.empty() ? "new level" : baseName(m_setup.levelFile);
    addLabel(file + ", plays as " + balance::levelName(m_levelId), 9, eng::Point(left, 450), eng::Point(0, 0.5f));
    // The eraser's swatch: a pale cell with a cross.
    const eng::Point eraser = swatchCentre('.');
    addLabel("x", 16, eraser, eng::Point(0.5f, 0.5f));
    // A swatch is a control without a look: the bubbles come from buildField and the ring around
    // the chosen one from draw, so pressing it swaps no picture.
    m_controls.push_back(
        {"swatch.", eng::Rect(eraser.x - 14, eraser.y - 14, 28, 28), [this] { m_model.setBrush('.'); }, nullptr, ""});
    // The kind is captured by value because the action is called long after this loop has ended.
    for (char kind : cellKinds()) {
        const eng::Point c = swatchCentre(kind);
        m_controls.push_back({std::string("swatch") + kind, eng::Rect(c.x - 14, c.y - 14, 28, 28),
                              [this, kind] { m_model.setBrush(kind); }, nullptr, ""});
    }
    // Header fields: caption, value, and buttons that step it within the limits.
    const char* captions[5] = {"Budget", "Target", "Items", "Least colours", "Most colours"};
    const float rowY[5] = {292, 270, 248, 226, 204};
    for (int i = 0; i < 5; ++i) {
        addLabel(captions[i], 11, eng::Point(left, rowY[i]), eng::Point(0, 0.5f));
        m_values[i] = addLabel("", 11, eng::Point(right - 46, rowY[i]), eng::Point(0.5f, 0.5f));
    }
    // Each button holds its own copy of step, since the actions outlive this call and the lambda's
    // parameters.
    auto stepper = [&](const std::string& name, float y, std::function<void(int)> step) {
        addButton(name + "-", "-", eng::Rect(right - 96, y - 10, 28, 20), "btn_blue.png", [step] { step(-1); });
        addButton(name + "+", "+", eng::Rect(right - 28, y - 10, 28, 20), "btn_blue.png", [step] { step(1); });
    };
    // The actions ask for the stepped value without testing it and leave the limits to the model:
    // a target of 10 stepped down asks for 0, setTarget refuses, and the level stays as it was.
    stepper("budget", rowY[0],
            [this](int d) { m_model.setBudget(m_model.document().header.bubbles + d * BUDGET_STEP); });
    stepper("target", rowY[1],
            [this](int d) { m_model.setTarget(m_model.document().header.target + d * TARGET_STEP); });
    // One button for each digit of the item code, 40 apart and 38 wide, which leaves a gap of 2. A
    // press asks for the next id, and the remainder takes the last one back to 0. The titles are
    // empty because refreshPanel writes the item names.
    for (int slot = 0; slot < 3; ++slot)
        addButton("item" + std::to_string(slot), "", eng::Rect(right - 120 + 40 * slot, rowY[2] - 9, 38, 18),
                  "btn_blue.png", [this, slot] {
                      const int id = EditorModel::itemInSlot(m_model.document().header.itemCode, slot);
                      m_model.setItem(slot, (id + 1) % CGameScene::ITEM_COUNT);
                  });
    // Both bounds are passed even though one moves, so that setColours can judge the pair and
    // refuse a step that makes the range invalid.
    stepper("least", rowY[3], [this](int d) {
        const Header& now = m_model.document().header;
        m_model.setColours(now.minColours + d, now.maxColours);
    });
    stepper("most", rowY[4], [this](int d) {
        const Header& now = m_model.document().header;
        m_model.setColours(now.minColours, now.maxColours + d);
    });
    addButton("undo", "Undo", eng::Rect(left, 166, 68, 24), "btn_blue.png", [this] { m_model.undo(); });
    addButton("redo", "Redo", eng::Rect(left + 74, 166, 68, 24), "btn_blue.png", [this] { m_model.redo(); });
    addButton("save", "Save", eng::Rect(left + 148, 166, 68, 24), "btn_green.png", [this] { save(); });
    addButton("play", "Play", eng::Rect(left, 136, 105, 24), "btn_green.png", [this] { play(); });
    addButton("verdict", "Verdict", eng::Rect(left + 111, 136, 105, 24), "btn_blue.png", [this] { startVerdict(); });

    m_status = eng::Label::create("", FONT, 9, eng::Size(L::PANEL_WIDTH - 24, 36), eng::TextHAlign::Left);
    if (m_status) {
        m_status->setAnchorPoint(eng::Point(0, 1));
        m_status->setPosition(eng::Point(left, 128));
        addChild(m_status, 2);
    }
    eng::ColorLayer* track = eng::ColorLayer::create(eng::Color4B(138, 75, 31, 60), L::PANEL_WIDTH - 24, 8);
    if (track) {
        track->setPosition(eng::Point(left, 80));
        addChild(track, 1);
    }
    // Starts with no width; refreshVerdict widens it over the track, which begins at the same
    // point.
    m_progressFill = eng::ColorLayer::create(eng::Color4B(54, 160, 70, 255), 0, 8);
    if (m_progressFill) {
        m_progressFill->setPosition(eng::Point(left, 80));
        addChild(m_progressFill, 2);
    }
    m_progressLabel = addLabel("Verdict: not run (V)", 9, eng::Point(left, 94), eng::Point(0, 0.5f));
    m_verdictText = eng::Label::create("", FONT, 9, eng::Size(L::PANEL_WIDTH - 24, 72), eng::TextHAlign::Left);
    if (m_verdictText) {
        m_verdictText->setColor(INK);
        m_verdictText->setAnchorPoint(eng::Point(0, 1));
        m_verdictText->setPosition(eng::Point(left, 76));
        addChild(m_verdictText, 2);
    }
    // The labels are new and blank at this point, also after a return from play, so a finished
    // verdict has to be written out again.
    m_verdictShown = false;
}

void EditorScreen::refreshPanel() {
    const Header& h = m_model.document().header;
    // The third entry stays empty because the items are shown on their own buttons.
    const std::string values[5] = {std::to_string(h.bubbles), std::to_string(h.target), "",
                                   std::to_string(h.minColours), std::to_string(h.maxColours)};
    for (int i = 0; i < 5; ++i)
        if (m_values[i]) m_values[i]->setString(values[i]);
    for (int slot = 0; slot < 3; ++slot) {
        const int id = EditorModel::itemInSlot(h.itemCode, slot);
        for (const Control& c : m_controls)
            if (c.name == "item" + std::to_string(slot) && c.look) {
                // The name is a child of the button's picture, so it is placed in the picture's
                // own coordinates. It is made before the old one is removed, so a failed creation
                // leaves the previous name standing.
                eng::Label* label = eng::Label::create(ITEM_NAMES[id], FONT, 9);
                if (!label) continue;
                label->enableOutline(eng::Color3B(40, 60, 110), 1);
                label->setAnchorPoint(eng::Point(0.5f, 0.5f));
                label->setPosition(eng::Point(c.rect.size.width / 2, c.rect.size.height / 2 + 1));
                c.look->removeAllChildrenWithCleanup(true);
                c.look->addChild(label);
            }
    }
    // Problems take over the status line. Without them the all-clear text replaces only a problem
    // or an empty line, so that a message such as "Saved" outlives the refresh that follows the
    // action.
    const std::vector<levels::Problem>& problems = m_model.problems();
    if (!problems.empty()) {
        std::string text = problems.front().message;
        // With three problems the first is shown in full, followed by "(and 2 more)".
        if (problems.size() > 1) text += eng::format(" (and %d more)", static_cast<int>(problems.size()) - 1);
        setStatus(text, true);
    } else if (m_statusProblem || m_statusText.empty()) {
        setStatus("The level keeps every rule of the compiler.", false);
    }
}

// Text and flag are stored even when there is no label, since statusText and the choice in
// refreshPanel rest on them.
void EditorScreen::setStatus(const std::string& text, bool problem) {
    m_statusText = text;
    m_statusProblem = problem;
    if (!m_status) return;
    m_status->setString(text);
    m_status->setColor(problem ? PROBLEM_INK : INK);
}

std::string EditorScreen::statusText() const { return m_statusText; }

void EditorScreen::refreshVerdict() {
    if (!m_verdict || !m_progressFill) return;
    // With 30 of 120 runs finished the share is 0.25, and the bar covers a quarter of the track.
    const float share = static_cast<float>(m_verdict->finished()) / static_cast<float>(m_verdict->total());
    m_progressFill->setContentSize(eng::Size((L::PANEL_WIDTH - 24) * share, 8));
    if (!m_verdict->done()) {
        if (m_progressLabel)
            m_progressLabel->setString(eng::format("Verdict: %d of %d runs", static_cast<int>(m_verdict->finished()),
                                                   static_cast<int>(m_verdict->total())));
        return;
    }
    // This is reached on each update once the runs are done; the flag lets the result be fetched
    // and formatted a single time.
    if (m_verdictShown) return;
    m_verdictShown = true;
    const VerdictResult v = m_verdict->result();
    const balance::LevelRow& r = v.row;
    if (m_progressLabel)
        m_progressLabel->setString(eng::format("Verdict: %d runs of the bot", r.runs) +
                                   (v.unplayed ? eng::format(", %d without a result", v.unplayed) : ""));
    if (!m_verdictText) return;
    // The shares are taken of r.runs. The figure in brackets is the median score over the target,
    // so 150 against 100 prints 1.50, and a target of 0 prints 0.00 instead of dividing by it.
    m_verdictText->setString(eng::format(
        "Win %.0f%%   stars 0: %.0f%%  1: %.0f%%  2: %.0f%%  3: %.0f%%\n"
        "Shots: median %d, most %d of %d\n"
        "Tight %.0f%%, ran out %d\n"
        "Score: median %d against %d (%.2f)\n"
        "Suggested budget %d, target %d",
        balance::rate(r.wins, r.runs), balance::rate(r.starCount[0], r.runs), balance::rate(r.starCount[1], r.runs),
        balance::rate(r.starCount[2], r.runs), balance::rate(r.starCount[3], r.runs), r.medianShots, r.mostShots,
        r.budget, balance::rate(r.tight, r.runs), r.outOfBubbles, r.medianScore, r.target,
        r.target > 0 ? double(r.medianScore) / r.target : 0.0, v.suggestedBudget, v.suggestedTarget));
}

// Also runs after actions that leave the level alone, such as choosing a brush; the field is then
// rebuilt from the same data.
void EditorScreen::edited() {
    m_fieldStale = true;
    refreshPanel();
}

// --- drawing -------------------------------------------------------------------------------

void EditorScreen::drawRing(eng::Renderer& renderer, const eng::AffineTransform& transform, const eng::Point& c,
                            float half, float width, const eng::Color4B& colour) const {
    // Four bars make a square outline that grows inward from half. When width equals half,
    // opposite bars meet in the middle and the square is filled: the lattice dots, with 1.5 for
    // both, come out as solid squares of 3 by 3.
    const eng::Rect sides[4] = {{c.x - half, c.y - half, 2 * half, width},
                                {c.x - half, c.y + half - width, 2 * half, width},
                                {c.x - half, c.y - half, width, 2 * half},
                                {c.x + half - width, c.y - half, width, 2 * half}};
    for (const eng::Rect& r : sides) {
        // The order is both corners at the lower y, then both at the upper y, left before right.
        // Each corner is transformed on its own, so the bar follows whatever transform the screen
        // is drawn with.
        const eng::Point corners[4] = {transform.apply({r.minX(), r.minY()}), transform.apply({r.maxX(), r.minY()}),
                                       transform.apply({r.minX(), r.maxY()}), transform.apply({r.maxX(), r.maxY()})};
        renderer.drawSolidRect(corners, colour);
    }
}

void EditorScreen::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) {
    // The actors are drawn first, so that the dots and rings below lie over the bubbles.
    CScene::sharedScene()->drawActors(renderer, transform, opacity);
    // The lattice: a faint dot on every cell the editor paints.
    for (int r = 0; r < EditorModel::EDIT_ROWS; ++r)
        for (int c = 0; c < levels::rowCells(r); ++c)
            if (m_model.document().cellAt(r, c) == '.')
                drawRing(renderer, transform, cellCentre(r, c), 1.5f, 1.5f, eng::Color4B(255, 255, 255, 110));
    const float half = static_cast<float>(BG::RADIUS);
    // Asking for the marks on each draw is cheap enough because the model computes its problems
    // again only after a change.
    for (const levels::Cell& cell : markedCells())
        drawRing(renderer, transform, cellCentre(cell.row, cell.column), half, 2.5f, eng::Color4B(235, 30, 60, 235));
    // The eraser is ringed as well, since swatchCentre has a place for '.'.
    drawRing(renderer, transform, swatchCentre(m_model.brush()), half + 1, 2, eng::Color4B(54, 160, 70, 255));
}

// --- touches and keys ----------------------------------------------------------------------

EditorScreen::Control* EditorScreen::controlAt(const eng::Point& p) {
    for (Control& c : m_controls)
        if (c.rect.containsPoint(p)) return &c;
    return nullptr;
}

void EditorScreen::onTouchesBegan(const std::set<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        const eng::Point p = touch->getLocation();
        int row = 0, column = 0;
        // The first finger to land on a cell owns the stroke until it lifts. Meanwhile another
        // finger can only press a control, and only while no other control is held.
        if (m_paintFinger < 0 && cellAt(p, row, column)) {
            m_paintFinger = touch->getID();
            // Whether the stroke erases is settled here and kept for all its cells, so a change of
            // brush by key during the stroke does not alter it.
            m_erasing = touch->getID() == DesktopHost::SECONDARY_FINGER || m_model.brush() == '.';
            m_model.beginStroke();
            if (m_model.paint(row, column, m_erasing)) edited();
        } else if (!m_pressed && (m_pressed = controlAt(p)) && m_pressed->look) {
            // Cuts the four characters of ".png", so btn_blue.png becomes btn_blue_pressed.png. A
            // button's image name must therefore end in an extension of that length.
            m_pressed->look->setImage(m_pressed->image.substr(0, m_pressed->image.size() - 4) + "_pressed.png");
        }
    }
}

void EditorScreen::onTouchesMoved(const std::set<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        int row = 0, column = 0;
        // Only the finger that owns the stroke paints. paint returns false on a cell that already
        // holds the brush, so moving about inside one cell causes no refresh.
        if (touch->getID() == m_paintFinger && cellAt(touch->getLocation(), row, column) &&
            m_model.paint(row, column, m_erasing))
            edited();
    }
}

void EditorScreen::onTouchesEnded(const std::set<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        // The stroke ends wherever the finger lifts, on the field or off it, and endStroke turns
        // it into one undo step.
        if (touch->getID() == m_paintFinger) {
            m_paintFinger = -1;
            m_model.endStroke();
            continue;
        }
        if (!m_pressed) continue;
        Control* pressed = m_pressed;
        m_pressed = nullptr;
        if (pressed->look) pressed->look->setImage(pressed->image);
        // The control acts only when the finger lifts over it; sliding off first gives the press
        // up, with the normal picture already back.
        if (controlAt(touch->getLocation()) != pressed) continue;
        const std::function<void()> act = pressed->act;  // the action may rebuild the controls
        act();
        edited();
    }
}

// Handled as an end so that the paint finger becomes free again and an open stroke still gets its
// undo step.
void EditorScreen::onTouchesCancelled(const std::set<eng::Touch*>& touches) { onTouchesEnded(touches); }

// Returns whether the key was taken. Redo is tested before undo because ctrl+shift+z would match
// both. Other keys with ctrl stop at their own branch, so ctrl+p does not start a play.
bool EditorScreen::keyPressed(char key, bool ctrl, bool shift) {
    const std::vector<char>& kinds = cellKinds();
    if (ctrl && (key == 'y' || (key == 'z' && shift))) {
        m_model.redo();
    } else if (ctrl && key == 'z') {
        m_model.undo();
    } else if (ctrl && key == 's') {
        save();
    } else if (ctrl) {
        return false;
    } else if (key == 'p') {
        play();
    } else if (key == 'v') {
        startVerdict();
    } else if (key >= '0' && key <= '5') {
        m_model.setBrush(key);
    } else if (key == 'e' || key == '\b') {
        m_model.setBrush('.');
    } else if (key == 'q' || key == 'w') {
        const auto at = std::find(kinds.begin(), kinds.end(), m_model.brush());
        const int n = static_cast<int>(kinds.size()) + 1;  // the eraser last
        const int index = static_cast<int>(at - kinds.begin());
        // Walks the kinds as a ring with the eraser in the last place. With 7 kinds n is 8: w on
        // the eraser gives (7 + 1) % 8 = 0, and q on the first kind gives (0 + 7) % 8 = 7. Adding
        // n - 1 instead of subtracting 1 keeps the remainder from going negative.
        const int next = (index + (key == 'w' ? 1 : n - 1)) % n;
        m_model.setBrush(next < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(next)] : '.');
    } else {
        return false;
    }
    edited();
    return true;
}

// --- play, verdict, save -------------------------------------------------------------------

bool EditorScreen::play() {
    // A second start while playing would store the overlay's root in m_realRoot and lose the way
    // back to the real one.
    if (m_playing) return false;
    if (!m_model.problems().empty()) {
        setStatus("Play needs a level the compiler takes: " + m_model.problems().front().message, true);
        return false;
    }
    m_realRoot = eng::FileUtils::shared().resourceRoot();
    m_playOverlay = std::make_unique<LevelOverlay>(m_realRoot);
    std::string error;
    const levels::Level level = m_model.document().level();
    // Nothing global has been switched up to here, so a failed write needs only a message.
    if (!m_playOverlay->write(m_levelId, level, error)) {
        setStatus("Cannot play: " + error, true);
        return false;
    }
    // Root and cached entries change together, since an entry found under the old root would
    // bypass the overlay's files.
    eng::FileUtils::shared().setResourceRoot(m_playOverlay->root());
    eng::FileUtils::shared().purgeCachedEntries();
    // The level screen has no panel, so the design width narrows to the field until hostFrame
    // widens it again.
    eng::Director::shared().setDesignResolutionSize(L::FIELD_WIDTH, L::HEIGHT);
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(m_levelId - 1, level.bubbleCount, level.targetScore);
    m_playing = true;
    eng::log("EditorScreen: playing the edited level as level %d", m_levelId);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    return true;
}

void EditorScreen::hostFrame() {
    if (!m_playing) return;
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    CGameScene* level = CGameScene::sharedScene();
    // A pending screen counts before the current one. Right after play the editor can still be
    // current while the level is pending, and that must not be taken for leaving the level.
    const bool leaving = manager->pendingScreen ? manager->pendingScreen != level : manager->currentScreen != level;
    if (!leaving) return;
    m_playing = false;
    // Everything play switched is put back before the editor returns, as initScene loads its art
    // again and lays out the full width. nextScene then puts the editor in place of the screen the
    // level was heading for.
    eng::FileUtils::shared().setResourceRoot(m_realRoot);
    eng::FileUtils::shared().purgeCachedEntries();
    eng::Director::shared().setDesignResolutionSize(L::WIDTH, L::HEIGHT);
    eng::log("EditorScreen: back from the level");
    manager->nextScene(this);
}

// Refused while an earlier verdict is still running. The check for problems comes before the old
// verdict is dropped, so a level with faults leaves the last result in place.
bool EditorScreen::startVerdict() {
    if (m_verdict && !m_verdict->done()) return false;
    if (!m_model.problems().empty()) {
        setStatus("The verdict needs a level the compiler takes: " + m_model.problems().front().message, true);
        return false;
    }
    // The old verdict was given the old overlay's root, so it is destroyed before that overlay is
    // replaced.
    m_verdict.reset();
    m_verdictOverlay = std::make_unique<LevelOverlay>(eng::FileUtils::shared().resourceRoot());
    std::string error;
    // The overlay is written from the level as it stands now, so the result belongs to this moment
    // and not to edits made while the runs go on.
    if (!m_verdictOverlay->write(m_levelId, m_model.document().level(), error)) {
        setStatus("No verdict: " + error, true);
        return false;
    }
    m_verdict = std::make_unique<Verdict>(balance::Game{m_setup.gameBinary, m_verdictOverlay->root()}, m_levelId,
                                          m_setup.seeds, m_setup.jobs);
    m_verdictShown = false;
    if (m_verdictText) m_verdictText->setString("");
    refreshVerdict();
    return true;
}

bool EditorScreen::save() {
    const std::string path = m_setup.levelFile.empty() ? "new_level.txt" : m_setup.levelFile;
    // The lambda keeps the text in one string, so that begin and end belong to the same object;
    // two calls of write() would give iterators of two different strings.
    if (!levels::writeFile(path, [&] {
            const std::string text = m_model.document().write();
            return levels::Bytes(text.begin(), text.end());
        }())) {
        setStatus("Cannot write " + path, true);
        return false;
    }
    // The path is taken over only after a successful write, so a new level goes on being saved to
    // new_level.txt. The level id stays the one derived when the screen was made.
    m_setup.levelFile = path;
    m_model.markSaved();
    // A level that breaks rules is saved all the same, so unfinished work can be kept; the status
    // then names the first problem.
    const std::vector<levels::Problem>& problems = m_model.problems();
    setStatus(problems.empty() ? "Saved " + baseName(path)
                               : "Saved " + baseName(path) + "; levelc refuses it: " + problems.front().message,
              !problems.empty());
    return true;
}

}  // namespace editor
