/*
 * Answers where the program's settings, highlighting files, compiler and temporary folder are,
 * mostly by passing calls through to Platform functions. Each settings file name is built on
 * CommonAppData, so each call sets up the user data folder again. The compiler folder is chosen in
 * layers: DefaultCompilerDir prefers an installed compiler over the bundled one, and
 * EffectiveCompilerDir and StartupCompilerDir apply the stored preference on top of that.
 */
#include "EnvironmentPaths.h"

#include "AppVersion.h"
#include "CompilerLocation.h"
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace EnvironmentPaths {

QString CommonAppData(QString *errorText)
{
    return Platform::ensureUserDataFolder(Platform::userDataFolder(), Platform::machineDataFolder(), errorText);
}

QString SettingsFile()
{
    // No error text is asked for here, so this path is returned even when the folder could not be
    // created.
    return CommonAppData() + QStringLiteral("settings.ini");
}

QString FormsFile()
{
    return CommonAppData() + QStringLiteral("forms.ini");
}

QString HighlightInnoFile()
{
    return CommonAppData() + QStringLiteral("highlight_inno.ini");
}

QString HighlightPasFile()
{
    return CommonAppData() + QStringLiteral("highlight_pas.ini");
}

QString InnoSetupDirFromRegistry()
{
    return Platform::InnoSetupDirFromRegistry();
}

QString GetInnoToolsDir()
{
    return Platform::InnoToolsDirFromRegistry();
}

QString BundledCompilerDir()
{
    return Platform::bundledCompilerDir();
}

QString DefaultCompilerDir()
{
    const QString installed = InnoSetupDirFromRegistry();
    return installed.isEmpty() ? BundledCompilerDir() : installed;
}

bool IsBundledCompilerDir(const QString &AFolder)
{
    // A blank name never matches. Both sides go through cleanPath, so "a/b/" and "a//b" compare
    // equal.
    return !AFolder.trimmed().isEmpty() && QDir::cleanPath(AFolder) == QDir::cleanPath(BundledCompilerDir());
}

QString EffectiveCompilerDir(const QString &AStoredCompilerDir, QString *ANotice)
{
    if (ANotice)
        ANotice->clear();
    // An empty preference and the bundled folder both count as no choice, so neither gives a
    // notice.
    if (AStoredCompilerDir.trimmed().isEmpty() || IsBundledCompilerDir(AStoredCompilerDir))
        return DefaultCompilerDir();
    // A stored folder that is gone gives DefaultCompilerDir() and a notice naming both folders;
    // the stored value itself is not changed.
    if (!QFileInfo(AStoredCompilerDir).isDir()) {
        const QString fallback = DefaultCompilerDir();
        if (ANotice)
            *ANotice = QCoreApplication::translate("EnvironmentPaths",
                                                   "参数中设置的编译器文件夹 %1 不存在，改用 %2。"
                                                   "请在“参数选择”中重新选择编译器文件夹。")
                           .arg(QDir::toNativeSeparators(AStoredCompilerDir), QDir::toNativeSeparators(fallback));
        return fallback;
    }
    return Platform::includeTrailingSeparator(AStoredCompilerDir);
}

QString StartupCompilerDir(const QString &AStoredCompilerDir)
{
    // Unlike EffectiveCompilerDir, this never checks that the stored folder exists, so a deleted
    // folder is returned as stored.
    if (AStoredCompilerDir.trimmed().isEmpty())
        return DefaultCompilerDir();
    const QString stored = QDir::cleanPath(AStoredCompilerDir);
    // When no compiler is installed, the bundled folder falls through and is returned with a
    // trailing separator.
    if (stored == QDir::cleanPath(BundledCompilerDir())) {
        const QString installed = InnoSetupDirFromRegistry();
        if (!installed.isEmpty())
            return installed;
    }
    return Platform::includeTrailingSeparator(AStoredCompilerDir);
}

QString TempDir()
{
    return Platform::tempFolder();
}

int AppBuild()
{
    return Platform::AppBuild();
}

void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild)
{
    Platform::GetAppVersion(AMajor, AMinor, ARelease, ABuild);
}

QString GetAppVersionText()
{
    return Platform::GetAppVersionText();
}

} // namespace EnvironmentPaths
