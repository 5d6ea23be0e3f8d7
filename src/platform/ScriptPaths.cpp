/*
 * Maps installer-script paths between backslash form and local form; on Windows they only get
 * native separators, and elsewhere only the separator characters are swapped.
 */
#include "ScriptPaths.h"

#include <QDir>

namespace Platform {

QString scriptPathToLocal(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString local = path;
    local.replace(u'\\', u'/');
    return local;
#endif
}

QString localPathToScript(const QString &path, bool useBackslashes)
{
#ifdef Q_OS_WIN
    Q_UNUSED(useBackslashes);
    return QDir::toNativeSeparators(path);
#else
    if (!useBackslashes)
        return path;
    QString script = path;
    script.replace(u'/', u'\\');
    return script;
#endif
}

} // namespace Platform
