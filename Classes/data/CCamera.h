#pragma once
// The 2D camera of the scrolling world map: the visible rectangle (lower left
// corner and size) in map coordinates, clamped to the map's extent, and moved
// toward a target at once or by at most 8 units per axis per call.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class CCamera : public eng::Ref {
public:
    static constexpr int SMOOTH_STEP = 8;

    static CCamera* sharedCamera();
    static void purgeCamera();

    void initCamera();
    void setPosition(const eng::Point& p);
    void setSize(const eng::Size& s) { size = s; }
    void setCamera(const eng::Point& p, const eng::Size& s);
    void setScale(float s) { scale = s; }
    void setEdgeLeft(float x) { edgeLeft = static_cast<int>(-x); }
    void setEdgeTop(float y) { edgeTop = static_cast<int>(-y); }
    // The extent of the map the camera is clamped to (the map screen's own
    // width and height; 320 x 480 until told otherwise).
    void setMapSize(const eng::Size& s) { mapSize = s; }
    void checkEdge();
    bool updateCamera(const eng::Point& target, bool smooth);

    bool hitMinX = false;
    bool hitMaxX = false;
    bool hitMaxY = false;
    bool hitMinY = false;
    eng::Point position;
    eng::Size size;
    int halfWidth = 0;
    int halfHeight = 0;
    int edgeLeft = 0;
    int edgeTop = 0;
    float scale = 1.0f;
    eng::Size mapSize{320, 480};
};
