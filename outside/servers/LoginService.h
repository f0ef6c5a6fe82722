#pragma once
// The login server: TR 10001 (login request, answered with the 1308-byte login reply) and
// TR 10003 (force or cancel a login that found the account in use elsewhere).
#include "Loop.h"
#include "Settings.h"

#include <map>
#include <string>

namespace standin {

class LoginService : public Service {
public:
    // Reads [login] and every [account NAME] section. Throws std::runtime_error on a bad
    // value (an account name or text that code page 949 cannot hold, a non-number).
    LoginService(const Settings& settings, const Loop& loop);

    const char* Name() const override { return "login"; }
    void OnData(Connection& c) override;

    static constexpr uint16_t kLoginTR = 10001;
    static constexpr uint16_t kForceTR = 10003;
    static constexpr size_t kRequestSize = 88;
    static constexpr size_t kForceSize = 72;
    static constexpr size_t kReplySize = 1308;

private:
    struct Account {
        std::string name;      // UTF-8, for the log
        std::string password;  // code page 949 bytes
        std::string state;     // ok, elsewhere or refused
        std::string message;   // code page 949 bytes
        long level = 0;
    };
    void HandleLogin(Connection& c, const std::vector<uint8_t>& packet);
    void HandleForce(Connection& c, const std::vector<uint8_t>& packet);
    int Port(const std::string& key, long fallback) const;

    const Settings& settings_;
    const Loop& loop_;
    long site_;
    std::map<std::string, Account> accounts_; // by code page 949 id
};

} // namespace standin
