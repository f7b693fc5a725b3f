#pragma once
// The network's part of the kit: the free coins / free gems offer and the
// boxes over the screen shown while the network answers. (The server
// information request is the service's, CHttpService::getServerInfo.)
#include <string>

class CNetworkKit {
public:
    static bool showFree() { return true; }
    static void getFree(const char* adSpace, bool flag);
    static void getFreeSuccess();
    static void getFreeFailed();

    // Before anything that needs the network (free offers, purchases), named
    // by `request` (the product id or the ad space). One request at a time:
    // while another one waits for its answer behind the waiting box, this
    // one is refused with a log line (false, nothing shown). Otherwise, with
    // a connection, opens the touch-swallowing waiting box
    // "NETWORK_CONNECTING" over the current screen and returns true; without
    // one opens the error box "NetworkConnectAlert" and returns false.
    static bool openNetworkBox(const std::string& request);
    // The request the waiting box waits for, "" when none.
    static const std::string& waitingRequest();
    // The answer came: the box closes and the next request may start.
    static void closeWaitingBox();
    // Forgets the request waiting (the game's teardown, with the kit).
    static void purge();
};
