#pragma once
// The level-play screen: the loading cover, the level's art, animations,
// shapes and tuning values, the play field (bubbles, world, edges) placed
// from the level container, and play itself: the intro scroll, the ready
// and go signs, the shooter queue, aiming and firing, the field pass's
// scores, the thunder, the final fire, the out-of-bubbles offer and the end.
//
// Everything the screen shows of the field is an actor of the level
// container; the screen draws the container's list in Z order. The field's
// members keep their names here as references into the play field.
// Sources: CGameScene.cpp (stage life and load), CGameSceneLoop.cpp (the
// states and the frame), CGameSceneShooter.cpp, CGameSceneAim.cpp and
// CGameSceneScore.cpp.
#include <box2d/box2d.h>

#include <set>
#include <string>
#include <vector>

#include "actors/CPlayField.h"
#include "data/ItemCode.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "level/LevelState.h"
#include "record/CRecordManager.h"
#include "ui/ButtonLock.h"
#include "ui/CSceneNode.h"

class CActor;
class CBodyContactListener;
namespace eng {
class Action;
class Sprite;
class Texture;
class Touch;
}  // namespace eng

class CGameScene : public CSceneNode, public CPlayFieldListener, public LevelState {
public:
    static constexpr int PARAM_COUNT = CPlayField::PARAM_COUNT;
    static constexpr int ITEM_COUNT = ItemCode::ITEM_KINDS;
    static constexpr int BAG_SLOTS = ItemCode::SLOTS;
    // m_curLevel of a monthly stage is this plus the stage index.
    static constexpr int MONTHLY_BASE = CRecordManager::MONTHLY_LEVEL_BASE;
    // Item ids that act when play begins.
    static constexpr int ITEM_ADD_BUBBLES = 0;
    static constexpr int ITEM_BOMB_BUBBLE = 1;
    static constexpr int ITEM_PULSE_BUBBLE = 2;
    static constexpr int ITEM_RAINBOW_BUBBLE = 3;
    static constexpr int ITEM_DOUBLE_SCORE = 4;
    static constexpr int ITEM_IMMORTAL_NINJA = 5;
    static constexpr int ITEM_LONG_AIM = 6;
    // Screen states and status bits of play.
    static constexpr int GAME_STATE_NONE = 0;
    static constexpr int GAME_STATE_LOAD = 1;
    static constexpr int GAME_STATE_NORMAL = 2;
    static constexpr int GAME_STATE_PREVIEW = 3;
    static constexpr int GAME_STATE_READY = 4;
    static constexpr int GAME_STATE_PAUSE = 5;
    static constexpr int GAME_STATE_ITEM = 6;
    static constexpr int GAME_STATE_WIN = 7;
    static constexpr int GAME_STATE_WIN_RESULT = 8;
    static constexpr int GAME_STATE_TIMES_UP = 9;
    static constexpr int GAME_STATE_FAIL_RESULT = 10;
    static constexpr int GAME_STATE_RESULT = 11;
    static constexpr int GAME_STATE_SHOP = 12;
    static constexpr int GAME_STATE_ALERT = 13;
    static constexpr int GAME_STATUS_CLEARED = 1;
    static constexpr int GAME_STATUS_THUNDER = 2;
    static constexpr int GAME_STATUS_COLLAPSE = 4;
    // The level container file the level is read from.
    std::string m_levelFile = "game_c.bin";
    static constexpr int ADDED_BUBBLES = 5;
    // Normal levels per page of the world map (the second page has its own launcher).
    static constexpr int LEVELS_PER_MAP_PAGE = 36;

    static CGameScene* sharedScene();
    // At shutdown the level container goes right after this, before the
    // screen leaves the stage, so a screen still on stage frees its level here.
    static void purgeScene();

