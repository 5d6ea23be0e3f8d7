#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

class IniDocument;

// A colour as stored in "settings.ini": 0x00BBGGRR for an RGB colour, or a
// system-colour reference 0xFF0000nn (the window background is 0xFF000005,
// stored as -16777211).
using TColor = qint32;
inline constexpr TColor clWindow = TColor(0xFF000005u);
inline constexpr TColor clDefaultActiveLine = 16049113; // 0xF4E3D9: red 217, green 227, blue 244

// The colour shown for a stored colour; system colours come from the palette.
QColor TColorToQColor(TColor AColor, const QPalette &APalette = QPalette());
// The stored form of an RGB colour.
TColor QColorToTColor(const QColor &AColor);

// The user's preferences, kept in "settings.ini".
class TInnoPreferences
{
public:
    TInnoPreferences();
    ~TInnoPreferences();
    TInnoPreferences(const TInnoPreferences &) = default;
    TInnoPreferences &operator=(const TInnoPreferences &) = default;

    // Reads the INI file AFile (a missing file reads as empty, giving the
    // defaults). An unreadable file also gives the defaults; then the answer
    // is false and LastError() tells why; so does a stored proxy password that
    // cannot be opened (the user must enter it again). Never stops the program.
    bool LoadPreferences(const QString &AFile);
    // Rewrites AFile from its previous content with the keys replaced, so
    // sections and keys the program does not know survive. False and LastError()
    // when the file cannot be written (the previous file is then left intact),
    // or when a new proxy password could not be protected (the rest is saved,
    // the password is not). True with a LastError() when the damaged key had
    // to be replaced by a new one: say so to the user.
    bool SavePreferences(const QString &AFile);

    // Which keys an INI document carries: the settings file holds every key; a
    // preferences file exchanged between users never holds the update site and
    // its public key (they decide what the update check trusts and runs), so an
    // import keeps the ones in use.
    enum class TIniScope { SettingsFile, Exchange };
    // Read or write the keys of the scope (Exchange: the preferences export and import).
    void LoadFromIni(const IniDocument &AIni, TIniScope AScope = TIniScope::SettingsFile);
    // *APasswordStored turns false when a new proxy password could not be
    // protected and so was left out (LastError() says why).
    void SaveToIni(IniDocument &AIni, bool *APasswordStored = nullptr, TIniScope AScope = TIniScope::SettingsFile);

    // Puts AFile first in the recent files (moving it when already listed,
    // letter case ignored), keeping at most MaxRecentFiles entries.
    void AddRecentFile(const QString &AFile);
    static constexpr int MaxRecentFiles = 10;

    // The last failure of loading, saving or password protection, for the user;
    // empty when everything went well.
    QString LastError() const { return FLastError; }

    // The folder whose key protects the proxy password; the user data folder
    // unless set.
    QString SecretFolder() const;
    void SetSecretFolder(const QString &AFolder) { FSecretFolder = AFolder; }

    // The compiler folder builds use: the folder the user chose, or, when none
    // is chosen or it no longer exists, the installed compiler's (else the
    // bundled one). Looked up at first use and again by RefreshCompilerDir().
    QString CompilerDir() const;
    // The user's choice, as "compiler_dir" in settings.ini; empty when none.
    QString StoredCompilerDir() const { return FCompilerDir; }
    // Sets the user's choice. The bundled folder is no choice (it moves with
    // the program), so it is kept as empty.
    void SetCompilerDir(const QString &AValue);
    // Looks the folder up again (a compiler installed or a folder removed since
    // is noticed) and returns CompilerDirNotice().
    QString RefreshCompilerDir();
    // Why the chosen folder is not used (it no longer exists); empty when it is.
    QString CompilerDirNotice() const;

    // Numbers outside these ranges would make the editors unusable (a huge
    // indent hangs the editor at the first Tab). Setters clamp, so loading,
    // importing and the dialog all give sane values; 0 or less means "not set"
    // and gives the default.
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 72;
    static constexpr int MinTabIndent = 1;
    static constexpr int MaxTabIndent = 16;
    static constexpr int MaxProxyPort = 65535;

