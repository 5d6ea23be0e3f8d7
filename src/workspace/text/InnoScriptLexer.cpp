/*
 * Styles a script one line at a time for the editor. StyleLine receives the previous line's state,
 * resets the line to Default and then takes one of three paths: Pascal styling inside [Code]
 * (handed to StylePascalLine with the styles shifted by PascalOffset), a section header, or an
 * ordinary Inno line. The state it returns carries the [Code] bit, the open Pascal range in the
 * low three bits and whether the current section is [Setup] or [LangOptions]. Word tables become
 * hash sets on first use, and case-insensitive lookups lowercase ASCII into a small buffer. Style
 * numbers below PascalOffset take their colours from the Inno scheme, and those from PascalOffset
 * up from the Pascal scheme.
 */
#include "InnoScriptLexer.h"

#include "LexerStyles.h"
#include "PascalLexer.h"
#include "PascalTokenizer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// Directive names of [Setup] and [LangOptions], obsolete ones included.
constexpr const char *KDirectives[] = {
    "aslrcompatible", "allowcancelduringinstall", "allownetworkdrive", "allownoicons",
    "allowrootdirectory", "allowuncpath", "alwayscreateuninstallicon", "alwaysrestart",
    "alwaysshowcomponentslist", "alwaysshowdironreadypage", "alwaysshowgrouponreadypage",
    "alwaysusepersonalgroup", "appcomments", "appcontact", "appcopyright", "appid",
    "appmodifypath", "appmutex", "appname", "apppublisher", "apppublisherurl", "appreadmefile",
    "appsupportphone", "appsupporturl", "appupdatesurl", "appvername", "appversion",
    "appenddefaultdirname", "appenddefaultgroupname", "architecturesallowed",
    "architecturesinstallin64bitmode", "archiveextraction", "backcolor", "backcolor2",
    "backcolordirection", "backsolid", "changesassociations", "changesenvironment",
    "closeapplications", "closeapplicationsfilter", "closeapplicationsfilterexcludes",
    "compression", "compressionthreads", "copyrightfontname", "copyrightfontsize", "createappdir",
    "createuninstallregkey", "depcompatible", "defaultdialogfontname", "defaultdirname",
    "defaultgroupname", "defaultuserinfoname", "defaultuserinfoorg", "defaultuserinfoserial",
    "dialogfontbasescaleheight", "dialogfontbasescalewidth", "dialogfontname", "dialogfontsize",
    "dialogfontstandardheight", "direxistswarning", "disableappenddir", "disabledirpage",
    "disablefinishedpage", "disableprecompiledfileverifications", "disableprogramgrouppage",
    "disablereadymemo", "disablereadypage", "disablestartupprompt", "disablewelcomepage",
    "diskclustersize", "diskslicesize", "diskspanning", "dontmergeduplicatefiles",
    "enabledirdoesntexistwarning", "encryption", "encryptionkeyderivation",
    "extradiskspacerequired", "flatcomponentslist", "infoafterfile", "infobeforefile",
    "internalcompresslevel", "lzmaalgorithm", "lzmablocksize", "lzmadictionarysize",
    "lzmamatchfinder", "lzmanumblockthreads", "lzmanumfastbytes", "lzmauseseparateprocess",
    "languagecodepage", "languagedetectionmethod", "languageid", "languagename", "licensefile",
    "mergeduplicatefiles", "messagesfile", "minversion", "missingmessageswarning",
    "missingrunonceidswarning", "notrecognizedmessageswarning", "onlybelowversion", "output",
    "outputbasefilename", "outputdir", "outputmanifestfile", "password", "privilegesrequired",
    "privilegesrequiredoverridesallowed", "redirectionguard", "reservebytes",
    "restartapplications", "restartifneededbyrun", "righttoleft", "setuparchitecture",
    "setupiconfile", "setuplogging", "setupmutex", "showcomponentsizes", "showlanguagedialog",
    "showtaskstreelines", "showundisplayablelanguages", "signtool", "signtoolminimumtimebetween",
    "signtoolretrycount", "signtoolretrydelay", "signtoolrunminimized", "signeduninstaller",
    "signeduninstallerdir", "slicesperdisk", "solidcompression", "sourcedir",
    "terminalservicesaware", "timestamprounding", "timestampsinutc", "titlefontname",
    "titlefontsize", "touchdate", "touchtime", "uninstalldisplayicon", "uninstalldisplayname",
    "uninstalldisplaysize", "uninstallfilesdir", "uninstalliconfile", "uninstalliconname",
    "uninstalllogmode", "uninstalllogging", "uninstallrestartcomputer", "uninstallstyle",
    "uninstallable", "updateuninstalllogappname", "usepreviousappdir", "usepreviousgroup",
    "usepreviouslanguage", "usepreviousprivileges", "useprevioussetuptype", "useprevioustasks",
    "useprevioususerinfo", "usesetupldr", "useduserareaswarning", "userinfopage",
    "versioninfocompany", "versioninfocopyright", "versioninfodescription",
    "versioninfooriginalfilename", "versioninfoproductname", "versioninfoproducttextversion",
    "versioninfoproductversion", "versioninfotextversion", "versioninfoversion",
    "welcomefontname", "welcomefontsize", "windowresizable", "windowshowcaption",
    "windowstartmaximized", "windowvisible", "wizardbackcolor", "wizardbackcolordynamicdark",
    "wizardbackimagefile", "wizardbackimagefiledynamicdark", "wizardbackimageopacity",
    "wizardimagealphaformat", "wizardimagebackcolor", "wizardimagebackcolordynamicdark",
    "wizardimagefile", "wizardimagefiledynamicdark", "wizardimageopacity", "wizardimagestretch",
    "wizardkeepaspectratio", "wizardresizable", "wizardsizepercent", "wizardsmallimagebackcolor",
    "wizardsmallimagebackcolordynamicdark", "wizardsmallimagefile",
    "wizardsmallimagefiledynamicdark", "wizardstyle", "wizardstylefile",
    "wizardstylefiledynamicdark",
};