    // --- what the world map hands over before switching here -------------------
    // The level (0-based index, or MONTHLY_BASE + stage index), its bubble
    // budget and three-star score. Clears the items (none chosen, empty bag);
    // setItems, called after it, hands over the chosen ones.
    void setLevel(int curLevel, int bubbleCount, int targetScore);
    // Item uses by item id (-1 = not chosen) and the bag's three slots.
    void setItems(const int* itemCount, const int* bagSlot);
    // The items `ids` chosen with their full uses; the first three fill the
    // bag's slots (ids outside 0..6 are logged and skipped).
    void chooseItems(const std::vector<int>& ids);
    // The desktop's quick start: level `levelId` (1..72, or 1001..1020 for a
    // monthly stage) with the budget and target of its map marker (or
    // DEBUG_BUBBLES bubbles when the map has none) and no items, asked of
    // the scene manager as the level start dialog will.
    static constexpr int DEBUG_BUBBLES = 30;
    static void startDebugLevel(int levelId);
    // The bubble budget and target score the world map ("c.bin") holds for
    // `levelId` (1..72, 1001..1020); false (the values untouched) when no
    // marker carries them within the map compiler's limits.
    static bool markerLevelData(int levelId, int& bubbleCount, int& targetScore);
    // The same from the bytes of a map container.
    static bool markerLevelDataIn(const std::vector<unsigned char>& mapFile, int levelId, int& bubbleCount,
                                  int& targetScore);
    bool isMonthly() const { return m_curLevel >= MONTHLY_BASE; }
    // The level after this one in its family, -1 after the last.
    int nextLevel() const;
    // The best score the record holds for a level, 0 outside the record.
    static int inRecordBest(const CRecordManager& record, int curLevel);
    // Whether the resource set holds the level `curLevel` (0-based index, or
    // MONTHLY_BASE + stage index), and how many normal levels or monthly
    // stages it holds (the leading blocks of their level containers; normal
    // levels are read from `normalFile`).
    static bool levelExists(int curLevel, const std::string& normalFile = "game_c.bin");
    static int availableLevels(bool monthly, const std::string& normalFile = "game_c.bin");
    // What keeps an existing level from being played (data/LevelBlock.h:
    // records beyond the limits, a bubble off the field or with a code that
    // means nothing); empty for a level that can be played.
    static std::string levelProblem(int curLevel, const std::string& normalFile = "game_c.bin");
    // The world picture number: the stage (level index / 8, 0..8), 6 for a
    // monthly stage.
    int worldPicture() const;

    // --- the gem shop of the out-of-bubbles offer (CGameSceneShop.cpp) ----------------
    // Opens "add_gems" over the level, filled as the world map fills its own.
    void openGemsShop();
    // A button of the open shop: its close, the free gems or a gem pack.
    void handleGemsShopButton(eng::Node* shop, eng::Node* parent, int tag);
    // The store's answer to a pack bought here: the world map credits it.
    void purchaseDone(const std::string& productId, bool success);

    // --- stage life -----------------------------------------------------------------
    // Builds the loading cover and the world, then waits for the first update
    // (state 1) to load the level.
    void initScene() override;
    // The state machine of play, once per frame (see CGameSceneLoop.cpp).
    // A level the resource set does not hold is logged and the map asked for.
    bool updateScene(float dt) override;
    // A level that does not exist or cannot be played (levelProblem) is
    // logged and the map asked for; true when it was.
    bool refuseUnplayableLevel();
    // Loads the level's resources, actors and bubbles; the cover goes one
    // second later.
    virtual void loadScene();
    // When play begins: the level's tutorial row, and the chosen items that
    // act at the start (five more bubbles, the bomb bubble's animation).
    void ReadyInit();
    void releaseScene() override;
    // Draws the level container's actors in Z order.
    // Nothing of the level in states 0 and 1; otherwise the container's
    // actors in Z order, the aim line, and the next bubble once more on top.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;
    // The back key pauses a level in play and resumes it from the pause
    // menu, through the same buttons a tap would press.
    void keyBackClicked() override;
    // The keys aim (and in the finale speed it up) while the level plays;
    // its dialogs have the keyboard focus.
    bool aimsWithKeys() const override;

    // --- the finale at the player's pace (CGameSceneFinale.cpp) ---------------------------
    // From the thunder to the end of the result's count-up.
    bool inFinale() const;
    // A tap or Enter in the finale: it fast-forwards. False outside it.
    bool speedUpFinale();
    bool finaleFast() const;
    // Normal speed again (the result waits, or the level goes).
    void endFastFinale();
    bool takeEnterKey() override;
    // The out-of-bubbles offer's whole countdown ring, under the sweep that
    // shows the second passing.
    static constexpr int OFFER_RING_TAG = 30;
    // "Quit level" in the pause menu: a message box asks, naming the life.
    static constexpr const char* QUIT_ALERT = "QuitAlert";
    void askToQuit();

    // --- the game loop ---------------------------------------------------------------
    // The per-frame work of play: the field's frame, the thunder and the
    // collapse, the end of a shot, the play block (state 2: cleared field,
    // final fire, the out-of-bubbles offer, the refill), the score display.
    void gameUpdate(float dt);
    void previewActorPositionOffset();
    // True once the intro scroll has finished.
    bool previewActorPositionUpdate();
    // Shows the ready (0) or go (1) sign; -1 only records the step.
    void playReady(int step);
    // Sets a GAME_STATUS_* bit (the field learns of the clear and the collapse).
    void setGameStatus(int bit);
    // What the out-of-bubbles countdown shows after `dt` more seconds, or -1
    // once it has run below -1 (the offer is over).
    static int countdownAfter(float& timeLeft, float dt);

