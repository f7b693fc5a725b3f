#pragma once
// The shell's part of the kit: the server information request, the free
// coins / free gems offer and the boxes over the current screen while the
// network answers.
class CNetworkKit {
public:
    // Starts the analytics session on the kit's first request, then asks the
    // service for the sale logs.
    static void getServerInfo(bool atLaunch);
    static bool showFree() { return true; }
    static void getFree(const char* adSpace, bool flag);
    static void getFreeSuccess();
    static void getFreeFailed();

    // Before anything that needs the network (free offers, purchases): with
    // a connection opens the touch-swallowing waiting box
    // "NETWORK_CONNECTING" over the current screen and returns true; without
    // one opens the error box "NetworkConnectAlert" and returns false.
    static bool openNetworkBox();
    static void closeWaitingBox();
};
