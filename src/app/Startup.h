#pragma once

class TVukDMDFORM;
namespace vuk::app {
class TMainForm;
}

namespace vuk {
// Runs the program: formats, main window, data module, message loop. Returns the exit code.
int runProgram(int argc, char** argv);

// Amounts with "." between thousands and "," before decimals, dates dd/mm/yyyy, whatever the
// machine's own settings are.
void applyFormatSettings();

// Opens the data module and joins it to the main window as the running program has them: the
// administration hooks, the report preview's messages, the shared code list's reset before every
// form. False when the database could not be opened (its message has been shown).
bool connectProgram(app::TMainForm& mainForm, TVukDMDFORM& dm);
}  // namespace vuk
