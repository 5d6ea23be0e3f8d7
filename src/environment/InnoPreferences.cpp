#include "InnoPreferences.h"

#include "CommaText.h"
#include "IniDocument.h"

#include "Folders.h"
#include "SecretProtection.h"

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
} // namespace

QColor TColorToQColor(TColor AColor, const QPalette &APalette)
{
    const quint32 value = quint32(AColor);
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
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor &AColor)
{
    const QColor rgb = AColor.toRgb();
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
    FCompilerDir.clear();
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
    FProxyPassword = AValue;
    FUnreadablePassword.clear();
}

bool TInnoPreferences::TabsAboveScript() const
{
    return FTabPosition.compare(QStringLiteral("above script"), Qt::CaseInsensitive) == 0;
}

bool TInnoPreferences::LoadPreferences(const QString &AFile)
{
    FLastError.clear();
    IniDocument ini;
    QString error;
    const bool ok = ini.loadFromFile(AFile, &error);
    LoadFromIni(ini); // an unreadable file reads as empty: the defaults
    if (!ok)
        FLastError = error;
    return ok;
}

bool TInnoPreferences::SavePreferences(const QString &AFile)
{
    FLastError.clear();
    IniDocument ini;
    QString error;
    if (!ini.loadFromFile(AFile, &error)) {
        // Rewriting an unreadable file would lose what it holds.
        FLastError = error;
        return false;
    }
    SaveToIni(ini);
    const QString protectError = FLastError;
    if (!ini.saveToFile(AFile, &error)) {
        FLastError = error;
        return false;
    }
    FLastError = protectError;
    return true;
}

void TInnoPreferences::LoadFromIni(const IniDocument &AIni)
{
    const TInnoPreferences defaults;
    FLastError.clear();
    FCompilerDir = AIni.readString(kSettings, QStringLiteral("compiler_dir"), QString());
    FFontName = AIni.readString(kSettings, QStringLiteral("font_name"), defaults.FFontName);
    FFontSize = AIni.readInteger(kSettings, QStringLiteral("font_size"), defaults.FFontSize);
    FListViewFontSize = AIni.readInteger(kSettings, QStringLiteral("list_view_font_size"), defaults.FListViewFontSize);
    FOpenLastProject = AIni.readBool(kSettings, QStringLiteral("open_last_project"), defaults.FOpenLastProject);
    FInnoColorBackground = AIni.readInteger(kInnoEditor, QStringLiteral("background"), defaults.FInnoColorBackground);
    FInnoColorActive = AIni.readInteger(kInnoEditor, QStringLiteral("active_line"), defaults.FInnoColorActive);
    FPascalColorBackground = AIni.readInteger(kPascalEditor, QStringLiteral("background"), defaults.FPascalColorBackground);
    FPascalColorActive = AIni.readInteger(kPascalEditor, QStringLiteral("active_line"), defaults.FPascalColorActive);
    const QString recent = AIni.readString(kSettings, QStringLiteral("recent_files"), QString());
    FStartupSection = AIni.readString(kSettings, QStringLiteral("startup_section"), QString());
    FProxyBasicAuth = AIni.readBool(kProxy, QStringLiteral("basic_auth"), defaults.FProxyBasicAuth);
    FProxyServer = AIni.readString(kProxy, QStringLiteral("server"), QString());
    FProxyPort = AIni.readInteger(kProxy, QStringLiteral("port"), defaults.FProxyPort);
    FProxyUsername = AIni.readString(kProxy, QStringLiteral("username"), QString());
    const QString password = AIni.readString(kProxy, QStringLiteral("password"), QString());
    FTabIndent = AIni.readInteger(kSettings, QStringLiteral("tab_indent"), defaults.FTabIndent);
    FTabsToSpaces = AIni.readBool(kSettings, QStringLiteral("tabs_to_spaces"), defaults.FTabsToSpaces);
    FTabPosition = AIni.readString(kSettings, QStringLiteral("tab_position"), defaults.FTabPosition);
    FAnsiCodepage = AIni.readString(kSettings, QStringLiteral("ansi_codepage"), defaults.FAnsiCodepage);
    FWebSite = AIni.readString(kSettings, QStringLiteral("web_site"), defaults.FWebSite);

    // Values that would make the editors unusable take their defaults; a
    // negative size is as meaningless as 0.
    if (FFontName.trimmed().isEmpty())
        FFontName = kDefaultFontName;
    if (FFontSize <= 0)
        FFontSize = kDefaultFontSize;
    if (FListViewFontSize <= 0)
        FListViewFontSize = kDefaultListViewFontSize;
    if (FTabIndent <= 0)
        FTabIndent = kDefaultTabIndent;
    if (FAnsiCodepage.trimmed().isEmpty())
        FAnsiCodepage = kDefaultAnsiCodepage;
    if (FWebSite.trimmed().isEmpty())
        FWebSite = DefaultWebSite();

    FStoredPassword.clear();
    FStoredPasswordPlain.clear();
    FUnreadablePassword.clear();
    if (Platform::isProtectedValue(password)) {
        bool ok = false;
        QString error;
        FProxyPassword = Platform::unprotectSecret(password, SecretFolder(), &ok, &error);
        if (ok) {
            FStoredPassword = password;
            FStoredPasswordPlain = FProxyPassword;
        } else {
            FProxyPassword.clear();
            FUnreadablePassword = password;
            FLastError = error;
        }
    } else {
        FProxyPassword = password; // written by an older version: the password itself
    }

    FRecentFiles.clear();
    const QStringList items = SetCommaText(recent);
    for (const QString &item : items) {
        if (!item.trimmed().isEmpty())
            FRecentFiles << item;
    }
}

void TInnoPreferences::SaveToIni(IniDocument &AIni)
{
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
        AIni.writeString(kProxy, QStringLiteral("password"), FUnreadablePassword);
    } else if (!FStoredPassword.isEmpty() && FStoredPasswordPlain == FProxyPassword) {
        AIni.writeString(kProxy, QStringLiteral("password"), FStoredPassword);
    } else {
        QString error;
        const QString stored = Platform::protectSecret(FProxyPassword, folder, &error);
        if (stored.isNull()) {
            // Leave whatever the file held rather than write the password openly.
            FLastError = error;
        } else {
            AIni.writeString(kProxy, QStringLiteral("password"), stored);
            FStoredPassword = stored;
            FStoredPasswordPlain = FProxyPassword;
        }
    }

    AIni.writeInteger(kSettings, QStringLiteral("tab_indent"), FTabIndent);
    AIni.writeBool(kSettings, QStringLiteral("tabs_to_spaces"), FTabsToSpaces);
    AIni.writeString(kSettings, QStringLiteral("tab_position"), FTabPosition);
    AIni.writeString(kSettings, QStringLiteral("ansi_codepage"), FAnsiCodepage);
    AIni.writeString(kSettings, QStringLiteral("web_site"), FWebSite);
}

void TInnoPreferences::AddRecentFile(const QString &AFile)
{
    if (AFile.trimmed().isEmpty())
        return;
    for (qsizetype i = 0; i < FRecentFiles.size(); ++i) {
        if (FRecentFiles.at(i).compare(AFile, Qt::CaseInsensitive) == 0) {
            FRecentFiles.removeAt(i);
            break;
        }
    }
    FRecentFiles.prepend(AFile);
    while (FRecentFiles.size() > MaxRecentFiles)
        FRecentFiles.removeLast();
}
