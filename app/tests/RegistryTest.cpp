#include "app/Zqregistry.h"

#include <gtest/gtest.h>

#include "core/testing/Peers.h"

namespace {

class DebuggedRegistry : public TZQRegistry {
protected:
    bool DebuggerAttached() const override { return true; }
};

struct ScratchRegistry {
    TempDir dir;
    ScratchRegistry() { SetRegistryFile(dir.Path() + "/registry.reg"); }
    ~ScratchRegistry() { SetRegistryFile(""); }
};

std::string MainPath()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly("\\Software\\Zeqora\\Brevan2\\Path"))
        return "<no key>";
    return reg.ReadString("MainPath");
}

} // namespace

TEST(ZQRegistry, SetMainPathWritesUnderTheProductKeyOfTheCurrentUser)
{
    ScratchRegistry file;
    TZQRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    reg.SetMainPath("/opt/도반트릭스/");
    EXPECT_EQ(MainPath(), "/opt/도반트릭스/");
    EXPECT_FALSE(reg.HasCurrentKey());

    reg.WriteKeyString("Other", "Name", "value");
    TRegistry check;
    ASSERT_TRUE(check.OpenKeyReadOnly("\\Software\\Zeqora\\Brevan2\\Other"));
    EXPECT_EQ(check.ReadString("Name"), "value");
}

TEST(ZQRegistry, NothingIsWrittenWhileADebuggerIsAttached)
{
    ScratchRegistry file;
    TZQRegistry().SetMainPath("/opt/first/");
    DebuggedRegistry debugged;
    debugged.SetMainPath("/home/dev/build/");
    EXPECT_EQ(MainPath(), "/opt/first/");
}
