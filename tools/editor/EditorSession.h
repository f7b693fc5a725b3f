#pragma once
// The level editor on a desktop host: once the game has launched it shows
// the editor's screen in a design area wide enough for the field and the
// panel, hands the host's keys and right mouse button to it, and brings it
// back when a level played from it ends.
#include <string>

#include "EditorScreen.h"

class DesktopHost;

namespace editor {

class EditorSession {
public:
    // The window that holds the field and the panel at the game's scale.
    static constexpr int WINDOW_WIDTH = static_cast<int>(EditorLayout::WIDTH * 2);
    static constexpr int WINDOW_HEIGHT = static_cast<int>(EditorLayout::HEIGHT * 2);

    // Hooks into `host` before it boots. False, with `error` set, when the
    // level file cannot be read.
    EditorSession(DesktopHost& host, const EditorScreen::Setup& setup);
    ~EditorSession();
    bool ok() const { return m_screen != nullptr; }
    const std::string& error() const { return m_error; }
    // Null before the host has booted, or when the file could not be read.
    EditorScreen* screen() { return m_screen; }

private:
    DesktopHost& m_host;
    EditorScreen* m_screen = nullptr;
    std::string m_error;
};

}  // namespace editor