// Parameter names of the entry sections (ours included).
constexpr const char *KParameters[] = {
    "afterinstall", "appusermodelid", "appusermodeltoastactivatorclsid", "attribs",
    "beforeinstall", "check", "comment", "components", "copymode", "description", "destdir",
    "destname", "downloadissigsource", "downloadpassword", "downloadusername", "excludes",
    "externalsize", "extradiskspacerequired", "extractarchivepassword", "filename", "flags",
    "fontinstall", "group", "groupdescription", "hash", "hotkey", "issigallowedkeys",
    "iconfilename", "iconindex", "infoafterfile", "infobeforefile", "key", "keyfile", "keyid",
    "languages", "licensefile", "messagesfile", "minversion", "name", "onlog",
    "onlybelowversion", "parameters", "permissions", "publicx", "publicy", "root", "runonceid",
    "runtimeid", "section", "source", "statusmsg", "string", "strongassemblyname", "subkey",
    "tasks", "type", "types", "valuedata", "valuename", "valuetype", "verb", "workingdir",
};

// Values with a fixed meaning: flags, yes/no, registry roots and types.
constexpr const char *KKeywords[] = {
    "yes", "no", "true", "false", "auto", "none", "admin", "lowest", "classic", "modern",
    "32bit", "64bit", "allowunsafefiles", "binary", "checkablealone", "checkedonce",
    "closeonexit", "comparetimestamp", "confirmoverwrite", "createallsubdirs",
    "createkeyifdoesntexist", "createonlyiffileexists", "createvalueifdoesntexist",
    "deleteafterinstall", "deletekey", "deletevalue", "dirifempty", "disablenouninstallwarning",
    "dontcloseonexit", "dontcopy", "dontcreatekey", "dontinheritcheck", "dontlogparameters",
    "dontverifychecksum", "download", "dword", "excludefromshowinnewinstall", "exclusive",
    "expandsz", "external", "extractarchive", "files", "filesandordirs", "fixed",
    "fontisnttruetype", "full", "gacinstall", "hidden", "hidewizard", "ignoreversion",
    "iscustom", "isreadme", "issigverify", "logoutput", "modify", "multisz", "nocompression",
    "noencryption", "noerror", "noregerror", "notcontentindexed", "notimestamp", "nowait",
    "onlyifdestfileexists", "onlyifdoesntexist", "overwritereadonly", "postinstall",
    "preservestringtype", "preventpinning", "promptifolder", "qword", "readexec", "readonly",
    "recursesubdirs", "regserver", "regtypelib", "replacesameversion", "restart",
    "restartreplace", "runascurrentuser", "runasoriginaluser", "runhidden", "runmaximized",
    "runminimized", "setntfscompression", "sharedfile", "shellexec", "showcheckbox", "sign",
    "signcheck", "signonce", "skipifdoesntexist", "skipifnotsilent", "skipifsilent",
    "skipifsourcedoesntexist", "solidbreak", "sortfilesbyextension", "sortfilesbyname",
    "string", "system", "touch", "unchecked", "uninsalwaysuninstall", "uninsclearvalue",
    "uninsdeleteentry", "uninsdeletekey", "uninsdeletekeyifempty", "uninsdeletesection",
    "uninsdeletesectionifempty", "uninsdeletevalue", "uninsneveruninstall",
    "uninsnosharedfileprompt", "uninsremovereadonly", "uninsrestartdelete",
    "unsetntfscompression", "useapppaths", "waituntilidle", "waituntilterminated", "hkcr",
    "hkcu", "hklm", "hku", "hkcc", "hka", "hkcr32", "hkcu32", "hklm32", "hku32", "hkcc32",
    "hka32", "hkcr64", "hkcu64", "hklm64", "hku64", "hkcc64", "hka64", "x86", "x64", "arm64",
    "x86compatible", "x64compatible", "x86os", "x64os", "win64", "arm32compatible", "and",
    "or", "not", "lzma", "lzma2", "zip", "bzip",
};

