#pragma once
// The player of a soak run: from the title to the map, from a level marker
// through its start dialog into the level, where the autoplay player takes
// the shots, and from the level's result back to the map with its map
// button. It acts with touches at design coordinates as a finger would, one
// frame at a time.
#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/AutoPlayer.h"

#include "engine/base/Geometry.h"

class DesktopHost;

class SoakPlayer {
public:
    enum class Where { Title, Map, Level, Result };

    // Plays the level of marker `level` over and over, or, with 0, the
    // player's current level (the frontier moves on with every win).
    SoakPlayer(DesktopHost& host, int level) : m_host(host), m_level(level) {}

    // Called once per frame before the frame is stepped.
    void act();
    Where where() const { return m_where; }
    // A map visit begins (the map is up and browsing); called once per visit.
    void setOnMapVisit(std::function<void()> hook) { m_onMapVisit = std::move(hook); }
    // On the map and not yet looked at: the moment a player who comes back
    // from a level puts the phone away.
    bool arrivingOnMap() const { return m_where == Where::Map && m_mapStep == 0; }
    // The map found the player without lives to start a level.
    bool needsLives() const { return m_needsLives; }
    void livesGiven() { m_needsLives = false; }

    // Where the marker of level `level` (1-based) shows on the map's screen;
    // false when the map holds no such marker.
    static bool markerOnScreen(int level, eng::Point& at);
    // Where the start dialog's Play button shows; false without the dialog.
    static bool playOnScreen(eng::Point& at);

    long levelsPlayed() const { return m_levelsPlayed; }
    long levelsWon() const { return m_levelsWon; }
    long shotsFired() const { return m_shots; }
    // Levels left because nothing happened in them for a long time.
    long levelsStalled() const { return m_stalled; }
    long messagesClosed() const { return m_messagesClosed; }

private:
    void actOnTitle();
    void actOnMap();
    void actInLevel();
    void actOnResult();
    void enter(Where where);
    void tap(const eng::Point& at);
    // Presses the way out of the topmost message or dialog; true while one
    // was closed less than a button lock ago.
    bool closeMessage();
    void leaveLevel(Where where);

    DesktopHost& m_host;
    int m_level;
    Where m_where = Where::Title;
    long m_frames = 0;  // frames since the last change of place
    int m_mapStep = 0;
    bool m_needsLives = false;
    long m_levelsPlayed = 0, m_levelsWon = 0, m_shots = 0, m_stalled = 0;
    std::unique_ptr<AutoPlayer> m_bot;  // in a level
    long m_allFrames = 0;
    long m_lastCloseFrame = -1000;
    long m_messagesClosed = 0;
    std::function<void()> m_onMapVisit;
};
