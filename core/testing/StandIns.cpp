/*
 * Builds the servers' settings text and carries a login from the login link to the runtime and its
 * two other links. A test starts the server with the text, logs in, then calls TakeLogin.
 */
#include "core/testing/StandIns.h"

#include "core/Zqcom.h"
#include "core/Zqglobal/Global.h"

namespace testpeers {

std::string StandInSettings(const StandInOptions& o)
{
    std::string s = R"(
[login]
site = 100
trade_date = )" + o.tradeDate + R"(
level = 9
real_host = 127.0.0.1
real_port = brevand
query_host1 = 127.0.0.1
query_host2 = 127.0.0.1
query_port = query
service_host1 = 127.0.0.1
service_host2 = 127.0.0.1
service_port = login
[brevand]
userd_host = 127.0.0.1
userd_port = userd
heartbeat_ms = 200
feed_ms = )" + std::to_string(o.feedMs) + R"(
index_code = 30000001
)";
    // Optional lines belong to the section opened last, so these two must be added before [userd]
    // begins.
    if (o.newsEvery)
        s += "news_every = " + std::to_string(o.newsEvery) + "\n";
    if (o.controlNumber)
        s += "control_number = " + std::to_string(o.controlNumber) + "\n";
    s += "[userd]\n";
    if (o.recordBytes)
        s += "record_bytes = yes\n";
    if (!o.record.empty())
        s += "record = " + o.record + "\n";
    s += "[query]\nmax_rows = " + std::to_string(o.maxRows) + R"(
[account dev]
password = dev-2026
level = 9
)";
    return s;
}

int LoginAtStandIns(TZQLoginCom& login, const StandInServer& server)
{
    // The port comes from the running server, as it differs from run to run.
    login.SetHost("127.0.0.1");
    login.SetPort(server.Port("login"));
    login.SetSite(100);
    return login.Login("dev", "dev-2026", false, 0);
}

void TakeLogin(TZQGlobal& g, const TZQLoginCom& login, TZQRealCom& real, TZQQueryCom& query)
{
    // Copied and given its site first, because AssignLogin reads the runtime's own record.
    g.ClientInfo = *login.ClientInfo;
    g.ClientInfo.SetSiteNumber(100);
    g.LinkInfo.AssignLogin(g.ClientInfo);
    real.SetSite(100);
    query.SetSite(100);
}

} // namespace testpeers
