#pragma once
// The designer's batch tools of the game program: `--check-levels [DIR]` and
// `--bot-run levels|challenge|coins [options]`. Both drive LevelCheckHelper headless.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Options.h"

// True when the argument starts one of the tools (the rest of the command line is the tool's).
bool IsCliTool(const std::string& arg);
// Runs the tool named in the options; returns the program's exit code (0 fine, 1 errors found or a
// report not written, 2 a bad command line).
int RunCliTool(const GameOptions& opt, std::ostream& out, std::ostream& err);
std::string CliUsage();
