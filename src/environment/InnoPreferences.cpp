/*
 * Holds the user's preferences with their defaults and moves them to and from an IniDocument in
 * the sections "settings", "inno_editor", "pascal_editor" and "proxy". LoadPreferences and
 * SavePreferences wrap LoadFromIni and SaveToIni around a file, and saving reads the file first so
 * keys this class does not know survive. The setters bring sizes and the port into range, both on
 * load and when called directly. The compiler folder is resolved lazily and cached until the
 * stored choice changes. The proxy password is written only in protected form, and that protected
 * text is remembered so an unchanged password is not protected again.
 */
#include "InnoPreferences.h"

#include "CommaText.h"
#include "EnvironmentPaths.h"
#include "IniDocument.h"

#include "Folders.h"
#include "SecretProtection.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
const QString kSettings = QStringLiteral("settings");
const QString kInnoEditor = QStringLiteral("inno_editor");
const QString kPascalEditor = QStringLiteral("pascal_editor");
const QString kProxy = QStringLiteral("proxy");

const QString kDefaultFontName = QStringLiteral("Courier New");
const QString kDefaultTabPosition = QStringLiteral("Below Script");
const QString kDefaultAnsiCodepage = QStringLiteral("GBK");
constexpr int kDefaultFontSize = 9;
constexpr int kDefaultListViewFontSize = 8;
constexpr int kDefaultTabIndent = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("TInnoPreferences", text);
}

// 0 or less means "not set"; anything else is brought into the range.
int saneValue(int AValue, int AMin, int AMax, int ADefault)
{
    // Example: saneValue(0, MinFontSize, MaxFontSize, 9) gives 9, and a value above MaxFontSize
    // becomes MaxFontSize.
    return AValue <= 0 ? ADefault : std::clamp(AValue, AMin, AMax);
}
} // namespace

