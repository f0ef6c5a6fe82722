#pragma once
// String values under the product's key of the current user's registry; the main frame
// records the installation root with it.

#include <string>

#include "platform/Registry.h"

class TZQRegistry : public TRegistry {
public:
    TZQRegistry();
    std::string ClassName() const override { return "TZQRegistry"; }

    // Sets the root key to HKEY_CURRENT_USER.
    virtual void InitRootKey();

    // "\Software\Zeqora\Brevan2\" + SubKey (created when missing) gets the value. Nothing
    // is written while a debugger is attached, so a debugging session does not move the
    // recorded installation root to a build folder.
    void WriteKeyString(const std::string& SubKey, const std::string& ValueName,
                        const std::string& Value);
    void SetMainPath(const std::string& Path);

protected:
    // Whether a debugger traces this process.
    virtual bool DebuggerAttached() const;
};
