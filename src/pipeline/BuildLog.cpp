#include "BuildLog.h"

#include "FileReplace.h"
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QTemporaryFile>

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("TBuildLog", AText);
}

// A NUL byte would turn the log into a binary file.
const QChar NulStandIn(0x2400);

bool WriteAll(QIODevice &ADevice, const QByteArray &ABytes)
{
    return ADevice.write(ABytes) == ABytes.size();
}

bool SameFile(const QString &A, const QString &B)
{
    const QFileInfo a(A), b(B);
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    const QString canonicalA = a.canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == b.canonicalFilePath();
}

// True when the regular file AFileName of ASize bytes does not end with a line break.
bool NeedsLineBreak(const QString &AFileName, qint64 ASize)
{
    if (ASize <= 0)
        return false;
    QFile file;
    if (!Platform::openRegularFile(file, AFileName, QIODevice::ReadOnly) || !file.seek(ASize - 1))
        return false;
    char last = 0;
    return file.read(&last, 1) == 1 && last != '\n' && last != '\r';
}

// The log's bytes as they go into the file: ALead, every line, AClosing.
QByteArray LogBytes(const TBuildLog &ALog, const QByteArray &ALead, const QByteArray &AClosing, const QString &ALineEnd)
{
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    content.write(ALead);
    ALog.WriteTo(content, ALineEnd);
    content.write(AClosing);
    return content.data();
}

} // namespace

TBuildLog::TBuildLog() = default;
TBuildLog::~TBuildLog() = default;

void TBuildLog::Append(const QString &ALine)
{
    QString line = ALine;
    line.replace(QChar(0), NulStandIn);
    ++FCount;
    if (FSpill && !FSpillFailed) {
        FSpillBytes += line.toUtf8() + '\n';
        FSpillLines << line;
        if (FSpillBytes.size() >= 64 * 1024)
            FlushSpill();
        return;
    }
    FMemory += line.size();
    FLines << line;
    if (!FSpill && FMemory > MemoryLimit)
        Spill();
}

bool TBuildLog::Spill()
{
    auto spill = std::make_unique<QTemporaryFile>();
    if (!spill->open())
        return false;   // stays in memory
    FSpill = std::move(spill);
    FSpillLines = std::move(FLines);
    FLines.clear();
    FSpillBytes.clear();
    for (const QString &line : std::as_const(FSpillLines))
        FSpillBytes += line.toUtf8() + '\n';
    FMemory = 0;
    return FlushSpill();
}

bool TBuildLog::FlushSpill() const
{
    if (!FSpill || FSpillFailed || FSpillBytes.isEmpty())
        return !FSpillFailed;
    if (FSpill->write(FSpillBytes) == FSpillBytes.size() && FSpill->flush()) {
        FSpillSize += FSpillBytes.size();
        FSpillBytes.clear();
        FSpillLines.clear();
        return true;
    }
    // What did not fit stays in memory, after the part of the file known whole.
    FSpill->resize(FSpillSize);
    FSpillFailed = true;
    FLines = std::move(FSpillLines);
    FSpillLines.clear();
    FSpillBytes.clear();
    return false;
}

QStringList TBuildLog::Lines() const
{
    if (!FSpill)
        return FLines;
    FlushSpill();
    QFile file(FSpill->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.read(FSpillSize)).split(u'\n');
    lines.removeLast();   // after the last line's break
    return lines + FLines;
}

bool TBuildLog::WriteTo(QIODevice &ADevice, const QString &ALineEnd) const
{
    const QByteArray end = ALineEnd.toUtf8();
    if (!FSpill) {
        // In blocks: the device may be unbuffered.
        QByteArray block;
        for (const QString &line : FLines) {
            block += line.toUtf8() + end;
            if (block.size() >= 64 * 1024) {
                if (!WriteAll(ADevice, block))
                    return false;
                block.clear();
            }
        }
        return WriteAll(ADevice, block);
    }
    FlushSpill();
    QFile file(FSpill->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (qint64 left = FSpillSize; left > 0;) {
        QByteArray chunk = file.read(qMin<qint64>(left, 1024 * 1024));
        if (chunk.isEmpty())
            return false;
        left -= chunk.size();
        if (end != "\n")
            chunk.replace('\n', end);
        if (!WriteAll(ADevice, chunk))
            return false;
    }
    QByteArray block;
    for (const QString &line : std::as_const(FLines))
        block += line.toUtf8() + end;
    return WriteAll(ADevice, block);
}

bool WriteBuildLogFile(const QString &AFileName, const TBuildLog &ALog, bool AAppend, const QString &AScriptFile,
                       QString *AError)
{
    auto fail = [AError](const QString &AText) {
        if (AError)
            *AError = AText;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(AFileName);
    if (!AScriptFile.isEmpty() && SameFile(AFileName, AScriptFile))
        return fail(tr("日志文件就是脚本文件本身，日志没有写入。请在 LogFile 中指定另一个文件。"));

    const QString end = Platform::nativeLineEnd();
    const QByteArray closing = (end + end).toUtf8();
    const Platform::FileKind kind = Platform::fileKind(AFileName);
    switch (kind) {
    case Platform::FileKind::Directory:
        return fail(tr("%1 是一个文件夹，不能作为日志文件。").arg(shown));
    case Platform::FileKind::Other:
        return fail(tr("%1 不是普通文件（管道、套接字或块设备），日志只写入普通文件。").arg(shown));
    case Platform::FileKind::Device: {
        // Written to, never replaced: /dev/null stays a device.
        QString error;
        if (!Platform::FileReplace::append(AFileName, LogBytes(ALog, QByteArray(), closing, end), &error))
            return fail(error);
        return true;
    }
    case Platform::FileKind::Regular:
    case Platform::FileKind::Missing:
        break;
    }

    const QString folder = QFileInfo(AFileName).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)));

    if (AAppend && kind == Platform::FileKind::Regular) {
        // Appended in place (owner, mode and links stay); a failed write cuts
        // the file back to its old length and names the system's reason.
        const bool lineBreak = NeedsLineBreak(AFileName, QFileInfo(AFileName).size());
        QString error;
        if (!Platform::FileReplace::append(AFileName, LogBytes(ALog, lineBreak ? end.toUtf8() : QByteArray(), closing, end),
                                           &error))
            return fail(error);
        return true;
    }

    // Written whole or not at all (a failed write keeps the old log); owner,
    // mode and links of the old file are kept.
    QString error;
    if (!Platform::FileReplace::writeWhole(AFileName, LogBytes(ALog, QByteArray(), closing, end), &error))
        return fail(error);
    return true;
}
