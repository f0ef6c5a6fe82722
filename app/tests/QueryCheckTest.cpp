#include "app/QueryCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A daily-bar reply laid out as the query server sends it: a 36-byte head with the row
// count at 36, rows from byte 44 that lie (total - 36) / count bytes apart, so the last
// row's unused tail reaches into the trailer.
std::unique_ptr<TSockQueueData> BarReply(int rows, int claimed)
{
    const int stride = 52;
    std::vector<uint8_t> p(size_t(36 + rows * stride), 0);
    LE::PutI32(p.data() + 16, querycheck::kSymbol);
    LE::PutI32(p.data() + 36, claimed);
    for (int i = 0; i < rows; ++i) {
        uint8_t* r = p.data() + 44 + i * stride;
        LE::PutI32(r + 4, 20261221 + i);
        LE::PutI32(r + 28, 1000 + i); // volume: the last printed field
    }
    ZQCommon::PutTRFrame(p.data(), p.size(), 12001, 7); // the trailer over the last row's tail
    auto d = std::make_unique<TSockQueueData>();
    d->SetBytes(p.data(), int(p.size()));
    d->TR = 12001;
    return d;
}

int PrintedRows(const std::unique_ptr<TSockQueueData>& d, std::string* text = nullptr)
{
    std::ostringstream out;
    querycheck::PrintReply(*d, out);
    if (text)
        *text = out.str();
    int rows = 0;
    for (size_t at = 0; (at = out.str().find("  open ", at)) != std::string::npos; ++at)
        ++rows;
    return rows;
}

} // namespace

TEST(QueryCheck, PrintsEveryDailyBarOfTheReply)
{
    auto five = BarReply(5, 5);
    ASSERT_EQ(five->Length(), 296);
    std::string text;
    EXPECT_EQ(PrintedRows(five, &text), 5);
    EXPECT_NE(text.find("20261225"), std::string::npos);
    EXPECT_NE(text.find("volume 1004"), std::string::npos);
    EXPECT_EQ(PrintedRows(BarReply(1, 1)), 1);
}

TEST(QueryCheck, PrintsNoRowsTooShortForTheirFields)
{
    // A count far beyond the bytes makes rows shorter than what is printed of each.
    EXPECT_EQ(PrintedRows(BarReply(2, 1 << 30)), 0);
    EXPECT_EQ(PrintedRows(BarReply(2, 4)), 0);
}

TEST(QueryCheck, TakesTheAccountFromItsInput)
{
    struct Case {
        const char* input;
        const char* wrong; // "" when the account is whole
        const char* user;
        const char* password;
        int site;
    } cases[] = {
        {"user=dev\npassword=a=b c\n", "", "dev", "a=b c", 100},
        {"user=dev\r\npassword=pw\r\nsite=7\r\n", "", "dev", "pw", 7},
        {"", "no user and password on standard input", "", "", 100},
        {"user=dev\n", "no user and password on standard input", "dev", "", 100},
        {"user dev\n", "a line of the account is not key=value", "", "", 100},
        {"user=dev\npassword=pw\nsite=x\n", "not a site number", "dev", "pw", -1},
        {"user=dev\npassword=pw\nhost=x\n", "unknown account line: host", "dev", "pw", 100},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        querycheck::TCheckLogin login;
        EXPECT_EQ(querycheck::ReadLogin(in, login), c.wrong) << c.input;
        if (*c.wrong)
            continue;
        EXPECT_EQ(login.User, c.user);
        EXPECT_EQ(login.Password, c.password);
        EXPECT_EQ(login.Site, c.site);
    }
}
