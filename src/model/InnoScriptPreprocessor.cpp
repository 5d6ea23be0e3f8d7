// Preprocessor awareness of the document: #define table, inline {#Name}
// substitution and the #include list.
#include "IncludePathEvaluator.h"
#include "InnoScript.h"
#include "ModelStrings.h"

#include <QDir>

namespace {

QString withoutTrailingSeparator(QString APath)
{
    if (!APath.isEmpty() && (APath.back() == u'\\' || APath.back() == u'/'))
        APath.chop(1);
    return APath;
}

// Folder of the document's file, or its base folder when it has none.
QString documentFolder(const TInnoScript &AScript)
{
    if (!AScript.Filename().isEmpty())
        return withoutTrailingSeparator(AScript.FilePath());
    return withoutTrailingSeparator(QDir::toNativeSeparators(AScript.BaseDir()));
}

} // namespace

QString TDocumentIncludeHost::SourcePath() const
{
    return documentFolder(FScript) + QDir::separator();
}

QString TDocumentIncludeHost::CompilerPath() const
{
    return FScript.InnoSetupDir();
}

QString TDocumentIncludeHost::ResolvePath(const QString &APath) const
{
    return FScript.ResolvePath(APath);
}

void TInnoScript::RefreshISPPDefines()
{
    FISPP_Defines.clear();
    FISPP_Defines << QStringLiteral("SourcePath=") + documentFolder(*this)
                  << QStringLiteral("CompilerPath=") + withoutTrailingSeparator(FInnoSetupDir);

    static const QString kDefine = QStringLiteral("#define ");
    const TInnoScriptLines &lines = *FScript;
    for (int i = 0; i < lines.Count(); ++i) {
        const QStringView line = InnoTrimView(lines[i]);
        if (!line.startsWith(kDefine))   // exact case: "#Define" is not a define
            continue;
        const QStringView rest = InnoTrimView(line.mid(line.indexOf(u' ') + 1));
        const qsizetype space = rest.indexOf(u' ');
        const QString name = InnoTrimView(space < 0 ? rest : rest.left(space)).toString();
        QStringView value = space < 0 ? QStringView() : InnoTrimView(rest.mid(space + 1));
        // Only the first quoted part counts: #define X Y + "z" gives "Y + ".
        if (value.startsWith(u'"'))
            value = value.mid(1);
        const qsizetype quote = value.indexOf(u'"');
        if (quote >= 0)
            value = value.left(quote);
        FISPP_Defines << name + QStringLiteral("=\"") + value + u'"';
    }
}

const QStringList &TInnoScript::ISPP_Defines()
{
    RefreshISPPDefines();
    return FISPP_Defines;
}

QString TInnoScript::ParseStrConstants(const QString &AStr)
{
    QString result = AStr;
    for (const QString &define : ISPP_Defines()) {
        const qsizetype eq = define.indexOf(u'=');
        const QString name = define.left(eq);
        // The first definition of a name wins: its occurrences are gone after it.
        result.replace(QStringLiteral("{#") + name + u'}', RemoveEnclosingQuotes(define.mid(eq + 1)),
                       Qt::CaseInsensitive);
    }
    return result;
}

void TInnoScript::GetIncludes(QList<TIncludeEntry> &AIncludes)
{
    AIncludes.clear();
    static const QString kInclude = QStringLiteral("#include ");
    const TDocumentIncludeHost host(*this);
    const TInnoScriptLines &lines = *FScript;
    for (int i = 0; i < lines.Count(); ++i) {
        const QStringView line = InnoTrimView(lines[i]);
        if (!line.startsWith(kInclude, Qt::CaseInsensitive))
            continue;
        QString text = InnoTrimView(line.mid(line.indexOf(u' ') + 1)).toString();
        // <file> is looked up like "file".
        text.replace(u'<', u'"').replace(u'>', u'"');
        if (text.startsWith(u'"')) {
            // A quoted name is a file: it is listed as its absolute path in
            // quotes; opening it resolves it (ResolveIncludePath) to the plain path.
            text = u'"' + QDir::toNativeSeparators(ResolvePath(RemoveEnclosingQuotes(text))) + u'"';
            AIncludes.append({text, i});
            continue;
        }
        // An expression such as AddBackslash(SourcePath) + "x.iss".
        AIncludes.append({ResolveIncludePath(text, host), i});
    }
}

QString TInnoScript::IncludesFileFromLine(int ALine)
{
    QList<TIncludeEntry> includes;
    GetIncludes(includes);
    for (const TIncludeEntry &entry : std::as_const(includes)) {
        if (entry.Line == ALine - 1)
            return entry.Path;
    }
    return QString();
}

QString ResolveIncludePath(const QString &APath, const TInnoScript &AScript)
{
    return ResolveIncludePath(APath, TDocumentIncludeHost(AScript));
}
