// What main() does before any window exists, kept apart so a test can run it.
#pragma once

#include <QStringList>

class QTextStream;

namespace AppSetup {

// Answers "--help"/"-h" and "--version" given as the only argument (the
// arguments without the program name): writes the text to AOut and answers
// the exit status 0. Answers -1 for every other command line: "-h /compile"
// builds a script named "-h".
int AnswerInfoOption(const QStringList &AArguments, QTextStream &AOut);

// The script name and switch of the command line: a first "--" only says that
// no option follows, and goes.
QStringList ScriptArguments(const QStringList &AArguments);

// Names the application and installs Qt's own Chinese texts (standard
// buttons, file dialogs) with the program's locale, zh_CN. Call once the
// application object exists, before any window. Answers false, after saying
// why on standard error, when Qt's translation could not be loaded.
bool Prepare();

} // namespace AppSetup
