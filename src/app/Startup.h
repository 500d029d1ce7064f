#pragma once

namespace vuk {
// Runs the program: formats, main window, data module, message loop. Returns the exit code.
int runProgram(int argc, char** argv);
}  // namespace vuk
