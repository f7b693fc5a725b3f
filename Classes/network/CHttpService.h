#pragma once
// The game server's service calls. Only the entry points exist; the exchange
// itself (form-encoded JSON over HTTP, gzip answers) is not built, and until
// it is a request is logged and gets no answer at all.

class CHttpService {
public:
    static CHttpService* sharedService();
    static void purgeService();

    // The sale-log request that also brings the server time.
    void saleLogs();

private:
    CHttpService() = default;
};
