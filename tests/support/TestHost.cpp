// Headless test host (filled in with the host).
