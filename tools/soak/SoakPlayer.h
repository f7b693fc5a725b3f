#pragma once
// The player of a soak run: from the title to the map, from a level marker
// through its start dialog into the level, a simple pattern of shots until
// the level ends, and from its result back to the map. It acts with touches
// at design coordinates as a finger would, one frame at a time.
#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"

class DesktopHost;

class SoakPlayer {
public:
    enum class Where { Title, Map, Level, Result };

    explicit SoakPlayer(DesktopHost& host) : m_host(host) {}

    // Called once per frame before the frame is stepped.
    void act();
    Where where() const { return m_where; }
    // A map visit begins (the map is up and browsing); called once per visit.
    void setOnMapVisit(std::function<void()> hook) { m_onMapVisit = std::move(hook); }
    // The map found the player without lives to start a level.
    bool needsLives() const { return m_needsLives; }
    void livesGiven() { m_needsLives = false; }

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
    void fire(float degrees);

    DesktopHost& m_host;
    Where m_where = Where::Title;
    long m_frames = 0;  // frames since the last change of place
    int m_mapStep = 0;
    bool m_needsLives = false;
    long m_levelsPlayed = 0, m_levelsWon = 0, m_shots = 0, m_stalled = 0;
    size_t m_nextAngle = 0;
    long m_lastShotFrame = 0;
    long m_allFrames = 0;
    long m_lastCloseFrame = -1000;
    long m_messagesClosed = 0;
    std::function<void()> m_onMapVisit;
};
