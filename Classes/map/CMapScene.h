#pragma once
// The world-map screen: one of three maps (levels 1..48, 49..72 with sand,
// or the monthly stages) as a layer larger than the screen that scrolls under
// a dragging finger and zooms with a pinch between 0.5 and 1. Its content is
// the level container's actors from "c.bin" (markers, path dots, stage
// covers, decorations), which run their own map behaviour every frame; the
// top bar, bottom bar, settings panel and dialogs lie above it as siblings.
//
// States: 0 initialising, 1 loading (the next update loads), 3 level start
// dialog, 4 browsing, 5/6/7 shops and lives, 10 item help, 11 stage award,
// 13/14 alerts, 16/17 the map-change curtain fading in and out.
#include <map>
#include <set>
#include <string>

#include "data/LevelLimits.h"
#include "engine/base/Geometry.h"
#include "map/MapVisitState.h"
#include "platform/ShopRows.h"
#include "record/CRecordManager.h"
#include "ui/CSceneNode.h"
#include "ui/LevelHandOver.h"

namespace eng {
class LabelAtlas;
class Label;
class Sprite;
class Touch;
}  // namespace eng

class CActor;

class CMapScene : public CSceneNode, public MapVisitState {
public:
    static constexpr int STATE_INIT = 0;
    static constexpr int STATE_LOADING = 1;
    static constexpr int STATE_READY = 3;
    static constexpr int STATE_BROWSE = 4;
    static constexpr int STATE_GEMS_SHOP = 5;
    static constexpr int STATE_COINS_SHOP = 6;
    static constexpr int STATE_LIVES = 7;
    static constexpr int STATE_ITEM_HELP = 10;
    static constexpr int STATE_STAGE_AWARD = 11;
    static constexpr int STATE_GEMS_ALERT = 13;
    static constexpr int STATE_COINS_ALERT = 14;
    static constexpr int STATE_CHANGE_IN = 16;
    static constexpr int STATE_CHANGE_OUT = 17;

    // Map pages: a normal map is 640 x 960 at zoom 1, the monthly map 320 x 480.
    static constexpr int NORMAL_WIDTH = 640;
    static constexpr int NORMAL_HEIGHT = 960;
    static constexpr int MONTHLY_WIDTH = 320;
    static constexpr int MONTHLY_HEIGHT = 480;
    static constexpr int LEVELS_PER_STAGE = CRecordManager::LEVELS_PER_STAGE;
    // Z order of the map's dialogs above the map and its bars.
    static constexpr int DIALOG_Z = 20;
    // The gem and coin shops (the level screen opens the same gem shop):
    // rows 1..6 by tag, row 1 the free offer.
    static constexpr int SHOP_ROWS = ShopRows::ROWS;
    static constexpr int SHOP_FREE_ROW = ShopRows::FREE_ROW;
    static constexpr int MONTHLY_REWARD_COINS = 3000;
    // The kind of the map actor that carries the monthly set's version.
    static constexpr int KIND_MONTHLY_VERSION = 3;
    // A level marker and its parameters (data/LevelLimits.h).
    static constexpr int KIND_MARKER = LevelLimits::MARKER_KIND;
    static constexpr int MARKER_PARAMS = LevelLimits::MARKER_PARAMS;
    static constexpr int NORMAL_STAR_TOTAL = 216;
    // Kinds of the actors the map makes itself.
    static constexpr int KIND_LEVEL_STAR = 12;
    static constexpr int KIND_ARROW = 15;
    static constexpr int KIND_FLYER = 20;
    static constexpr int KIND_SAND = 105;

    static CMapScene* sharedScene();
    static void purgeScene();

    // Number of eight-level stages of map variant 0 or 1.
    static int stageCount(int variant);
    // The map variant a normal current level shows: 1 from level index 48.
    static int variantForLevel(int currentLevel);

    // --- stage life (CMapScene.cpp) -------------------------------------------------
    void initScene() override;
    void loadScene();
    void loadMapScene();
    void mapUpdate(float dt);
    bool updateScene(float dt) override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;
    void changeMap();
    void releaseScene() override;

    // --- touches: scrolling and pinch (CMapTouch.cpp; the map reacts in state 4) ---
    void onTouchesBegan(const std::set<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::set<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::set<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::set<eng::Touch*>& touches) override;

    // --- buttons of the map's documents and notices (CMapButtons.cpp) -------------
    void handleButton(eng::Ref* sender, int event) override;

    // --- bars, settings panel and decoration (CMapBars.cpp) -----------------------
    void initMapTopBottom();
    void updateLabelInfo();
    void initMapSet();
    void FlyBird();
    void FlyColud();
    // The decoration schedule and the counters' part of mapUpdate.
    void updateDecoration(bool secondPassed);
    void updateCountdown();

    // --- the level start dialog (CMapReady.cpp) ---------------------------------------
    // Fills "ready" from m_levelItems and the current level's record.
    void initReady();
    void initItemHelp();
    // Starts the level, or says why not (too few coins, no lives).
    void playGame();
    // The seventh level's hand: its delay is over, the level starts.
    void callBackAction(eng::Node* sender);

    // --- shops and lives (CMapShops.cpp) ----------------------------------------------
    void openGemsShop();
    void openCoinsShop();
    void openLivesDialog();
    void initGemsShop();
    void initCoinsShop();
    // The store's answer to a purchase started here or by the level screen.
    void purchaseDone(const std::string& productId, bool success);

