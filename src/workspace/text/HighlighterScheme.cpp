/*
 * Holds the colour and font style of each highlighting element for the Inno script or the Pascal
 * lexer, and reads and writes them as INI sections named by a prefix plus the element key.
 * Defaults builds the element list with its colours. LoadFromIni then overrides only what the file
 * holds with a valid value, so a missing or broken entry keeps the default. The file functions
 * wrap an IniDocument around these, and saving keeps the file's other lines.
 */
#include "HighlighterScheme.h"

#include "IniDocument.h"
#include "LexerStyles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Colours are given as "#rrggbb" text and parsed by QColor::fromString; Underline keeps the
// default of THighlightElement.
THighlightElement element(const char *AKey, const QString &AName, int AStyle, const char *AColor,
                          bool ABold = false, bool AItalic = false)
{
    THighlightElement e;
    e.Key = QString::fromLatin1(AKey);
    e.DisplayName = AName;
    e.Style = AStyle;
    e.Foreground = QColor::fromString(QLatin1String(AColor));
    e.Bold = ABold;
    e.Italic = AItalic;
    return e;
}

// Older files were written by QSettings, which may have put a value in quotes.
QString unquoted(const QString &AValue)
{
    // Removes one pair of surrounding quotes and the blanks inside them, e.g. "\"true\"" becomes
    // "true"; a lone quote is left as it is.
    if (AValue.size() >= 2 && AValue.startsWith(u'"') && AValue.endsWith(u'"'))
        return AValue.mid(1, AValue.size() - 2).trimmed();
    return AValue;
}

bool readBool(const IniDocument &AIni, const QString &ASection, const QString &AKey, bool ADefault)
{
    // Lower-cased first, so "TRUE" and "Yes" count; any other value, an absent key included, keeps
    // ADefault.
    const QString s = unquoted(AIni.readString(ASection, AKey)).toLower();
    if (s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("no"))
        return false;
    return ADefault;
}

} // namespace

THighlighterScheme THighlighterScheme::Defaults(TKind AKind)
{
    THighlighterScheme s;
    s.FKind = AKind;
    // Style numbers come from the lexer's style namespace; the order here is the order of the
    // element list.
    if (AKind == TKind::InnoScript) {
        using namespace InnoStyle;
        s.FElements = {
            element("Constant", tr("常量"), Constant, "#7a1fa2"),
            element("Identifier", tr("标识符"), Identifier, "#000000"),
            element("Section", tr("区段"), Section, "#000080", true),
            element("String", tr("字符串"), String, "#a31515"),
            element("Comment", tr("注释"), Comment, "#008000", false, true),
            element("Key", tr("关键字"), Key, "#0000ff"),
            element("Preprocessor", tr("预处理器 (ISPP)"), Preprocessor, "#9c5d00"),
            element("CompilerDirective", tr("编译器指令"), CompilerDirective, "#0451a5", true),
            element("Parameter", tr("参数"), Parameter, "#267f99"),
            element("Number", tr("数字"), Number, "#098658"),
        };
    } else {
        using namespace PascalStyle;
        s.FElements = {
            element("Comment", tr("注释"), Comment, "#008000", false, true),
            element("Constant", tr("常量"), Constant, "#7a1fa2"),
            element("Directive", tr("指令"), Directive, "#9c5d00"),
            element("Key", tr("关键字"), Key, "#00008b", true),
            element("Number", tr("数字"), Number, "#098658"),
            element("String", tr("字符串"), String, "#a31515"),
            element("Symbol", tr("符号"), Symbol, "#000000"),
            element("Identifier", tr("标识符"), Identifier, "#000000"),
        };
    }
    return s;
}

QString THighlighterScheme::FileName(TKind AKind)
{
    return AKind == TKind::InnoScript ? QStringLiteral("highlight_inno.ini") : QStringLiteral("highlight_pas.ini");
}

QString THighlighterScheme::FilePath(const QString &AFolder, TKind AKind)
{
    return QDir(AFolder).filePath(FileName(AKind));
}

THighlightElement *THighlighterScheme::Element(const QString &AKey)
{
    // Keys compare without case, so "comment" finds "Comment"; the first match wins.
    for (auto &e : FElements)
        if (e.Key.compare(AKey, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const THighlightElement *THighlighterScheme::Element(const QString &AKey) const
{
    // Shares the lookup of the non-const overload and hands the result back as const.
    return const_cast<THighlighterScheme *>(this)->Element(AKey);
}

const THighlightElement *THighlighterScheme::ElementOfStyle(int AStyle) const
{
    // The first element with that style number, or null for a style no element has.
    for (const auto &e : FElements)
        if (e.Style == AStyle)
            return &e;
    return nullptr;
}

void THighlighterScheme::LoadFromIni(const IniDocument &AIni, const QString &AGroupPrefix)
{
    for (auto &e : FElements) {
        const QString section = AGroupPrefix + e.Key;
        const QColor c = QColor::fromString(unquoted(AIni.readString(section, QStringLiteral("Foreground"))));
        // An invalid or missing colour leaves the current one.
        if (c.isValid())
            e.Foreground = c;
        e.Bold = readBool(AIni, section, QStringLiteral("Bold"), e.Bold);
        e.Italic = readBool(AIni, section, QStringLiteral("Italic"), e.Italic);
        e.Underline = readBool(AIni, section, QStringLiteral("Underline"), e.Underline);
    }
}

void THighlighterScheme::SaveToIni(IniDocument &AIni, const QString &AGroupPrefix) const
{
    const auto text = [](bool AValue) { return AValue ? QStringLiteral("true") : QStringLiteral("false"); };
    for (const auto &e : FElements) {
        const QString section = AGroupPrefix + e.Key;
        // Colours are written as "#rrggbb" and flags as "true" or "false", both forms LoadFromIni
        // reads back.
        AIni.writeString(section, QStringLiteral("Foreground"), e.Foreground.name(QColor::HexRgb));
        AIni.writeString(section, QStringLiteral("Bold"), text(e.Bold));
        AIni.writeString(section, QStringLiteral("Italic"), text(e.Italic));
        AIni.writeString(section, QStringLiteral("Underline"), text(e.Underline));
    }
}

bool THighlighterScheme::LoadFromFile(const QString &AFileName, QString *AError)
{
    const QFileInfo info(AFileName);
    // A missing file answers false without an error text, so the caller keeps the defaults; a
    // symbolic link is passed to the loader even when its target is absent.
    if (!info.exists() && !info.isSymLink())
        return false;
    IniDocument ini;
    QString error;
    if (!ini.loadFromFile(AFileName, &error)) {
        if (AError)
            *AError = tr("无法读取高亮设置文件：%1").arg(error);
        return false;
    }
    // Uses the default group prefix, as SaveToFile does.
    LoadFromIni(ini);
    return true;
}

bool THighlighterScheme::SaveToFile(const QString &AFileName, QString *AError) const
{
    IniDocument ini;
    QString error;
    // Lines of the old file the scheme does not own are kept; an unreadable
    // old file is refused below when it is not a regular file.
    ini.loadFromFile(AFileName);
    SaveToIni(ini);
    // The message carries the error text from saveToFile.
    if (!ini.saveToFile(AFileName, &error)) {
        if (AError)
            *AError = tr("无法写入高亮设置文件：%1").arg(error);
        return false;
    }
    return true;
}
