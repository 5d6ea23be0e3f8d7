// What the window benchmarks share: prompts that never wait for a click, and a
// generated script written into a folder.
#pragma once

#include "BenchEnvironment.h"
#include "ScriptGenerator.h"
#include "UserPrompts.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace SarvelBench {

class TSilentPrompts : public TUserPrompts
{
public:
    QMessageBox::StandardButton Confirm(QWidget *, const QString &, QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }
    void Information(QWidget *, const QString &) override {}
    void Error(QWidget *, const QString &AText) override { std::printf("error: %s\n", qPrintable(AText)); }
    void Warning(QWidget *, const QString &) override {}
};

// Writes AScript to APath; false (said) when it cannot.
inline bool WriteBytes(const QString &APath, const QByteArray &AScript)
{
    QFile f(APath);
    if (f.open(QIODevice::WriteOnly) && f.write(AScript) == AScript.size())
        return true;
    std::printf("cannot write %s\n", qPrintable(APath));
    return false;
}

// Writes a generated script of ALines lines to APath; false (said) when it cannot.
inline bool WriteScript(const QString &APath, int ALines)
{
    return WriteBytes(APath, MakeScript(ALines));
}

} // namespace SarvelBench
