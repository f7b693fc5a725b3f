/*
 * Creates the editor's screen first and hooks into the host only when that worked, so a session
 * whose level file could not be read leaves the host untouched.
 */
#include "EditorSession.h"

#include "desktop/DesktopHost.h"
#include "engine/director/Director.h"
#include "shell/CSceneManager.h"

namespace editor {

EditorSession::EditorSession(DesktopHost& host, const EditorScreen::Setup& setup) : m_host(host) {
    m_screen = EditorScreen::create(setup, m_error);
    if (!m_screen) return;
    // The session's own reference keeps the screen alive while another screen is current, since
    // the hooks go on using it.
    m_screen->retain();
    m_host.setSecondaryButton(true);
    m_host.setAfterLaunch([this] {
        eng::Director::shared().setDesignResolutionSize(EditorLayout::WIDTH, EditorLayout::HEIGHT);
        CSceneManager::sharedSceneManager()->nextScene(m_screen);
    });
    m_host.setFrameHook([this] { m_screen->hostFrame(); });
    m_host.setKeyHook([this](char key, bool ctrl, bool shift) {
        return CSceneManager::sharedSceneManager()->currentScreen == m_screen && m_screen->keyPressed(key, ctrl, shift);
    });
}

EditorSession::~EditorSession() {
    m_host.setAfterLaunch(nullptr);
    m_host.setFrameHook(nullptr);
    m_host.setKeyHook(nullptr);
    if (m_screen) m_screen->release();
}

}  // namespace editor