    // --- the shooter queue ----------------------------------------------------------
    // Adds a bubble to the queue (or, with nothing left to create, moves the
    // last one up); returns the bubble created or moved, or null.
    CActor* createBubble(bool check);
    void swapBubble();
    void checkBubbleType(CActor* bubble);
    void checkBubbleChange();
    // The run check on `type` against the offered colours (count per colour):
    // the colour handed out, updating the previous colour and the run length.
    // `draw` gives the random values.
    static int runCheckedColour(int type, const int offered[6], int& preType, int& runLength, uint32_t (*draw)());
    CActor* loadedBubble() const;

    // --- aiming and firing --------------------------------------------------------------
    void onTouchesBegan(const std::set<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::set<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::set<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::set<eng::Touch*>& touches) override;
    void moveFireArrow(const eng::Point& point);
    void fireBubble(CActor* bubble);
    void drawFireArrow(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity);
    bool longAim() const { return m_itemCount[ITEM_LONG_AIM] != -1; }
    // The dots of the aim line as the last drawn frame showed them.
    std::vector<eng::Point> m_aimDots;

    // --- score ------------------------------------------------------------------------------
    // Stars earned for `score` of `target` (never fewer than `stars`).
    static int starsFor(int score, int target, int stars);
    void updateScoreDisplay();

    // --- world and field (the play field's, under the screen's names) --------------
    void initBox2dWorld(float width, float height) { m_field.initWorld(width, height); }
    void updateLimitEdge() { m_field.updateLimitEdge(); }
    void createEdgeActors() { m_field.createEdgeActors(); }
    void releaseWorld() { m_field.releaseWorld(); }
    void checkCollide(CActor* bubble) { m_field.checkCollide(bubble); }
    void removeAllBubbleStatus(int bits) { m_field.removeAllBubbleStatus(bits); }
    void setAllBubbleState(int state) { m_field.setAllBubbleState(state); }
    CPlayField& field() { return m_field; }
    // Loads the level block and places its bubbles under the ceiling line.
    void initBubbles();
    // The colour rotation of the level applied to a record's bubble code.
    static int rotatedBubbleCode(int code, int rotation);
    // How far the field moves down so that its lowest bubble fits above the
    // launcher: whole rows, and only for a field whose top also rises above
    // the ceiling line (30 below the top of the screen).
    static float fieldShift(float highest, float lowest, float screenHeight);
    // The ceiling line one radius above the top row once the field has moved
    // down by `shift` (truncated to a whole unit).
    static float ceilingLine(float highest, float shift);

    // The tuning value `index`, 0 when none is loaded.
    float param(int index) const { return m_field.param(index); }
    void setParams(const float* values, int count) { m_field.setParams(values, count); }

    // --- the field pass's consequences on the screen ---------------------------------
    void bubbleRemoved(CActor* bubble, bool topRow) override;
    void passFinished(const FieldPassCounts& counts) override;
    void shotMissed() override;

    // --- level result (CGameSceneResult.cpp) ------------------------------------------
    // Coins awarded for a win with 1, 2 or 3 stars.
    static constexpr int LEVEL_STAR_COINS[3] = {50, 80, 150};
    // What a result changed in the record.
    struct ResultWrite {
        bool firstPass = false;  // the highest unlocked level was passed
        int oldStars = 0;        // the level's stars before
        int coinsAwarded = 0;    // the star coins plus the coins collected
    };
    // The one place a level result enters the record (not saved here):
    // the best score; on a win the stars (and their totals), the coins and
    // the life spent on the level. `curLevel` is a 0-based index, or
    // MONTHLY_BASE + stage index.
    static ResultWrite writeResult(CRecordManager& record, int curLevel, bool win, int score, int stars, int coins);
    // Fills the result dialog, writes the result and saves the record (once).
    void initResult(eng::Node* dialog);
    // The win dialog's count-up and the fail dialog's score, once per frame in
    // state 11.
    void resultUpdate();
    // The count-up step of the score while `shownStars` stars show; never 0.
    static int scoreCountStep(int levelScore, int shownStars);
    // Applies a first pass the map has not seen yet (the program ends while
    // the level screen is current).
    static void applyPassAtShutdown();

    // --- buttons, pause menu, out-of-bubbles offer (CGameSceneButtons.cpp) ----------------
    void handleButton(eng::Ref* sender, int event) override;
    void pauseGame();
    // The level's stage music (one of three, by level), looping.
    void playStageMusic() const;
    // The button discipline over this level's lock.
    ButtonLock buttonLock();

    // --- items in play (CGameSceneItems.cpp) --------------------------------------------
    static constexpr const int* ITEM_USES = ItemCode::START_USES;
    static const char* itemName(int id);
    void initItemBag();
    void openItemBag();
    // An item button of bag slot `slot` (or another button, -1) pressed while
    // the bag is open; closes the bag.
    void useItem(int slot);
    void closeItemBag();
    // The bubble type the item `id` turns the loaded bubble into, -1 for none.
    static int itemTargetType(int id);

