#pragma once
// The game server's service calls. Only the entry points exist; the exchange
// itself (form-encoded JSON over HTTP, gzip answers) is not built, and until
// it is every request fails on the next frame, as one without a service
// would.

class CHttpService {
public:
    static CHttpService* sharedService();
    static void purgeService();

    // The sale-log request that also brings the server time.
    void saleLogs();

private:
    CHttpService() = default;
};
