// The game program: everything but the arguments is in GameMain.
#include <string>
#include <vector>

#include "app/GameMain.h"

int main(int argc, char** argv) { return GameMain(std::vector<std::string>(argv + 1, argv + argc)); }
