/*
 * Finds Wine and maps paths between Windows and Unix form for a given prefix. prefix() supplies
 * the default prefix that toUnixPath and toWindowsPath take. findLoader tries fixed distribution
 * paths for a program's machine type, and loaderFor falls back to the plain wine command.
 * localPathFromWindows removes the long-path forms and then goes through toUnixPath, which checks
 * the prefix's dosdevices links before the built-in C: and Z: defaults.
 */
#include "Wine.h"

#include "Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Platform::Wine {

QString prefix()
{
    QString result = qEnvironmentVariable("WINEPREFIX");
    if (result.isEmpty())
        result = QDir::homePath() + QStringLiteral("/.wine");
    // Native separators become '/' and any trailing one is dropped, so callers can append
    // "/drive_c" directly.
    return excludeTrailingSeparator(QDir::fromNativeSeparators(result));
}

QString wineCommand()
{
    return QStandardPaths::findExecutable(QStringLiteral("wine"));
}

namespace {
QString existingExecutable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? path : QString();
}
} // namespace

// lookedAt is written to without a null check, so callers must pass a list. Each candidate is
// added before it is tested, so after a failure the list names every place tried.
QString findLoader(PeMachine machine, const QString &configured, QStringList *lookedAt)
{
    QStringList candidates;
    if (!configured.isEmpty())
        candidates << configured;
    else if (machine == PeMachine::X86_64)
        candidates << QStringLiteral("/usr/lib/wine/wine64") << QStringLiteral("/usr/lib64/wine/wine64");
    else if (machine == PeMachine::I386)
        candidates << QStringLiteral("/usr/lib/wine/wine") << QStringLiteral("/usr/lib/i386-linux-gnu/wine/wine");
    for (const QString &candidate : candidates) {
        *lookedAt << candidate;
        const QString found = existingExecutable(candidate);
        if (!found.isEmpty())
            return QFileInfo(found).absoluteFilePath();
    }
    // Only an unconfigured x86-64 lookup falls back to the search path; a configured file that is
    // missing gives empty without trying anywhere else.
    if (configured.isEmpty() && machine == PeMachine::X86_64) {
        *lookedAt << QStringLiteral("PATH: wine64");
        return QStandardPaths::findExecutable(QStringLiteral("wine64"));
    }
    return {};
}

QString loaderFor(PeMachine machine)
{
    // The "wine" wrapper prefers the 32-bit loader whenever wine32 is
    // installed, even where it cannot run, so name the loaders directly.
    QStringList lookedAt;
    // PeMachine::Other skips the loader search and goes straight to the wine command; the
    // looked-at list is not used here.
    const QString loader = machine == PeMachine::Other ? QString() : findLoader(machine, {}, &lookedAt);
    return loader.isEmpty() ? wineCommand() : loader;
}

bool canRun(PeMachine machine)
{
    return !loaderFor(machine).isEmpty();
}

bool runsWindowsProgramsNatively()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

QString localPathFromWindows(const QString &windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    QString path = windowsPath;
    if (path.startsWith(QLatin1String("\\\\?\\unix\\"), Qt::CaseInsensitive))
        return path.mid(8).replace(u'\\', u'/');
    if (path.startsWith(QLatin1String("\\\\?\\")))
        path = path.mid(4);
    const QString mapped = toUnixPath(path);
    // A path that cannot be mapped (a UNC share, an unknown drive) is returned unchanged rather
    // than empty.
    return mapped.isEmpty() ? windowsPath : mapped;
#endif
}

QString toUnixPath(const QString &windowsPath, const QString &winePrefix)
{
    QString path = windowsPath.trimmed();
    // Only "<letter>:" forms map; \\server\share or a bare name give empty.
    if (path.size() < 2 || path.at(1) != u':' || !path.at(0).isLetter())
        return {};
    const QChar drive = path.at(0).toLower();
    QString rest = path.mid(2);
    rest.replace(u'\\', u'/');
    // "D:" alone becomes "/", so the result is that drive's root.
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');

    const QString prefixDir = excludeTrailingSeparator(winePrefix);
    QString root;
    // The prefix's own drive links win: they say where the user put each drive.
    const QFileInfo link(prefixDir + QStringLiteral("/dosdevices/") + drive + u':');
    // exists() follows the link, so a broken dosdevices link falls through to the c and z
    // defaults.
    if (link.exists())
        root = link.canonicalFilePath();
    else if (drive == u'c')
        root = prefixDir + QStringLiteral("/drive_c");
    else if (drive == u'z')
        root = QStringLiteral("/");
    if (root.isEmpty())
        return {};
    // A root of "/" loses its slash, so Z:\etc gives /etc rather than //etc.
    if (root.endsWith(u'/'))
        root.chop(1);
    return root + rest;
}

QString toWindowsPath(const QString &unixPath, const QString &winePrefix)
{
    if (unixPath.isEmpty())
        return {};
    // The trailing slash is noted before cleanPath removes it, and is restored as a backslash at
    // the end.
    const bool trailing = unixPath.endsWith(u'/');
    QString path = QDir::cleanPath(QFileInfo(unixPath).absoluteFilePath());
    const QString driveC = QDir::cleanPath(excludeTrailingSeparator(winePrefix) + QStringLiteral("/drive_c"));
    QString result;
    // With prefix /home/u/.wine: /home/u/.wine/drive_c/x gives C:\x, the drive_c folder itself
    // gives C:\, and /tmp/a/ gives Z:\tmp\a\. The added '/' keeps a sibling such as drive_cx out
    // of C:.
    if (path == driveC)
        result = QStringLiteral("C:\\");
    else if (path.startsWith(driveC + u'/'))
        result = QStringLiteral("C:") + path.mid(driveC.size());
    else
        result = QStringLiteral("Z:") + path;
    result.replace(u'/', u'\\');
    if (trailing && !result.endsWith(u'\\'))
        result += u'\\';
    return result;
}

} // namespace Platform::Wine
