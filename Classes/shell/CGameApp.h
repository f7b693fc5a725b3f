#pragma once
// The application object: configures the view at launch, keeps the session
// clock and counter, saves on entering the background and hands control to
// the scene manager.

class CGameApp {
public:
    // Called by the host: once before the first frame, and on every move to
    // the background and back.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    static float staticScissorScale();
    static float staticScissorOffsetX();
    static float staticScissorOffsetY();

    // Letterbox values for a surface of w x h pixels (what launch computes).
    static void computeLetterbox(float w, float h, float& scale, float& offsetX, float& offsetY);
    // Seconds until the lives are full again with n lives (notification delay).
    static int lifeNotificationDelay(int lives);

    // The clip layers' letterbox under the application's names.
    static float& scissorScaleX;
    static float& scissorScaleY;
    static float& scissorOffsetX;
    static float& scissorOffsetY;
};
