#pragma once
// The game server's service calls. Today only the entry points exist; the
// exchange itself (form-encoded JSON over HTTP, gzip answers) comes with the
// network work, and until then every request ends as "no answer".

class CHttpService {
public:
    static CHttpService* sharedService();
    static void purgeService();

    // The sale-log request that also brings the server time.
    void saleLogs();

private:
    CHttpService() = default;
};
