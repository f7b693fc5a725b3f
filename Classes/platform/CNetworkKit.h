#pragma once
// The network's part of the kit: the free coins / free gems offer and the
// boxes over the screen shown while the network answers. (The server
// information request is the service's, CHttpService::getServerInfo.)
class CNetworkKit {
public:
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
