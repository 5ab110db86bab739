#pragma once
// The whole program behind main(): flags, the data folder's lock, the tools, the backend and the run.
#include <string>
#include <vector>

// The exit status of a start refused because another game holds the data folder.
inline constexpr int kExitFolderInUse = 3;

int GameMain(const std::vector<std::string>& args);

// Takes the data folder's lock for a run of the game or a tool that uses the folder; "" when held,
// else the one line to show.
std::string LockDataFolder(const std::string& dir);
