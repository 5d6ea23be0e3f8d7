// The build's log as the progress window collects it: every line, however
// long the build talks (held in memory up to a point, then in a temporary
// file), and the writing of it into the file the script names in LogFile.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QTemporaryFile;

class TBuildLog
{
public:
    TBuildLog();
    ~TBuildLog();

    void Append(const QString &ALine);
    qint64 LineCount() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    // Every line (for tests and small logs: a long log is read back whole).
    QStringList Lines() const;
    // Writes every line, each followed by ALineEnd, as UTF-8. A NUL character
    // is written as U+2400 (a NUL byte would make the file a binary one that
    // later appends refuse). False when a write failed.
    bool WriteTo(QIODevice &ADevice, const QString &ALineEnd) const;

    // Lines kept in memory before the log moves into a temporary file.
    static constexpr qint64 MemoryLimit = 1024 * 1024;

private:
    bool Spill();
    // Writes the lines waiting for the temporary file. When that fails (its disk
    // is full), the file is cut back to what it held whole and the rest of the
    // log stays in memory: no line is ever lost.
    bool FlushSpill() const;

    // Without a temporary file: every line. With one: the lines after its content,
    // once writing it has failed.
    mutable QStringList FLines;
    qint64 FCount = 0;
    qint64 FMemory = 0;
    std::unique_ptr<QTemporaryFile> FSpill;
    // Lines on their way into the temporary file, and the bytes of it known whole.
    mutable QStringList FSpillLines;
    mutable QByteArray FSpillBytes;
    mutable qint64 FSpillSize = 0;
    mutable bool FSpillFailed = false;
};

// Writes ALog into AFileName followed by two empty lines: appended to what the
// file holds (AAppend; the old text is never read back, so whatever it holds
// cannot stop the log from growing) or replacing it. Only a regular file is
// replaced; a character device (/dev/null) is written to, a FIFO or any other
// kind of file is refused, and so is the script itself (AScriptFile). Every
// write is checked; on failure the old file stays as it was and *AError says
// why. Missing folders are created.
bool WriteBuildLogFile(const QString &AFileName, const TBuildLog &ALog, bool AAppend, const QString &AScriptFile,
                       QString *AError);
