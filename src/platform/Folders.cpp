/*
 * Works out the program's folders (the user and machine data folders, documents, temporary files,
 * the program file's folder) as "/"-separated texts that end in a separator, and fills a missing
 * user data folder. userDataFolder and machineDataFolder only compute names. ensureUserDataFolder
 * takes both names and either keeps an existing user folder, seeds it from the machine folder
 * through copyFolder without the secret key file, or creates it empty. Every folder result passes
 * through includeTrailingSeparator, so an empty base stays empty rather than becoming "/".
 */
#include "Folders.h"

#include "SecretProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace Platform {

namespace {
const QString kDataFolderName = QStringLiteral("Sarvel");

QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::Folders", text);
}
} // namespace

bool hasTrailingSeparator(const QString &path)
{
    // A backslash counts only on Windows, where native separators may still be in the text.
    if (path.endsWith(u'/'))
        return true;
#ifdef Q_OS_WIN
    if (path.endsWith(u'\\'))
        return true;
#endif
    return false;
}

QString includeTrailingSeparator(const QString &path)
{
    // Empty stays empty so that a base folder the system does not name is never turned into the
    // root "/".
    if (path.isEmpty() || hasTrailingSeparator(path))
        return path;
    return path + FolderSeparator;
}

QString excludeTrailingSeparator(const QString &path)
{
    QString result = path;
    // Stopping at one character keeps a root: "a//" becomes "a", while "//" becomes "/" and "/"
    // stays.
    while (result.size() > 1 && hasTrailingSeparator(result))
        result.chop(1);
    return result;
}

QString userDataFolder()
{
#ifdef Q_OS_WIN
    // The roaming application-data folder, as the older versions used.
    QString base = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    // Without APPDATA the generic configuration folder Qt reports is used instead.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    if (base.isEmpty())
        return {};
    // The inner call avoids a doubled slash, so "/home/u/.config" and "/home/u/.config/" both give
    // "/home/u/.config/Sarvel/".
    return includeTrailingSeparator(includeTrailingSeparator(base) + kDataFolderName);
}

QString machineDataFolder()
{
#ifdef Q_OS_WIN
    const QString base = QDir::fromNativeSeparators(qEnvironmentVariable("PROGRAMDATA"));
#else
    // The first entry is the user's own folder; the system folders follow.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // With fewer than two entries no system folder is named and the result is empty.
    const QString base = all.size() > 1 ? all.at(1) : QString();
#endif
    if (base.isEmpty())
        return {};
    return includeTrailingSeparator(includeTrailingSeparator(base) + kDataFolderName);
}

bool copyFolder(const QString &source, const QString &target, QString *errorText,
                const QStringList &skipNames)
{
    const QDir sourceDir(source);
    // mkpath also succeeds when target already exists, so copying into an existing folder goes on.
    if (!QDir().mkpath(target)) {
        if (errorText)
            *errorText = tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(target));
        return false;
    }
    const QDir targetDir(target);
    // Hidden and System make dot files and system entries part of the copy; Subdirectories walks
    // the whole tree.
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // A failed entry does not stop the walk: later entries are still copied, ok ends false, and
    // *errorText holds only the last failure.
    bool ok = true;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // For source "/etc/xdg/Sarvel" and entry "/etc/xdg/Sarvel/lib/a.txt" this gives
        // "lib/a.txt", placed under target.
        const QString relative = sourceDir.relativeFilePath(info.filePath());
        const QString destination = targetDir.filePath(relative);
        // A link to a folder takes the file branch and is not descended into; any other entry is
        // copied only when its bare name, at any depth, is not in skipNames and the destination
        // does not exist, so a repeated copy only fills gaps.
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(destination)) {
                ok = false;
                if (errorText)
                    *errorText = tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(destination));
            }
        } else if (!skipNames.contains(info.fileName()) && !QFileInfo::exists(destination)) {
            // Its result is not checked; a missing parent shows up as a failed copy below.
            QDir().mkpath(QFileInfo(destination).absolutePath());
            if (!QFile::copy(info.filePath(), destination)) {
                ok = false;
                if (errorText)
                    *errorText = tr("无法复制文件 %1 到 %2")
                                     .arg(QDir::toNativeSeparators(info.filePath()),
                                          QDir::toNativeSeparators(destination));
            }
        }
    }
    return ok;
}

QString ensureUserDataFolder(const QString &userFolder, const QString &machineFolder,
                             QString *errorText)
{
    // The separator is added first so the empty test and the returned name have the same form.
    const QString result = includeTrailingSeparator(userFolder);
    if (result.isEmpty()) {
        if (errorText)
            *errorText = tr("无法确定用户数据文件夹");
        return result;
    }
    // An existing user folder is used as it is, and nothing is copied into it.
    if (QFileInfo(result).isDir())
        return result;
    // The copy's result is not checked, but *errorText may still get a message; the user folder
    // name is returned either way.
    if (!machineFolder.isEmpty() && QFileInfo(machineFolder).isDir()) {
        // A key copied from the machine folder would be shared by every user.
        copyFolder(machineFolder, result, errorText, {secretKeyFileName()});
        return result;
    }
    // Reached only when there is no machine folder to copy from.
    if (!QDir().mkpath(result) && errorText)
        *errorText = tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(result));
    return result;
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents location that is not an existing folder also falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return includeTrailingSeparator(QDir::fromNativeSeparators(folder));
}

QString tempFolder()
{
    return includeTrailingSeparator(QDir::fromNativeSeparators(QDir::tempPath()));
}

QString applicationFolder()
{
    // Without an application object there is no program path, and the empty text stays empty.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return includeTrailingSeparator(dir);
}

} // namespace Platform
