// A design package that says what it is but has no registration entry.
extern "C" const char* DesignPackageDescription() { return "NoEntry"; }
