// Command-line options of the desktop host (filled in with the host).
