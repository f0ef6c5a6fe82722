#pragma once
// The runtime tests' session at the stand-in servers: the servers' settings text, the login
// as the development account and the login handed to a runtime and its two links.
#include <string>

#include "core/testing/Peers.h"

class TZQLoginCom;
class TZQRealCom;
class TZQQueryCom;
class TZQGlobal;

namespace testpeers {

// What differs between the runtime tests' servers; a zero or empty value leaves its line out.
struct StandInOptions {
    std::string tradeDate = "20261221";
    int feedMs = 30;
    int newsEvery = 0;      // the feed sends news every n-th round
    int controlNumber = 0;  // the user daemon's control number
    bool recordBytes = false;
    std::string record;     // where the user daemon records what it is told
    int maxRows = 20;
};

// Site 100, every service on 127.0.0.1, the account "dev" of level 9.
std::string StandInSettings(const StandInOptions& o);

// Logs in as "dev" at the server's login service for site 100; the login's result.
int LoginAtStandIns(TZQLoginCom& login, const StandInServer& server);

// Hands the login to the runtime as the main frame does: the client and link records and
// the site of both links.
void TakeLogin(TZQGlobal& g, const TZQLoginCom& login, TZQRealCom& real, TZQQueryCom& query);

} // namespace testpeers
