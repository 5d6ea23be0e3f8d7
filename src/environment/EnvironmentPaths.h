#pragma once

#include <QString>

// Where the program's files are. Every folder ends with "/" (the program's
// separator on every system; see Platform::includeTrailingSeparator); an empty
// result stays empty. The base form's environment properties sit on these.
namespace EnvironmentPaths {

// The user data folder ("$XDG_CONFIG_HOME/Sarvel/"), created at first use:
// when it is missing the machine folder is copied into it, or it is created
// with all missing parents. When it cannot be created *errorText (when given)
// says why; the folder name is returned all the same.
QString CommonAppData(QString *errorText = nullptr);

QString SettingsFile();      // CommonAppData() + "settings.ini"
QString FormsFile();         // CommonAppData() + "forms.ini"
QString HighlightInnoFile(); // CommonAppData() + "highlight_inno.ini"
QString HighlightPasFile();  // CommonAppData() + "highlight_pas.ini"

// The installed compiler's folder from the registry (the Wine prefix's on
// Unix); empty when none is installed.
QString InnoSetupDirFromRegistry();
// The InnoTools Downloader folder; empty when missing.
QString GetInnoToolsDir();
// The compiler folder shipped with the program.
QString BundledCompilerDir();
// The compiler folder to use when the preferences name none: the installed
// compiler, else the bundled one.
QString DefaultCompilerDir();
// The compiler folder builds use, from the folder the user chose (the stored
// preference): no choice, or the bundled folder (stored by older versions),
// gives DefaultCompilerDir(); a chosen folder that no longer exists gives
// DefaultCompilerDir() too, and *ANotice says so. Otherwise the chosen folder.
QString EffectiveCompilerDir(const QString &AStoredCompilerDir, QString *ANotice = nullptr);
// True when AFolder is the bundled compiler folder.
bool IsBundledCompilerDir(const QString &AFolder);
// Older form of EffectiveCompilerDir, for callers not yet moved to it.
// The compiler folder for a start of the program, from the stored preference:
// an empty one becomes DefaultCompilerDir(); the bundled folder, once stored,
// gives way to a compiler installed since, so installing one later is noticed.
// Any other stored folder is kept.
QString StartupCompilerDir(const QString &AStoredCompilerDir);

// The system's temporary folder.
QString TempDir();

int AppBuild();
void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild);
QString GetAppVersionText();

} // namespace EnvironmentPaths