QColor TColorToQColor(TColor AColor, const QPalette &APalette)
{
    const quint32 value = quint32(AColor);
    // A stored colour keeps red in the low byte, then green, then blue; a top byte of all ones
    // marks a colour taken from APalette instead.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        // The system colours the program stores; anything else falls back to the window colour.
        switch (value & 0xFFu) {
        case 5: return APalette.color(QPalette::Base);            // window background
        case 8: return APalette.color(QPalette::Text);            // window text
        case 13: return APalette.color(QPalette::Highlight);
        case 14: return APalette.color(QPalette::HighlightedText);
        case 15: return APalette.color(QPalette::Button);         // button face
        case 18: return APalette.color(QPalette::ButtonText);
        default: return APalette.color(QPalette::Base);
        }
    }
    // Example: 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor &AColor)
{
    const QColor rgb = AColor.toRgb();
    // Alpha is dropped and the top byte stays zero, so a converted colour is never read back as a
    // palette colour.
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

TInnoPreferences::TInnoPreferences()
{
    ResetToDefaults();
}

TInnoPreferences::~TInnoPreferences() = default;

QString TInnoPreferences::DefaultWebSite()
{
    return QStringLiteral("https://sarvel.example.org/");
}

void TInnoPreferences::ResetToDefaults()
{
    // An empty compiler folder means no choice, and the effective folder is worked out on the next
    // CompilerDir() call.
    FCompilerDir.clear();
    FCompilerDirResolved = false;
    FFontName = kDefaultFontName;
    FFontSize = kDefaultFontSize;
    FOpenLastProject = false;
    FRecentFiles.clear();
    FStartupSection.clear();
    FProxyPort = 0;
    FProxyPassword.clear();
    FProxyBasicAuth = false;
    FProxyUsername.clear();
    FProxyServer.clear();
    FInnoColorBackground = clWindow;
    FPascalColorBackground = clWindow;
    FInnoColorActive = clDefaultActiveLine;
    FPascalColorActive = clDefaultActiveLine;
    FTabIndent = kDefaultTabIndent;
    FTabsToSpaces = true;
    FTabPosition = kDefaultTabPosition;
    FListViewFontSize = kDefaultListViewFontSize;
    FAnsiCodepage = kDefaultAnsiCodepage;
    FWebSite = DefaultWebSite();
    FUpdatePublicKey.clear();
    FLiveCheck = true;
    FAutoCompletion = true;
    FStoredPassword.clear();
    FStoredPasswordPlain.clear();
    FUnreadablePassword.clear();
}

QString TInnoPreferences::SecretFolder() const
{
    return FSecretFolder.isEmpty() ? Platform::userDataFolder() : FSecretFolder;
}

void TInnoPreferences::SetProxyPassword(const QString &AValue)
{
    // With the unreadable stored value cleared, the next save writes the new password in its
    // place, or an empty key when the new password is empty.
    FProxyPassword = AValue;
    FUnreadablePassword.clear();
}

QString TInnoPreferences::CompilerDir() const
{
    // The folder's existence is checked only while resolving, so a folder removed later goes
    // unnoticed until SetCompilerDir or RefreshCompilerDir clears the cache.
    if (!FCompilerDirResolved) {
        FEffectiveCompilerDir = EnvironmentPaths::EffectiveCompilerDir(FCompilerDir, &FCompilerDirNotice);
        FCompilerDirResolved = true;
    }
    return FEffectiveCompilerDir;
}

void TInnoPreferences::SetCompilerDir(const QString &AValue)
{
    // The bundled folder is kept as empty, so the file records no choice and DefaultCompilerDir
    // picks up a compiler installed later.
    FCompilerDir = EnvironmentPaths::IsBundledCompilerDir(AValue) ? QString() : AValue.trimmed();
    FCompilerDirResolved = false;
}

QString TInnoPreferences::RefreshCompilerDir()
{
    FCompilerDirResolved = false;
    // This forces a fresh existence check. The notice is empty unless a stored folder has gone
    // missing.
    return CompilerDirNotice();
}

QString TInnoPreferences::CompilerDirNotice() const
{
    // The call is made for its side effect: resolving fills FCompilerDirNotice.
    CompilerDir();
    return FCompilerDirNotice;
}

void TInnoPreferences::SetFontSize(int AValue)
{
    FFontSize = saneValue(AValue, MinFontSize, MaxFontSize, kDefaultFontSize);
}

void TInnoPreferences::SetListViewFontSize(int AValue)
{
    FListViewFontSize = saneValue(AValue, MinFontSize, MaxFontSize, kDefaultListViewFontSize);
}

void TInnoPreferences::SetTabIndent(int AValue)
{
    FTabIndent = saneValue(AValue, MinTabIndent, MaxTabIndent, kDefaultTabIndent);
}

void TInnoPreferences::SetProxyPort(int AValue)
{
    // A value out of range is reset to 0, the default, rather than clamped.
    FProxyPort = AValue < 0 || AValue > MaxProxyPort ? 0 : AValue;
}

bool TInnoPreferences::TabsAboveScript() const
{
    // Only "Above Script" in any letter case counts; the default "Below Script" and any unknown
    // text give false.
    return FTabPosition.compare(QStringLiteral("above script"), Qt::CaseInsensitive) == 0;
}

bool TInnoPreferences::LoadPreferences(const QString &AFile)
{
    FLastError.clear();
    IniDocument ini;
    QString error;
    const bool ok = ini.loadFromFile(AFile, &error);
    // LoadFromIni clears FLastError, so the file's error is set after it. A stored password that
    // cannot be read also makes this return false.
    LoadFromIni(ini); // an unreadable file reads as empty: the defaults
    if (!ok)
        FLastError = error;
    return FLastError.isEmpty();
}

bool TInnoPreferences::SavePreferences(const QString &AFile)
{
    FLastError.clear();
    IniDocument ini;
    QString error;
    // An unreadable file is left untouched and nothing is written.
    if (!ini.loadFromFile(AFile, &error)) {
        // Rewriting an unreadable file would lose what it holds.
        FLastError = error;
        return false;
    }
    bool passwordStored = true;
    SaveToIni(ini, &passwordStored);
    // SaveToIni may leave a protection error or notice in FLastError. It is kept when the file is
    // written and replaced by the write error otherwise.
    const QString protectError = FLastError;
    if (!ini.saveToFile(AFile, &error)) {
        FLastError = error;
        return false;
    }
    FLastError = protectError;
    // Returns false also when the file was written but the password could not be protected; a
    // notice alone does not make it false.
    return passwordStored;
}

void TInnoPreferences::LoadFromIni(const IniDocument &AIni, TIniScope AScope)
{
    // A fresh object supplies the default for each key that is missing from the file.
    const TInnoPreferences defaults;
    // These are kept so an Exchange load can restore them: an exchanged file never changes the
    // update site or its key.
    const QString webSite = FWebSite;
    const QString publicKey = FUpdatePublicKey;
    FLastError.clear();
    // Going through the setters applies the same bundled-folder handling, trimming and range
    // checks as a direct call.
    SetCompilerDir(AIni.readString(kSettings, QStringLiteral("compiler_dir"), QString()));
    FFontName = AIni.readString(kSettings, QStringLiteral("font_name"), defaults.FFontName);
    SetFontSize(AIni.readInteger(kSettings, QStringLiteral("font_size"), defaults.FFontSize));
    SetListViewFontSize(AIni.readInteger(kSettings, QStringLiteral("list_view_font_size"), defaults.FListViewFontSize));
    FOpenLastProject = AIni.readBool(kSettings, QStringLiteral("open_last_project"), defaults.FOpenLastProject);
    // Colours are read with readInteger, so a palette colour stored as a negative decimal or in
    // hexadecimal reads back the same.
    FInnoColorBackground = AIni.readInteger(kInnoEditor, QStringLiteral("background"), defaults.FInnoColorBackground);
    FInnoColorActive = AIni.readInteger(kInnoEditor, QStringLiteral("active_line"), defaults.FInnoColorActive);
    FPascalColorBackground = AIni.readInteger(kPascalEditor, QStringLiteral("background"), defaults.FPascalColorBackground);
    FPascalColorActive = AIni.readInteger(kPascalEditor, QStringLiteral("active_line"), defaults.FPascalColorActive);
    const QString recent = AIni.readString(kSettings, QStringLiteral("recent_files"), QString());
    FStartupSection = AIni.readString(kSettings, QStringLiteral("startup_section"), QString());
    FProxyBasicAuth = AIni.readBool(kProxy, QStringLiteral("basic_auth"), defaults.FProxyBasicAuth);
    FProxyServer = AIni.readString(kProxy, QStringLiteral("server"), QString());
    SetProxyPort(AIni.readInteger(kProxy, QStringLiteral("port"), defaults.FProxyPort));
    FProxyUsername = AIni.readString(kProxy, QStringLiteral("username"), QString());
    const QString password = AIni.readString(kProxy, QStringLiteral("password"), QString());
    SetTabIndent(AIni.readInteger(kSettings, QStringLiteral("tab_indent"), defaults.FTabIndent));
    FTabsToSpaces = AIni.readBool(kSettings, QStringLiteral("tabs_to_spaces"), defaults.FTabsToSpaces);
    FTabPosition = AIni.readString(kSettings, QStringLiteral("tab_position"), defaults.FTabPosition);
    FAnsiCodepage = AIni.readString(kSettings, QStringLiteral("ansi_codepage"), defaults.FAnsiCodepage);
    FWebSite = AIni.readString(kSettings, QStringLiteral("web_site"), defaults.FWebSite);
    SetUpdatePublicKey(AIni.readString(kSettings, QStringLiteral("update_public_key"), QString()));
    FLiveCheck = AIni.readBool(kSettings, QStringLiteral("live_check"), defaults.FLiveCheck);
    FAutoCompletion = AIni.readBool(kSettings, QStringLiteral("auto_completion"), defaults.FAutoCompletion);

    // The default given to readString applies only to a missing key; a key that is present but
    // blank is caught here.
    if (FFontName.trimmed().isEmpty())
        FFontName = kDefaultFontName;
    if (FAnsiCodepage.trimmed().isEmpty())
        FAnsiCodepage = kDefaultAnsiCodepage;
    if (FWebSite.trimmed().isEmpty())
        FWebSite = DefaultWebSite();
    if (AScope == TIniScope::Exchange) {
        FWebSite = webSite;
        FUpdatePublicKey = publicKey;
    }

    FStoredPassword.clear();
    FStoredPasswordPlain.clear();
    FUnreadablePassword.clear();
    // Protected text is unprotected using SecretFolder(); a failure leaves the password empty and
    // sets FLastError.
    if (Platform::isProtectedValue(password)) {
        bool ok = false;
        QString error;
        FProxyPassword = Platform::unprotectSecret(password, SecretFolder(), &ok, &error);
        if (ok) {
            // Both forms are remembered, so saving an unchanged password writes the same protected
            // text back.
            FStoredPassword = password;
            FStoredPasswordPlain = FProxyPassword;
        } else {
            FProxyPassword.clear();
            // The protected text is kept so that a save writes it back unchanged instead of
            // erasing the password.
            FUnreadablePassword = password;
            FLastError = tr("无法读取保存的代理密码：%1\n请在“参数选择”的“Internet 更新”页重新输入代理密码。").arg(error);
        }
    } else {
        FProxyPassword = password; // written by an older version: the password itself
    }

    FRecentFiles.clear();
    // Blank items are dropped: "a.iss,,b.iss" gives a.iss and b.iss.
    const QStringList items = SetCommaText(recent);
    for (const QString &item : items) {
        if (!item.trimmed().isEmpty())
            FRecentFiles << item;
    }
}

void TInnoPreferences::SaveToIni(IniDocument &AIni, bool *APasswordStored, TIniScope AScope)
{
    // Keys go out in this order, which is also the order new keys take in a file that lacks them.
    AIni.writeString(kSettings, QStringLiteral("compiler_dir"), FCompilerDir);
    AIni.writeString(kSettings, QStringLiteral("font_name"), FFontName);
    AIni.writeInteger(kSettings, QStringLiteral("font_size"), FFontSize);
    AIni.writeInteger(kSettings, QStringLiteral("list_view_font_size"), FListViewFontSize);
    AIni.writeBool(kSettings, QStringLiteral("open_last_project"), FOpenLastProject);
    AIni.writeInteger(kInnoEditor, QStringLiteral("background"), FInnoColorBackground);
    AIni.writeInteger(kInnoEditor, QStringLiteral("active_line"), FInnoColorActive);
    AIni.writeInteger(kPascalEditor, QStringLiteral("background"), FPascalColorBackground);
    AIni.writeInteger(kPascalEditor, QStringLiteral("active_line"), FPascalColorActive);
    AIni.writeString(kSettings, QStringLiteral("recent_files"), CommaText(FRecentFiles));
    AIni.writeString(kSettings, QStringLiteral("startup_section"), FStartupSection);
    AIni.writeBool(kProxy, QStringLiteral("basic_auth"), FProxyBasicAuth);
    AIni.writeString(kProxy, QStringLiteral("server"), FProxyServer);
    AIni.writeInteger(kProxy, QStringLiteral("port"), FProxyPort);
    AIni.writeString(kProxy, QStringLiteral("username"), FProxyUsername);

    // The password is never written in the clear.
    const QString folder = SecretFolder();
    if (FProxyPassword.isEmpty()) {
        // With no password in hand, the value that could not be read is written back, or an empty
        // key when there is none.
        AIni.writeString(kProxy, QStringLiteral("password"), FUnreadablePassword);
    } else if (!FStoredPassword.isEmpty() && FStoredPasswordPlain == FProxyPassword) {
        // The password has not changed since it was last read or protected, so its protected text
        // is reused without protecting it again.
        AIni.writeString(kProxy, QStringLiteral("password"), FStoredPassword);
    } else {
        QString error;
        QString notice;
        const QString stored = Platform::protectSecret(FProxyPassword, folder, &error, &notice);
        // A null result means protection failed, and the key keeps whatever the file held.
        if (stored.isNull()) {
            // Leave whatever the file held rather than write the password openly.
            FLastError = tr("代理密码没有保存：%1").arg(error);
            if (APasswordStored)
                *APasswordStored = false;
        } else {
            // A successful protection may still come with a notice, which is passed on through
            // FLastError.
            FLastError = notice;
            AIni.writeString(kProxy, QStringLiteral("password"), stored);
            FStoredPassword = stored;
            FStoredPasswordPlain = FProxyPassword;
        }
    }

    AIni.writeInteger(kSettings, QStringLiteral("tab_indent"), FTabIndent);
    AIni.writeBool(kSettings, QStringLiteral("tabs_to_spaces"), FTabsToSpaces);
    AIni.writeString(kSettings, QStringLiteral("tab_position"), FTabPosition);
    AIni.writeString(kSettings, QStringLiteral("ansi_codepage"), FAnsiCodepage);
    // Only the settings file holds the update site and key; any other scope leaves them out.
    if (AScope == TIniScope::SettingsFile) {
        AIni.writeString(kSettings, QStringLiteral("web_site"), FWebSite);
        AIni.writeString(kSettings, QStringLiteral("update_public_key"), FUpdatePublicKey);
    }
    AIni.writeBool(kSettings, QStringLiteral("live_check"), FLiveCheck);
    AIni.writeBool(kSettings, QStringLiteral("auto_completion"), FAutoCompletion);
}

void TInnoPreferences::AddRecentFile(const QString &AFile)
{
    if (AFile.trimmed().isEmpty())
        return;
    // Matching ignores case. The old entry is removed and the new spelling goes to the front:
    // adding "A.ISS" to [b.iss, a.iss] gives [A.ISS, b.iss].
    for (qsizetype i = 0; i < FRecentFiles.size(); ++i) {
        if (FRecentFiles.at(i).compare(AFile, Qt::CaseInsensitive) == 0) {
            FRecentFiles.removeAt(i);
            break;
        }
    }
    FRecentFiles.prepend(AFile);
    // Entries past MaxRecentFiles fall off the end, oldest first.
    while (FRecentFiles.size() > MaxRecentFiles)
        FRecentFiles.removeLast();
}