    // --- ninjas (CGameSceneNinja.cpp) -------------------------------------------------
    static constexpr int NINJA_PLACES = 4;
    void updateNinjaAppear(int combo);
    void ninjaArrive(int place, bool special);
    void ninjaUpgrade(int place);
    void ninjaLeave(int place);
    void showNinjaTip(int helpId, CActor* ninja) override;

    // --- tutorial tips (CGameSceneHelp.cpp) -----------------------------------------------
    void initHelpStep(int pointer);
    void setHelpStep(int id, CActor* at = nullptr);
    void helpStepNext(bool advance);
    // Starts the level's tutorial row (none for monthly stages).
    void startTutorial();
    // Takes the tip's frame, label and pointer off the screen.
    void clearHelpTip();
    // Fades out and in again, half a second each, for ever: the tips'
    // pointers and the ninjas' badges.
    static eng::Action* blinkForever();
    // Hides the tip shown (or shows it again) while a dialog covers the field.
    void showHelpTip(bool visible);
    // Moves the tip where it covers neither the cluster nor the aim line
    // (TipPlacement); called every frame while a tip is up.
    void placeHelpTip();
    // A tip set while the player aims waits for the finger to lift.
    void releaseWithheldTip();
    bool helpTipWithheld() const;
    // The tutorial row of a level (0-based index or monthly id), -1 for none.
    static int tutorialRow(int curLevel);
    // The tip id at `step` of tutorial row `row`, -1 past its end.
    static int tutorialStep(int row, int step);

    ~CGameScene() override;

private:
    CPlayField m_field;  // first: the names below refer into it

public:
    // The field's members under the names the screen has always used.
    eng::Array*& m_bubbleList = m_field.m_bubbleList;
    eng::Array* m_shooterQueue = nullptr;
    CActor* m_ninjaSlots[4] = {};
    b2World*& m_world = m_field.m_world;
    CBodyContactListener*& m_contactListener = m_field.m_contactListener;
    b2Body*& m_edgeBody = m_field.m_edgeBody;
    int m_curLevel = 0;
    CActor*& m_leftWallActor = m_field.m_leftWallActor;
    CActor*& m_rightWallActor = m_field.m_rightWallActor;
    CActor*& m_ceilingActor = m_field.m_ceilingActor;
    CActor*& m_floorActor = m_field.m_floorActor;
    int& m_rowShift = m_field.m_rowShift;
    int m_bubbleCount = 0;
    int m_targetScore = 0;
    eng::Point m_aimDir;
    eng::Rect& m_playRect = m_field.m_playRect;
    int m_levelScore = 0;
    int m_stars = 0;
    int m_coins = 0;
    int& m_combo = m_field.m_combo;
    bool& m_bubbleAttached = m_field.m_bubbleAttached;
    bool& m_shotFinished = m_field.m_shotFinished;
    float*& m_params = m_field.m_params;
    int m_itemCount[ITEM_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int m_bagSlot[BAG_SLOTS] = {-1, -1, -1};
    int m_tutorialIndex = -1;
    int& m_helpId = m_field.m_helpId;

private:
    bool m_levelLive = false;  // initScene built content that releaseLevel has not freed
    // The ninjas' badge pictures, loaded with the level and held until it is
    // released, so that no picture loads in the middle of play.
    eng::Texture* m_badgeTextures[2] = {};
    CGameScene();
    void buildLoadingCover();
    void loadFrameAnimations();
    void loadFixedActors();
    void loadBaskets();
    void loadFrames();
    void loadTopStars();
    void loadTopBar();
    void placeRecord(int index, float& highest, float& lowest);
    // What releaseScene frees of the level, once per entry.
    void releaseLevel();
    void loadBombAnimation();
    void showBubbleCount();
    void startThunder();
    void finalFire();
    void endLevel();
    void showOutOfBubbles();
    void showResult(bool win);
    void buyBubbles();
    void giveUp();
    void moveUpToFiringPoint(CActor* bubble);
    void showCountEffect(int value);
    void flyCoin(CActor* bubble);
    void showBreakEffect(CActor* bubble);
    int m_scoreAtFrameStart = 0;
    int m_lostBubbles = 0, m_wonBubbles = 0;  // by the field pass of this frame
};

// Levels below this index offer the colours of the lowest row; the longest
// run of one colour let through; the chance (of 101) a repeat stays; how far
// below the firing point a touch still aims.
constexpr int MATCH_BOTTOM_TYPE_LEVEL = 3;
constexpr int MAX_MATCH_NUM = 3;
constexpr int MATCH_PERCENT = 20;
constexpr int FIRE_OFF_Y = 30;
// The badges over a normal and a special ninja.
constexpr const char* NINJA_BADGE_IMAGES[2] = {"ninja_double.png", "ninja_tripple.png"};
