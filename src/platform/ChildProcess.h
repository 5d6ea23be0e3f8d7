#pragma once

#include <QProcess>

// Programs started for the user (build actions): ended together with what
// they started, and shown the way the action asks.
namespace Platform {

// Call before start(): the program and every program it starts can then be
// ended at once by killProcessTree (Unix: a process group of its own).
void useOwnProcessGroup(QProcess &process);

// Ends the started program and, where the system allows, the programs it
// started (Unix: its whole process group; Windows: the program itself), and
// waits for it.
void killProcessTree(QProcess &process);

// Call before start(): the program's window opens minimised (Windows show
// mode). A native Unix program has no such request - the window manager
// decides - so this changes nothing there; Windows programs under Wine are
// minimised through commandForProgram (Shell.h) instead.
void requestMinimizedWindow(QProcess &process);

} // namespace Platform
