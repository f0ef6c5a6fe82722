// Removed when the first platform unit lands.
namespace platform_placeholder { int unused = 0; }
