// Entry point (test screen until the shell lands).
#include "console/console.hpp"
int main() { return 0; }
