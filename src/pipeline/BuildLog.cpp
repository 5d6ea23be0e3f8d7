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

} // namespace

TBuildLog::TBuildLog() = default;
TBuildLog::~TBuildLog() = default;

void TBuildLog::Append(const QString &ALine)
{
    QString line = ALine;
    line.replace(QChar(0), NulStandIn);
    ++FCount;
    if (FSpill) {
        FSpill->write(line.toUtf8() + '\n');
        return;
    }
    FMemory += line.size();
    FLines << line;
    if (FMemory > MemoryLimit)
        Spill();
}

bool TBuildLog::Spill()
{
    auto spill = std::make_unique<QTemporaryFile>();
    if (!spill->open())
        return false;   // stays in memory
    for (const QString &line : std::as_const(FLines))
        spill->write(line.toUtf8() + '\n');
    FLines.clear();
    FMemory = 0;
    FSpill = std::move(spill);
    return true;
}

QStringList TBuildLog::Lines() const
{
    if (!FSpill)
        return FLines;
    FSpill->flush();
    QFile file(FSpill->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();   // after the last line's break
    return lines;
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
    if (!FSpill->flush())
        return false;
    QFile file(FSpill->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray chunk = file.read(1024 * 1024);
        if (chunk.isEmpty())
            return false;
        if (end != "\n")
            chunk.replace('\n', end);
        if (!WriteAll(ADevice, chunk))
            return false;
    }
    return true;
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
        QFile device(AFileName);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(device.errorString());
        if (!ALog.WriteTo(device, end) || !WriteAll(device, closing) || !device.flush())
            return fail(device.errorString());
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
        // the file back to its old length.
        const qint64 oldSize = QFileInfo(AFileName).size();
        const bool lineBreak = NeedsLineBreak(AFileName, oldSize);
        QFile file;
        QString error;
        // Unbuffered: after a failed write nothing may be left to write on close.
        if (!Platform::openRegularFile(file, AFileName, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                                       &error))
            return fail(error);
        const bool written = (!lineBreak || WriteAll(file, end.toUtf8())) && ALog.WriteTo(file, end)
                          && WriteAll(file, closing) && file.flush();
        if (written)
            return true;
        error = file.errorString();
        file.resize(oldSize);
        return fail(error);
    }

    // Written whole or not at all (a failed write keeps the old log); owner,
    // mode and links of the old file are kept.
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    ALog.WriteTo(content, end);
    content.write(closing);
    QString error;
    if (!Platform::FileReplace::writeWhole(AFileName, content.data(), &error))
        return fail(error);
    return true;
}
