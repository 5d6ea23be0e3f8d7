#include "HighlighterScheme.h"

#include "LexerStyles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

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

bool readBool(const QVariant &AValue, bool ADefault)
{
    if (!AValue.isValid())
        return ADefault;
    const QString s = AValue.toString().trimmed().toLower();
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
    for (auto &e : FElements)
        if (e.Key.compare(AKey, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const THighlightElement *THighlighterScheme::Element(const QString &AKey) const
{
    return const_cast<THighlighterScheme *>(this)->Element(AKey);
}

const THighlightElement *THighlighterScheme::ElementOfStyle(int AStyle) const
{
    for (const auto &e : FElements)
        if (e.Style == AStyle)
            return &e;
    return nullptr;
}

void THighlighterScheme::LoadFromSettings(QSettings &ASettings, const QString &AGroupPrefix)
{
    for (auto &e : FElements) {
        ASettings.beginGroup(AGroupPrefix + e.Key);
        const QVariant fg = ASettings.value(QStringLiteral("Foreground"));
        if (fg.isValid()) {
            const QColor c = QColor::fromString(fg.toString().trimmed());
            if (c.isValid())
                e.Foreground = c;
        }
        e.Bold = readBool(ASettings.value(QStringLiteral("Bold")), e.Bold);
        e.Italic = readBool(ASettings.value(QStringLiteral("Italic")), e.Italic);
        e.Underline = readBool(ASettings.value(QStringLiteral("Underline")), e.Underline);
        ASettings.endGroup();
    }
}

void THighlighterScheme::SaveToSettings(QSettings &ASettings, const QString &AGroupPrefix) const
{
    for (const auto &e : FElements) {
        ASettings.beginGroup(AGroupPrefix + e.Key);
        ASettings.setValue(QStringLiteral("Foreground"), e.Foreground.name(QColor::HexRgb));
        ASettings.setValue(QStringLiteral("Bold"), e.Bold);
        ASettings.setValue(QStringLiteral("Italic"), e.Italic);
        ASettings.setValue(QStringLiteral("Underline"), e.Underline);
        ASettings.endGroup();
    }
}

bool THighlighterScheme::LoadFromFile(const QString &AFileName, QString *AError)
{
    const QFileInfo info(AFileName);
    if (!info.isFile())
        return false;
    if (!info.isReadable()) {
        if (AError)
            *AError = tr("无法读取高亮设置文件 \"%1\"。").arg(QDir::toNativeSeparators(AFileName));
        return false;
    }
    QSettings settings(AFileName, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        if (AError)
            *AError = tr("高亮设置文件 \"%1\" 的格式不正确。").arg(QDir::toNativeSeparators(AFileName));
        return false;
    }
    LoadFromSettings(settings);
    return true;
}

bool THighlighterScheme::SaveToFile(const QString &AFileName, QString *AError) const
{
    QSettings settings(AFileName, QSettings::IniFormat);
    settings.clear();
    SaveToSettings(settings);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (AError)
            *AError = tr("无法写入高亮设置文件 \"%1\"。").arg(QDir::toNativeSeparators(AFileName));
        return false;
    }
    return true;
}