    QString FontName() const { return FFontName; }
    void SetFontName(const QString &AValue) { FFontName = AValue; }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int AValue);
    bool OpenLastProject() const { return FOpenLastProject; }
    void SetOpenLastProject(bool AValue) { FOpenLastProject = AValue; }
    QStringList &RecentFiles() { return FRecentFiles; }
    const QStringList &RecentFiles() const { return FRecentFiles; }
    QString StartupSection() const { return FStartupSection; }
    void SetStartupSection(const QString &AValue) { FStartupSection = AValue; }
    int ProxyPort() const { return FProxyPort; }
    void SetProxyPort(int AValue);
    QString ProxyPassword() const { return FProxyPassword; }
    void SetProxyPassword(const QString &AValue);
    bool ProxyBasicAuth() const { return FProxyBasicAuth; }
    void SetProxyBasicAuth(bool AValue) { FProxyBasicAuth = AValue; }
    QString ProxyUsername() const { return FProxyUsername; }
    void SetProxyUsername(const QString &AValue) { FProxyUsername = AValue; }
    QString ProxyServer() const { return FProxyServer; }
    void SetProxyServer(const QString &AValue) { FProxyServer = AValue; }
    TColor InnoColorBackground() const { return FInnoColorBackground; }
    void SetInnoColorBackground(TColor AValue) { FInnoColorBackground = AValue; }
    TColor PascalColorBackground() const { return FPascalColorBackground; }
    void SetPascalColorBackground(TColor AValue) { FPascalColorBackground = AValue; }
    TColor InnoColorActive() const { return FInnoColorActive; }
    void SetInnoColorActive(TColor AValue) { FInnoColorActive = AValue; }
    TColor PascalColorActive() const { return FPascalColorActive; }
    void SetPascalColorActive(TColor AValue) { FPascalColorActive = AValue; }
    int TabIndent() const { return FTabIndent; }
    void SetTabIndent(int AValue);
    bool TabsToSpaces() const { return FTabsToSpaces; }
    void SetTabsToSpaces(bool AValue) { FTabsToSpaces = AValue; }
    QString TabPosition() const { return FTabPosition; }
    void SetTabPosition(const QString &AValue) { FTabPosition = AValue; }
    // True when the file tabs sit above the editor ("above script", letter case ignored).
    bool TabsAboveScript() const;
    int ListViewFontSize() const { return FListViewFontSize; }
    void SetListViewFontSize(int AValue);
    // The code page of script files without a byte-order mark ("GBK" unless set).
    QString AnsiCodepage() const { return FAnsiCodepage; }
    void SetAnsiCodepage(const QString &AValue) { FAnsiCodepage = AValue; }
    // The program's web site, base of every link and of the update check.
    QString WebSite() const { return FWebSite; }
    void SetWebSite(const QString &AValue) { FWebSite = AValue; }

    static QString DefaultWebSite();

    // The update signer's Ed25519 public key (base64) replacing the one built
    // into the program; empty keeps the built-in key.
    QString UpdatePublicKey() const { return FUpdatePublicKey; }
    void SetUpdatePublicKey(const QString &AValue) { FUpdatePublicKey = AValue.trimmed(); }
    // Check the script while typing; open the completion list when a trigger is typed.
    bool LiveCheck() const { return FLiveCheck; }
    void SetLiveCheck(bool AValue) { FLiveCheck = AValue; }
    bool AutoCompletion() const { return FAutoCompletion; }
    void SetAutoCompletion(bool AValue) { FAutoCompletion = AValue; }

private:
    void ResetToDefaults();

    QString FCompilerDir;
    QString FFontName;
    int FFontSize = 9;
    bool FOpenLastProject = false;
    QStringList FRecentFiles;
    QString FStartupSection;
    int FProxyPort = 0;
    QString FProxyPassword;
    bool FProxyBasicAuth = false;
    QString FProxyUsername;
    QString FProxyServer;
    TColor FInnoColorBackground = clWindow;
    TColor FPascalColorBackground = clWindow;
    TColor FInnoColorActive = clDefaultActiveLine;
    TColor FPascalColorActive = clDefaultActiveLine;
    int FTabIndent = 2;
    bool FTabsToSpaces = true;
    QString FTabPosition;
    int FListViewFontSize = 8;
    QString FAnsiCodepage;
    QString FWebSite;
    QString FUpdatePublicKey;
    bool FLiveCheck = true;
    bool FAutoCompletion = true;

    // The folder builds use, looked up lazily from FCompilerDir.
    mutable QString FEffectiveCompilerDir;
    mutable QString FCompilerDirNotice;
    mutable bool FCompilerDirResolved = false;

    QString FSecretFolder;
    QString FLastError;
    // The stored protected text and the password it holds, so an unchanged
    // password is written back as it was.
    QString FStoredPassword;
    QString FStoredPasswordPlain;
    // A protected value that could not be opened (damaged, or the key is
    // missing): written back unchanged until the user sets a new password.
    QString FUnreadablePassword;
};
