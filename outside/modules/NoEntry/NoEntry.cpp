// A library that is no screen module: it has a GetInstance but no CreateFrame.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t GetInstance() { return 7; }
