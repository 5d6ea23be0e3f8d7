#pragma once

#include <QString>
#include <QStringList>

// What the include-path evaluator asks of the outside world: the folder of
// the main script and the compiler folder. The document answers for itself;
// tests answer with fixed folders.
class IIncludePathHost
{
public:
    virtual ~IIncludePathHost() = default;
    // Folder of the main script with a trailing separator; the document's
    // base folder when the script has no file on disk.
    virtual QString SourcePath() const = 0;
    // Folder of the compiler as the preferences name it.
    virtual QString CompilerPath() const = 0;
    // A path as written in a script, as a path of the file system (relative
    // names resolved against the document's base folder).
    virtual QString ResolvePath(const QString &APath) const = 0;
};

class TInnoScript;

// The host of a document: its own folder (or base folder) and its compiler folder.
class TDocumentIncludeHost : public IIncludePathHost
{
public:
    explicit TDocumentIncludeHost(const TInnoScript &AScript) : FScript(AScript) {}
    QString SourcePath() const override;
    QString CompilerPath() const override;
    QString ResolvePath(const QString &APath) const override;

private:
    const TInnoScript &FScript;
};

// Evaluates the small expression language of #include lines: string literals,
// "+" concatenation, parentheses and calls of AddBackslash, SetupSetting,
// SourcePath and CompilerPath, all as the argument of one EvaluateIncludes
// call. Any compile or run failure answers the empty string; text that would
// close the call early or add statements of its own never compiles.
class TIncludePathEvaluator
{
public:
    explicit TIncludePathEvaluator(const IIncludePathHost &AHost);

    QString EvaluateIncludesPath(const QString &APath);

    // The program text handed to the engine by the last evaluation.
    const QStringList &ProgramText() const { return FProgram; }
    // The engine's messages of the last evaluation ("编译器: ...", "编译成功" ...).
    const QStringList &Messages() const { return FMessages; }
    // Offset of the first error in the argument text, -1 when there was none.
    int ErrorPosition() const { return FErrorPos; }

    // The value last handed to EvaluateIncludes by any evaluation in this process.
    static QString LastResult();

private:
    const IIncludePathHost &FHost;
    QStringList FProgram;
    QStringList FMessages;
    int FErrorPos = -1;
};

// If a file named exactly APath exists (relative names against the document's
// base folder), APath; otherwise the evaluator's answer; APath unchanged when that
// answer is empty.
QString ResolveIncludePath(const QString &APath, const IIncludePathHost &AHost);
// The same for the main document (TDocumentIncludeHost).
QString ResolveIncludePath(const QString &APath, const TInnoScript &AScript);

// Replaces "{#compilerpath}" by ACompilerDir plus one backslash and then
// "{#sourcepath}" by ADocumentDir with one trailing backslash, ignoring case.
// ADocumentDir is the folder of the script file, or the base folder for a
// script without a file.
QString ExpandIncludeConstants(const QString &APath, const QString &ACompilerDir,
                               const QString &ADocumentDir);
