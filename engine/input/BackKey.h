#pragma once
// The phone's back key (Esc on the desktop). The game installs one handler;
// the host calls `press` when the key goes down.
#include <functional>

namespace eng {

class BackKey {
public:
    static BackKey& shared();

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    // False (and nothing happens) when no handler is installed.
    bool press();

private:
    std::function<void()> m_handler;
};

}  // namespace eng