using TWordSet = std::unordered_set<std::string_view>;

// The views point into the string literals of the tables above, which live for the whole program,
// so the set never dangles.
TWordSet makeSet(const char *const *AWords, size_t ACount)
{
    TWordSet s;
    for (size_t i = 0; i < ACount; ++i)
        s.insert(std::string_view(AWords[i]));
    return s;
}

// Function-local statics are built once, on the first call; C++ makes that first initialisation
// thread-safe.
const TWordSet &directiveSet()
{
    static const TWordSet s = makeSet(KDirectives, std::size(KDirectives));
    return s;
}
const TWordSet &parameterSet()
{
    static const TWordSet s = makeSet(KParameters, std::size(KParameters));
    return s;
}
const TWordSet &keywordSet()
{
    static const TWordSet s = makeSet(KKeywords, std::size(KKeywords));
    return s;
}

// Only ASCII capitals are lowered, so "AppName" (length 7) becomes "appname" and is found. Bytes
// above 127 pass unchanged and cannot match the all-ASCII tables. An empty word, or one of 64
// bytes or more, answers false without a lookup.
bool inSet(const TWordSet &ASet, const char *AWord, int ALength)
{
    char buffer[64];
    if (ALength <= 0 || ALength >= int(sizeof buffer))
        return false;
    for (int i = 0; i < ALength; ++i) {
        const char c = AWord[i];
        buffer[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return ASet.count(std::string_view(buffer, size_t(ALength))) != 0;
}

// The cast makes bytes above 127 compare as large values instead of negative ones. isWordStart
// then treats every such byte as a letter, so a UTF-8 word is never split in the middle.
inline unsigned uc(char c) { return static_cast<unsigned char>(c); }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || uc(c) > 127;
}
inline bool isWordChar(char c) { return isWordStart(c) || isDigit(c); }

// memset stores the style as a single byte, which works because the largest style used
// (PascalOffset + 8 = 24) fits. An empty or reversed range writes nothing.
void fill(unsigned char *AStyles, int AFrom, int ATo, int AStyle)
{
    if (ATo > AFrom)
        std::memset(AStyles + AFrom, AStyle, size_t(ATo - AFrom));
}

// End (exclusive) of a "{...}" starting at AFrom, with nested braces.
int braceEnd(const char *AText, int ALength, int AFrom)
{
    // The search counts depth from AFrom, so AText[AFrom] is expected to be '{'. For "{app}\{tmp}"
    // from 0 it answers 5. An unclosed brace runs to ALength, so the rest of the line takes the
    // brace's style.
    int depth = 0;
    for (int i = AFrom; i < ALength; ++i) {
        if (AText[i] == '{')
            ++depth;
        else if (AText[i] == '}' && --depth == 0)
            return i + 1;
    }
    return ALength;
}

// End (exclusive) of a double-quoted string starting at AFrom; "" inside
// stands for one quote.
int quotedEnd(const char *AText, int ALength, int AFrom, char AQuote = '"')
{
    // For "a""b" at AFrom 0: i runs 1, then the pair at 2–3 is skipped as one quote, then 'b' at
    // 5, and the closing quote at 6 gives 7. An unclosed string ends at ALength.
    int i = AFrom + 1;
    while (i < ALength) {
        if (AText[i] == AQuote) {
            if (i + 1 < ALength && AText[i + 1] == AQuote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return ALength;
}

// The header's StateInCode tests the literal 8, which has to stay equal to KStateInCode. The low
// three bits must be able to hold every TPascalRange value StylePascalLine returns.
enum : int { KStateRangeMask = 7, KStateInCode = 8, KStateDirectiveSection = 16 };

} // namespace

// ApplyStyles runs only after both default schemes are in place.
TInnoScriptLexer::TInnoScriptLexer(QObject *AParent)
    : TTextLexer(AParent)
    , FScheme(THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript))
    , FPascalScheme(THighlighterScheme::Defaults(THighlighterScheme::TKind::Pascal))
    , FCodeStart(CodeStartExpression())
    , FCodeEnd(CodeEndExpression())
{
    ApplyStyles();
}

QString TInnoScriptLexer::CodeStartExpression()
{
    return QStringLiteral("^[\\t ]*\\[[Cc][Oo][Dd][Ee]\\]");
}

QString TInnoScriptLexer::CodeEndExpression()
{
    // Matches any bracketed header except one named "code", in any case: the empty name "[]", a
    // name not starting with C, a strict prefix such as "[Co]", or a longer name such as "[Files]"
    // or "[Coder]". Only the end of the header is checked, so "[Files] ; note" matches too. "[Code
    // ]" matches here and does not match CodeStartExpression.
    return QStringLiteral("^[\\t ]*\\[(|[^Cc].*|[Cc](|[^Oo].*|[Oo](|[^dD].*|[Dd](|[^eE].*|[Ee][^\\]].*))))\\]");
}

// A scheme of the other kind is ignored, so a Pascal scheme can never replace the Inno colours.
void TInnoScriptLexer::SetScheme(const THighlighterScheme &AScheme)
{
    if (AScheme.Kind() != THighlighterScheme::TKind::InnoScript)
        return;
    FScheme = AScheme;
    ApplyStyles();
}

void TInnoScriptLexer::SetPascalScheme(const THighlighterScheme &AScheme)
{
    if (AScheme.Kind() != THighlighterScheme::TKind::Pascal)
        return;
    FPascalScheme = AScheme;
    ApplyStyles();
}

// Each file is read into a copy, so a load that fails partway leaves the current scheme untouched.
// A missing file answers false with an empty error, which keeps ok true. *AError gets the Inno
// file's error if there is one, otherwise the Pascal file's. ApplyStyles runs in every case.
bool TInnoScriptLexer::LoadSchemes(const QString &AFolder, QString *AError)
{
    bool ok = true;
    THighlighterScheme inno = FScheme;
    QString error;
    if (inno.LoadFromFile(THighlighterScheme::FilePath(AFolder, THighlighterScheme::TKind::InnoScript), &error))
        FScheme = inno;
    else if (!error.isEmpty())
        ok = false;
    THighlighterScheme pas = FPascalScheme;
    QString pasError;
    if (pas.LoadFromFile(THighlighterScheme::FilePath(AFolder, THighlighterScheme::TKind::Pascal), &pasError))
        FPascalScheme = pas;
    else if (!pasError.isEmpty())
        ok = false;
    if (AError)
        *AError = error.isEmpty() ? pasError : error;
    ApplyStyles();
    return ok;
}

// The header runs to the first ']' on the line, or to the line end if there is none. Text after
// the header that is not a ';' comment stays Default. The name between the brackets is trimmed of
// blanks and compared in lowercase, so "  [ Setup ]" counts as [Setup].
int TInnoScriptLexer::StyleSectionHeader(const char *AText, int ALength, int AFirst, unsigned char *AStyles) const
{
    // "[Name]" as section, a comment after it as comment. Answers the state
    // bits of the section kind.
    int close = AFirst + 1;
    while (close < ALength && AText[close] != ']')
        ++close;
    const int headerEnd = close < ALength ? close + 1 : ALength;
    fill(AStyles, AFirst, headerEnd, InnoStyle::Section);
    int i = headerEnd;
    while (i < ALength && isBlank(AText[i]))
        ++i;
    if (i < ALength && AText[i] == ';')
        fill(AStyles, i, ALength, InnoStyle::Comment);

    // With no ']', close equals ALength and the rest of the line after '[' is used as the name.
    int nameStart = AFirst + 1;
    int nameEnd = close;
    while (nameStart < nameEnd && isBlank(AText[nameStart]))
        ++nameStart;
    while (nameEnd > nameStart && isBlank(AText[nameEnd - 1]))
        --nameEnd;
    const std::string_view name(AText + nameStart, size_t(nameEnd - nameStart));
    auto same = [&](std::string_view AOther) {
        if (name.size() != AOther.size())
            return false;
        for (size_t k = 0; k < name.size(); ++k) {
            char c = name[k];
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
            if (c != AOther[k])
                return false;
        }
        return true;
    };
    return (same("setup") || same("langoptions")) ? KStateDirectiveSection : 0;
}

void TInnoScriptLexer::StyleInnoLine(const char *AText, int ALength, int AFirst, int ASectionKind,
                                     unsigned char *AStyles) const
{
    using namespace InnoStyle;
    if (AFirst >= ALength)
        return;
    const char first = AText[AFirst];
    // A ';' or "//" at the first non-blank character makes the whole line a comment. A ';' later
    // on the line is only a separator (see below).
    if (first == ';' || (first == '/' && AFirst + 1 < ALength && AText[AFirst + 1] == '/')) {
        fill(AStyles, AFirst, ALength, Comment);
        return;
    }
    if (first == '#') {
        // A preprocessor line; its string literals keep the string colour.
        fill(AStyles, AFirst, ALength, Preprocessor);
        // Both quote kinds count here. quotedEnd skips doubled quotes, and the loop resumes right
        // after the string, so a quote inside one string never opens another.
        for (int i = AFirst + 1; i < ALength; ++i) {
            if (AText[i] == '"' || AText[i] == '\'') {
                const int end = quotedEnd(AText, ALength, i, AText[i]);
                fill(AStyles, i, end, String);
                i = end - 1;
            }
        }
        return;
    }

    // The leading name may contain dots. If neither '=' nor ':' follows it, i stays at AFirst and
    // the loop below styles the name as an ordinary word.
    int i = AFirst;
    bool entryLine = false;
    // The leading name decides the line's form: "Name:" (entry) or "Key=".
    if (isWordStart(first)) {
        int e = i;
        while (e < ALength && (isWordChar(AText[e]) || AText[e] == '.'))
            ++e;
        int k = e;
        while (k < ALength && isBlank(AText[k]))
            ++k;
        // In [Setup] and [LangOptions], a known directive gets CompilerDirective and an unknown
        // name gets Identifier. In every other section a "Name=" line uses Key.
        if (k < ALength && AText[k] == '=') {
            int style = Key;
            if (ASectionKind & KStateDirectiveSection)
                style = inSet(directiveSet(), AText + i, e - i) ? CompilerDirective : Identifier;
            fill(AStyles, i, e, style);
            i = k + 1;
        } else if (k < ALength && AText[k] == ':') {
            fill(AStyles, i, e, inSet(parameterSet(), AText + i, e - i) ? Parameter : Identifier);
            i = k + 1;
            entryLine = true;
        }
    }

    while (i < ALength) {
        const char c = AText[i];
        if (c == '"') {
            const int end = quotedEnd(AText, ALength, i);
            fill(AStyles, i, end, String);
            // Constants keep their colour inside quoted values.
            for (int k = i + 1; k < end; ++k) {
                if (AText[k] != '{')
                    continue;
                if (k + 1 < end && AText[k + 1] == '{') {
                    ++k;
                    continue;
                }
                const int close = std::min(braceEnd(AText, end, k), end);
                fill(AStyles, k, close, (k + 1 < end && AText[k + 1] == '#') ? Preprocessor : Constant);
                k = close - 1;
            }
            i = end;
        } else if (c == '{') {
            // "{{" outside a string is a literal brace. It stays Default and does not start a
            // constant.
            if (i + 1 < ALength && AText[i + 1] == '{') {
                i += 2; // a literal brace
                continue;
            }
            const int end = braceEnd(AText, ALength, i);
            fill(AStyles, i, end, (i + 1 < ALength && AText[i + 1] == '#') ? Preprocessor : Constant);
            i = end;
        } else if (isDigit(c) || (c == '$' && i + 1 < ALength && isDigit(AText[i + 1]))) {
            int e = i + 1;
            while (e < ALength && (isWordChar(AText[e]) || AText[e] == '.'))
                ++e;
            // Digits glued to letters ("32bit") form a word, not a number.
            bool number = true;
            for (int k = i; k < e; ++k)
                if (!(isDigit(AText[k]) || AText[k] == '.' || AText[k] == '_' || AText[k] == '$'
                      || (c == '$' && ((AText[k] | 32) >= 'a' && (AText[k] | 32) <= 'f'))))
                    number = false;
            fill(AStyles, i, e, number ? Number : (inSet(keywordSet(), AText + i, e - i) ? Key : Identifier));
            i = e;
        } else if (isWordStart(c)) {
            int e = i + 1;
            while (e < ALength && isWordChar(AText[e]))
                ++e;
            fill(AStyles, i, e, inSet(keywordSet(), AText + i, e - i) ? Key : Identifier);
            i = e;
        } else if (c == ';' && entryLine) {
            ++i;
            // The next parameter's name.
            while (i < ALength && isBlank(AText[i]))
                ++i;
            if (i < ALength && isWordStart(AText[i])) {
                int e = i;
                while (e < ALength && isWordChar(AText[e]))
                    ++e;
                int k = e;
                while (k < ALength && isBlank(AText[k]))
                    ++k;
                if (k < ALength && AText[k] == ':') {
                    fill(AStyles, i, e, inSet(parameterSet(), AText + i, e - i) ? Parameter : Identifier);
                    i = k + 1;
                }
            }
        } else {
            ++i;
        }
    }
}

// The order matters. Inside [Code], only a header matching FCodeEnd leaves Pascal mode, and it is
// tested before Pascal styling. That header's return carries just its section bit, so the [Code]
// bit and Pascal range are cleared. Outside [Code], a "[Code]" header returns KStateInCode alone,
// so Pascal starts with range 0. Ordinary lines carry the directive-section bit forward unchanged.
// The line is converted to a QString only for lines starting with '['.
int TInnoScriptLexer::StyleLine(const char *AText, int ALength, int AStateIn, unsigned char *AStyles)
{
    std::memset(AStyles, InnoStyle::Default, size_t(ALength));
    int first = 0;
    while (first < ALength && isBlank(AText[first]))
        ++first;
    const bool bracket = first < ALength && AText[first] == '[';
    auto matches = [&](const QRegularExpression &AExpression) {
        // The expressions are anchored at '^' and tested against the whole line, leading blanks
        // included.
        return AExpression.match(QString::fromUtf8(AText, ALength)).hasMatch();
    };

    if (AStateIn & KStateInCode) {
        if (bracket && matches(FCodeEnd))
            return StyleSectionHeader(AText, ALength, first, AStyles);
        const int range = StylePascalLine(AText, ALength, AStateIn & KStateRangeMask, AStyles,
                                          InnoStyle::PascalOffset);
        return KStateInCode | range;
    }
    if (bracket) {
        const int kind = StyleSectionHeader(AText, ALength, first, AStyles);
        if (matches(FCodeStart))
            return KStateInCode;
        return kind;
    }
    StyleInnoLine(AText, ALength, first, AStateIn & KStateDirectiveSection, AStyles);
    return AStateIn & KStateDirectiveSection;
}

// Inside [Code] with a brace or paren comment still open, the line break takes the Pascal comment
// style, so the comment's colour reaches the line end. Otherwise it takes the Pascal default
// inside [Code] and the Inno default outside.
int TInnoScriptLexer::LineBreakStyle(int AState) const
{
    if (AState & KStateInCode) {
        const int range = AState & KStateRangeMask;
        if (range == int(TPascalRange::BraceComment) || range == int(TPascalRange::ParenComment))
            return InnoStyle::PascalOffset + PascalStyle::Comment;
        return InnoStyle::PascalOffset + PascalStyle::Default;
    }
    return InnoStyle::Default;
}

// For example, style 17 is PascalOffset + 1, which is looked up as Pascal style 1 (Comment) in the
// Pascal scheme.
const THighlightElement *TInnoScriptLexer::ElementOfStyle(int AStyle) const
{
    if (AStyle >= InnoStyle::PascalOffset)
        return FPascalScheme.ElementOfStyle(AStyle - InnoStyle::PascalOffset);
    return FScheme.ElementOfStyle(AStyle);
}

// The two default styles are named here before any scheme lookup. Pascal styles get a "Pascal."
// prefix so their names stay distinct from the Inno keys. A style with no element answers an empty
// string.
QString TInnoScriptLexer::StyleName(int AStyle) const
{
    if (AStyle == InnoStyle::Default)
        return QStringLiteral("Default");
    if (AStyle == InnoStyle::PascalOffset + PascalStyle::Default)
        return QStringLiteral("Pascal.Default");
    if (const THighlightElement *e = ElementOfStyle(AStyle))
        return AStyle >= InnoStyle::PascalOffset ? QStringLiteral("Pascal.") + e->Key : e->Key;
    return QString();
}

// This gives Inno styles 0 to 10 and Pascal styles 16 to 24 (PascalStyle::Count is 9). Numbers 11
// to 15 are left out.
QList<int> TInnoScriptLexer::UsedStyles() const
{
    QList<int> styles;
    for (int s = InnoStyle::Default; s <= InnoStyle::Number; ++s)
        styles << s;
    for (int s = 0; s < PascalStyle::Count; ++s)
        styles << InnoStyle::PascalOffset + s;
    return styles;
}
