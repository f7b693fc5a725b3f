#pragma once
// The application object: configures the view at launch, keeps the session
// clock and counter, saves on entering the background and hands control to
// the scene manager.
#include <string>

class CGameApp {
public:
    // Called by the host: once before the first frame, and on every move to
    // the background and back. The launch is false, and nothing of the game
    // starts, when the install is damaged (shell/InstallCheck.h).
    bool applicationDidFinishLaunching();
    // What stopped the launch, naming the file; empty after a good launch.
    const std::string& installDamage() const { return m_installDamage; }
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

private:
    std::string m_installDamage;
};
