// The live checker's checker: the check compiler library of a compiler folder,
// loaded in-process and driven through its entry points with the editor's
// lines. It stops once the script itself is checked, before the [Files]
// sources are read and before any output would be written.
#pragma once

#include "LiveCheck.h"

// ACompilerDir() names the folder on each run (the preferences may change); a
// folder without a native library falls back to the bundled check compiler.
TScriptChecker MakeCompilerLiveChecker(std::function<QString()> ACompilerDir);

// Reads the check compiler's warning status line ("警告: ...（第 N 行）").
// False for any other status.
bool ParseWarningStatus(const QString &AStatus, TProblem &AProblem);
