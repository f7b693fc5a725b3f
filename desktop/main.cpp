// Placeholder entry point; the desktop host replaces it.
int main() { return 0; }
