#pragma once

#include <QString>

// Reading the headers of program files: Windows PE headers (subsystem and machine type)
// and, on Unix, native executables.
namespace Platform {

enum class PeMachine { Other, I386, X86_64 };
enum class PeSubsystem { None, Console, Gui, Other };

struct ExecutableInfo {
    bool opened = false;      // false: the file could not be opened (see errorText)
    QString errorText;
    bool isPe = false;        // "MZ" header with a "PE\0\0" signature and an optional header
    PeMachine machine = PeMachine::Other;
    PeSubsystem subsystem = PeSubsystem::None;
    bool isNativeProgram = false; // Unix: ELF executable or "#!" script
};

// Reads the headers of a file. Never throws; a short or foreign file gives isPe = false.
ExecutableInfo readExecutableInfo(const QString &fileName);

// True exactly when the file is a program whose output goes to a console: a PE
// file with the console subsystem (3); on Unix also an ELF executable or a "#!"
// script. When the file cannot be opened the answer is false and *errorText
// (when given) names the failure - callers that must stop on it check it.
bool IsConsoleApplication(const QString &fileName, QString *errorText = nullptr);

} // namespace Platform
