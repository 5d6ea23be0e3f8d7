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
    // is false and LastError() tells why. Never stops the program.
    bool LoadPreferences(const QString &AFile);
    // Rewrites AFile from its previous content with the keys replaced, so
    // sections and keys the program does not know survive. False and LastError()
    // when the file cannot be written (the previous file is then left intact).
    bool SavePreferences(const QString &AFile);

    // Read or write every key (also used by the preferences export and import).
    void LoadFromIni(const IniDocument &AIni);
    void SaveToIni(IniDocument &AIni);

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

    QString CompilerDir() const { return FCompilerDir; }
    void SetCompilerDir(const QString &AValue) { FCompilerDir = AValue; }
    QString FontName() const { return FFontName; }
    void SetFontName(const QString &AValue) { FFontName = AValue; }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int AValue) { FFontSize = AValue; }
    bool OpenLastProject() const { return FOpenLastProject; }
    void SetOpenLastProject(bool AValue) { FOpenLastProject = AValue; }
    QStringList &RecentFiles() { return FRecentFiles; }
    const QStringList &RecentFiles() const { return FRecentFiles; }
    QString StartupSection() const { return FStartupSection; }
    void SetStartupSection(const QString &AValue) { FStartupSection = AValue; }
    int ProxyPort() const { return FProxyPort; }
    void SetProxyPort(int AValue) { FProxyPort = AValue; }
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
    void SetTabIndent(int AValue) { FTabIndent = AValue; }
    bool TabsToSpaces() const { return FTabsToSpaces; }
    void SetTabsToSpaces(bool AValue) { FTabsToSpaces = AValue; }
    QString TabPosition() const { return FTabPosition; }
    void SetTabPosition(const QString &AValue) { FTabPosition = AValue; }
    // True when the file tabs sit above the editor ("above script", letter case ignored).
    bool TabsAboveScript() const;
    int ListViewFontSize() const { return FListViewFontSize; }
    void SetListViewFontSize(int AValue) { FListViewFontSize = AValue; }
    // The code page of script files without a byte-order mark ("GBK" unless set).
    QString AnsiCodepage() const { return FAnsiCodepage; }
    void SetAnsiCodepage(const QString &AValue) { FAnsiCodepage = AValue; }
    // The program's web site, base of every link and of the update check.
    QString WebSite() const { return FWebSite; }
    void SetWebSite(const QString &AValue) { FWebSite = AValue; }

    static QString DefaultWebSite();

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
