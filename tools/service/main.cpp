// gd_service: the service stand-in for manual play. Serves on 127.0.0.1 and
// prints the host:port to hand to the game:
//
//   build/gd_service [--port N] [--coins N] [--gems N]
//   build/glimmerdrops --service 127.0.0.1:PORT
//
// Its clock follows the wall clock. Commands on standard input, one a line:
//   coins | gems          add a free coins / free gems sale log
//   clock SECONDS         move the clock (negative goes back)
//   script NAME [TIMES]   the next answers' script: gzip zlib raw empty
//                         garbage notjson oversize truncated 500 close
//                         noanswer deep
//   default NAME          the script of every later answer
//   list                  the sale logs and the requests so far
//   quit                  (or end of input)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "service/ServiceStandIn.h"

namespace {

bool numberArgument(int argc, char** argv, int& i, long& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    out = std::strtol(argv[++i], &end, 10);
    return end && *end == '\0' && out >= 0;
}

void runCommand(service::ServiceStandIn& stand, const std::string& line, int& counter) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "coins" || command == "gems") {
        std::string uuid = "manual-" + std::to_string(++counter);
        stand.addSaleLog(command == "coins" ? "free_coins" : "free_gems", uuid);
        std::printf("added %s sale log %s\n", command.c_str(), uuid.c_str());
    } else if (command == "clock") {
        long long seconds = 0;
        if (words >> seconds) stand.advanceClock(seconds * 1000);
        std::printf("clock %lld ms\n", static_cast<long long>(stand.clock()));
    } else if (command == "script" || command == "default") {
        std::string name;
        int times = 1;
        words >> name >> times;
        service::Script script;
        if (!service::scriptFromName(name, script)) {
            std::printf("unknown script %s\n", name.c_str());
        } else if (command == "default") {
            stand.setDefaultScript(script);
        } else {
            stand.scriptNext(script, times < 1 ? 1 : times);
        }
    } else if (command == "list") {
        for (const auto& log : stand.saleLogs()) std::printf("sale log %s %s\n", log.pid.c_str(), log.uuid.c_str());
        for (const auto& request : stand.requests()) std::printf("request %s\n", request.key().c_str());
    } else if (!command.empty()) {
        std::printf("unknown command %s\n", command.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    long port = 0, coins = 0, gems = 0;
    for (int i = 1; i < argc; ++i) {
        bool ok = true;
        if (!std::strcmp(argv[i], "--port"))
            ok = numberArgument(argc, argv, i, port) && port <= 65535;
        else if (!std::strcmp(argv[i], "--coins"))
            ok = numberArgument(argc, argv, i, coins);
        else if (!std::strcmp(argv[i], "--gems"))
            ok = numberArgument(argc, argv, i, gems);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: gd_service [--port N] [--coins N] [--gems N]\n");
            return 2;
        }
    }
    service::ServiceStandIn stand(static_cast<int>(port));
    if (!stand.running()) {
        std::fprintf(stderr, "gd_service: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    stand.followWallClock(true);
    int counter = 0;
    for (long i = 0; i < coins; ++i) runCommand(stand, "coins", counter);
    for (long i = 0; i < gems; ++i) runCommand(stand, "gems", counter);
    std::printf("serving on %s\n", stand.hostAndPort().c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") runCommand(stand, line, counter);
    return 0;
}