    // --- monthly stages (CMonthly.cpp) --------------------------------------------------
    // A monthly version marker of version `version` was loaded.
    void checkMonthlyVersion(int version);
    // After the monthly map's actors exist: the reward for its last level.
    void checkMonthlyReward();

    // A stage award paid at a quit, for the next map to show (kept in the
    // settings store; the coins are in the record already).
    static void rememberStageAward(int stage);

    // --- markers and unlocking (CMapMarkers.cpp) ------------------------------------
    // The family's unlocked index of the map shown (unlockedMonthly on the
    // monthly map, else unlockedLevel).
    int familyUnlocked() const;
    // Whether the marker's record can be played, and whether its id belongs
    // to the map shown (only such markers read the record by their id).
    bool markerIdUsable(const CActor* marker) const;
    bool markerPlayable(const CActor* marker) const;

    // --- the keyboard (CMapFocus.cpp) -----------------------------------------------
    // A marker the player can open now.
    bool markerOpen(const CActor* actor) const;
    void addFocusTargets(std::vector<eng::FocusTarget>& targets) override;
    void focusMovedTo(const eng::FocusTarget& target) override;
    // Esc closes the settings panel.
    void keyBackClicked() override;
    // Markers whole in the window: the camera's left edge nearest to where
    // it would stand at `wanted` (camera units) at which the marker standing
    // at `focus` (map units; NO_POINT: none) is whole and the fewest markers
    // are cut by the window's sides. frameMarkers moves the camera there
    // from where it stands.
    float wholeMarkersLeft(const eng::Point& wanted, const eng::Point& focus) const;
    void frameMarkers(const eng::Point& focus);
    // Where the marker of level `level` (0-based index or monthly id) stands; NO_POINT when none.
    eng::Point markerPlace(int level) const;

    // --- a level asked for by a result dialog (CMapArrival.cpp) ----------------------
    // Once the map shows level `level` (0-based index or monthly id) open,
    // its start dialog opens as a tap on its marker opens it.
    void openOnArrival(int level);
    void openArrivalLevel(float dt);
    int m_arrivalLevel = -1;
    float m_arrivalWait = 0;

    int m_maxLevelId = 0;
    eng::Point m_touchPoint;
    eng::Point m_lastTouch;
    eng::LabelAtlas* m_gemsLabel = nullptr;
    eng::LabelAtlas* m_coinsLabel = nullptr;
    eng::LabelAtlas* m_livesLabel = nullptr;
    eng::LabelAtlas* m_lifeTimerLabel = nullptr;
    eng::Label* m_starsLabel = nullptr;
    int m_shownCountdown = 0;
    int m_shownLives = 0;
    int m_slotItem[3] = {};
    int m_slotChosen[3] = {};
    int m_slotCost[3] = {};
    bool m_settingsOpen = false;
    eng::Node* m_helpHand = nullptr;
    int m_mapProgress = 0;
    int m_stageIndex = 0;
    eng::Point m_cameraTarget;
    eng::Point m_touchStart;
    eng::Point m_touchEnd;
    // The level result's first pass, kept by the hand-over between the screens.
    bool& m_levelPassed = LevelHandOver::levelPassed();
    int m_mapWidth = 0, m_mapHeight = 0;
    int m_levelItems = 0;
    int m_mapVariant = 0;
    bool m_keepVariant = false;
    bool m_monthly = false;
    bool m_loading = false;
    CActor* m_arrowActor = nullptr;
    eng::Sprite* m_changeSprite = nullptr;
    eng::Node* m_particle = nullptr;
    eng::Sprite* m_markSprite = nullptr;
    eng::Node* m_wordsNode = nullptr;
    // The map container the pages are read from.
    std::string m_mapFile = "c.bin";

private:
    // No point: no camera target, no tap under way.
    static inline const eng::Point NO_POINT{-1, -1};

    CMapScene() = default;
    void buildLoadingCover();
    void createMapActors();
    // The normal map shown (or left for the monthly one), kept in the
    // settings store as "mapVariant".
    void rememberMapVariant();
    void placeLayer();
    // Zoom step of a pinch; `previous` and `now` are the two fingers'
    // distances. Returns false (nothing changed) for a degenerate step.
    bool applyPinch(float previous, float now);
    void closeSettingsPanel();
    // The button discipline over this visit's lock.
    ButtonLock buttonLock();
    void handleBrowseButton(eng::Node* parent, int tag);
    void handleSettingButton(eng::Node* parentNode, int tag);
    void handleReadyButton(eng::Node* button, int tag);
    void handleItemHelpButton(int tag);
    void handleShopButton(eng::Node* shop, eng::Node* parent, int tag, bool gems);
    void handleLivesButton(int tag);
    void handleAlertButton(int tag);
    void closeDialog(const char* name);
    void startLevel(int coinsSpent);
    void showReadyHint(eng::Node* ready, int levelIndex);
    // The parent the map's dialogs are added to.
    eng::Node* dialogParent();
    void closeStageAward();
    void removeNode(const char* name);
    void advanceFrontier();
    // The award popup of a completed stage (1..9), already paid.
    void showStageAward(int stage);
    // An award paid while the map was not shown (the pass taken at a quit)
    // is shown at the next load of a normal map.
    void showRememberedStageAward();
    // A win kept only in the record (the process ended between the win and
    // the map) still opens the next level.
    void recoverLostPass(CRecordManager* record);

    std::map<int, eng::Point> m_fingers;  // where each finger is now
};
