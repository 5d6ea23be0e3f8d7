/*
 * Parses and rebuilds the "Name: value; Name: value" text of one section entry, with shared trim,
 * control-character and preprocessor tests and a table of parameter names. An entry keeps one
 * buffer FBuf plus name/value ranges FParams into it. SetAsText fills both, usually sharing the
 * line text, and each edit unpacks the ranges into owned pairs, changes them and repacks a fresh
 * buffer. Setters quote values, skip writes that would not change the stored text, and call
 * DoChange, which notifies the observer unless updating. Derived entries add delimited member
 * lists, version pairs and "lang.id=text" messages.
 */
#include "InnoSectionListItem.h"

namespace {

// Every code up to 32 counts as blank: space, tab and every other control character.
inline bool IsTrimChar(QChar C) { return C.unicode() <= 32; }

// Splits like assigning a text to a string list: a final empty piece (text
// ending with the separator) adds no member; the empty text has no members.
QStringList SplitAsLines(const QString &AText, QChar ASep)
{
    // Example: "a b " split at ' ' gives ["a","b"], while "a  b" keeps the empty middle piece as
    // ["a","","b"].
    QStringList Result;
    if (AText.isEmpty())
        return Result;
    Result = AText.split(ASep);
    if (AText.endsWith(ASep))
        Result.removeLast();
    return Result;
}

} // namespace

// Returns a subview, so the result still points into the caller's text; SetAsText relies on this
// to compute offsets.
QStringView InnoTrimView(QStringView AText)
{
    qsizetype B = 0, E = AText.size();
    while (B < E && IsTrimChar(AText[B]))
        ++B;
    while (E > B && IsTrimChar(AText[E - 1]))
        --E;
    return AText.mid(B, E - B);
}

QStringView InnoTrimLeftView(QStringView AText)
{
    qsizetype B = 0;
    while (B < AText.size() && IsTrimChar(AText[B]))
        ++B;
    return AText.mid(B);
}

QStringView InnoTrimRightView(QStringView AText)
{
    qsizetype E = AText.size();
    while (E > 0 && IsTrimChar(AText[E - 1]))
        --E;
    return AText.left(E);
}

QString InnoTrim(const QString &AText)
{
    // Returns AText itself when nothing was trimmed.
    QStringView V = InnoTrimView(AText);
    if (V.size() == AText.size())
        return AText;   // keep sharing
    return V.toString();
}

bool InnoIsPreprocessorLine(QStringView ALine)
{
    return InnoTrimLeftView(ALine).startsWith(u'#');
}

bool InnoIsBlank(QStringView AText)
{
    for (QChar C : AText)
        if (!IsTrimChar(C))
            return false;
    return true;
}

namespace {
// Unlike IsTrimChar, tab is kept: only codes below 32 other than tab count.
inline bool IsControlChar(QChar C) { return C.unicode() < 32 && C != u'\t'; }
} // namespace

bool InnoHasControlChars(QStringView AText)
{
    for (QChar C : AText)
        if (IsControlChar(C))
            return true;
    return false;
}

QString InnoRemoveControlChars(const QString &AText)
{
    // The input comes back unchanged when it has no control characters, otherwise as a copy
    // without them.
    if (!InnoHasControlChars(AText))
        return AText;
    QString Result;
    Result.reserve(AText.size());
    for (QChar C : AText)
        if (!IsControlChar(C))
            Result += C;
    return Result;
}

namespace InnoParam {
const QString Source = QStringLiteral("Source"), DestDir = QStringLiteral("DestDir"),
              Flags = QStringLiteral("Flags"), MinVersion = QStringLiteral("MinVersion"),
              OnlyBelowVersion = QStringLiteral("OnlyBelowVersion"),
              BeforeInstall = QStringLiteral("BeforeInstall"), AfterInstall = QStringLiteral("AfterInstall"),
              Check = QStringLiteral("Check"), Components = QStringLiteral("Components"),
              Tasks = QStringLiteral("Tasks"), Languages = QStringLiteral("Languages"),
              Name = QStringLiteral("Name"), MessagesFile = QStringLiteral("MessagesFile"),
              LicenseFile = QStringLiteral("LicenseFile"), Description = QStringLiteral("Description"),
              ExtraDiskSpaceRequired = QStringLiteral("ExtraDiskSpaceRequired"),
              Types = QStringLiteral("Types"), GroupDescription = QStringLiteral("GroupDescription"),
              Parameters = QStringLiteral("Parameters"), WorkingDir = QStringLiteral("WorkingDir"),
              IconFilename = QStringLiteral("IconFilename"), IconIndex = QStringLiteral("IconIndex"),
              Comment = QStringLiteral("Comment"), HotKey = QStringLiteral("HotKey"),
              Filename = QStringLiteral("Filename"), Section = QStringLiteral("Section"),
              Key = QStringLiteral("Key"), String = QStringLiteral("String"), Root = QStringLiteral("Root"),
              SubKey = QStringLiteral("SubKey"), ValueType = QStringLiteral("ValueType"),
              ValueName = QStringLiteral("ValueName"), ValueData = QStringLiteral("ValueData"),
              Permissions = QStringLiteral("Permissions"), Type = QStringLiteral("Type"),
              StatusMsg = QStringLiteral("StatusMsg"), RunOnceId = QStringLiteral("RunOnceId"),
              Verb = QStringLiteral("Verb"), DestName = QStringLiteral("DestName"),
              InfoBeforeFile = QStringLiteral("InfoBeforeFile"), InfoAfterFile = QStringLiteral("InfoAfterFile");

const QStringList &All()
{
    // Built once on the first call, in the order of the constants above.
    static const QStringList List = {
        Source, DestDir, Flags, MinVersion, OnlyBelowVersion, BeforeInstall, AfterInstall, Check,
        Components, Tasks, Languages, Name, MessagesFile, LicenseFile, Description,
        ExtraDiskSpaceRequired, Types, GroupDescription, Parameters, WorkingDir, IconFilename,
        IconIndex, Comment, HotKey, Filename, Section, Key, String, Root, SubKey, ValueType,
        ValueName, ValueData, Permissions, Type, StatusMsg, RunOnceId, Verb, DestName,
        InfoBeforeFile, InfoAfterFile};
    return List;
}
} // namespace InnoParam

// ---------------------------------------------------------------------------

TInnoSectionListItem::TInnoSectionListItem() = default;

TInnoSectionListItem::~TInnoSectionListItem()
{
    // Notifies the observer before the entry is gone so it can drop and unbind it; a list
    // releasing the entry clears the observer first.
    if (FOnChange)
        FOnChange->ItemDestroyed(this);
}

int TInnoSectionListItem::IndexOfName(QStringView AName) const
{
    // Names match ignoring case, the first match wins, and -1 means absent.
    for (size_t I = 0; I < FParams.size(); ++I)
        if (NameView(FParams[I]).compare(AName, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

QString TInnoSectionListItem::ParamName(int AIndex) const
{
    // AIndex must be a valid parameter index; nothing checks it.
    return NameView(FParams[size_t(AIndex)]).toString();
}

QString TInnoSectionListItem::ParamRawValue(int AIndex) const
{
    return ValueView(FParams[size_t(AIndex)]).toString();
}

QString TInnoSectionListItem::RawValue(const QString &AName) const
{
    int I = IndexOfName(AName);
    return I < 0 ? QString() : ValueView(FParams[size_t(I)]).toString();
}

bool TInnoSectionListItem::HasParam(const QString &AName) const
{
    return IndexOfName(AName) >= 0;
}

void TInnoSectionListItem::ClearParams()
{
    FParams.clear();
    FBuf.clear();
}

std::vector<std::pair<QString, QString>> TInnoSectionListItem::Unpack() const
{
    // Copies each range out as owned strings, so the pairs survive Repack replacing FBuf; the
    // extra reserved slot fits one appended pair.
    std::vector<std::pair<QString, QString>> Result;
    Result.reserve(FParams.size() + 1);
    for (const TParamRange &R : FParams)
        Result.emplace_back(NameView(R).toString(), ValueView(R).toString());
    return Result;
}

void TInnoSectionListItem::Repack(const std::vector<std::pair<QString, QString>> &AParams)
{
    // Names and values are concatenated with no separators while offsets are recorded. Example:
    // [("Source","a.exe"),("Flags","x")] gives "Sourcea.exeFlagsx", with start/length of Source
    // 0/6, a.exe 6/5, Flags 11/5 and x 16/1. Buffer and ranges are built apart and moved in
    // together.
    qsizetype Len = 0;
    for (const auto &P : AParams)
        Len += P.first.size() + P.second.size();
    QString Buf;
    Buf.reserve(Len);
    std::vector<TParamRange> Ranges;
    Ranges.reserve(AParams.size());
    for (const auto &P : AParams) {
        TParamRange R;
        R.NameStart = qint32(Buf.size());
        R.NameLen = qint32(P.first.size());
        Buf += P.first;
        R.ValueStart = qint32(Buf.size());
        R.ValueLen = qint32(P.second.size());
        Buf += P.second;
        Ranges.push_back(R);
    }
    FBuf = std::move(Buf);
    FParams = std::move(Ranges);
}

bool TInnoSectionListItem::SetRawValue(const QString &AName, const QString &ARawValue)
{
    // Returns whether the parameters changed and leaves notification to the caller. An empty raw
    // value deletes the parameter, or returns false if it was absent.
    int I = IndexOfName(AName);
    if (ARawValue.isEmpty()) {
        if (I < 0)
            return false;
        auto P = Unpack();
        P.erase(P.begin() + I);
        Repack(P);
        return true;
    }
    // The name is compared case-sensitively here, so writing "flags" over "Flags" counts as a
    // change and stores the new spelling.
    if (I >= 0 && ValueView(FParams[size_t(I)]) == ARawValue && NameView(FParams[size_t(I)]) == AName)
        return false;
    auto P = Unpack();
    if (I >= 0)
        P[size_t(I)] = {AName, ARawValue};
    else
        P.emplace_back(AName, ARawValue);
    Repack(P);
    return true;
}

void TInnoSectionListItem::SetAsText(const QString &AText)
{
    // Fast path: ranges point straight into the line text, which is then
    // shared with the script line instead of copied.
    FBuf = AText;
    FParams.clear();
    const QStringView Text(FBuf);
    const qsizetype N = Text.size();
    // The piece count is the number of ';' plus one, capped at 64 for the reserve.
    qsizetype Pieces = 1;
    for (QChar C : Text)
        if (C == u';')
            ++Pieces;
    FParams.reserve(size_t(qMin<qsizetype>(Pieces, 64)));

    bool InQuote = false;
    qsizetype PieceStart = 0;
    bool NeedSlowPath = false;
    // Splits a piece at its first ':', trims both halves in place and turns them into offsets by
    // pointer difference from Text. A later piece with the same name replaces the earlier one, and
    // an empty value removes it: "Flags: a; Flags: b" keeps b, and "Flags: a; Flags:" keeps none.
    auto TakePiece = [&](qsizetype S, qsizetype E) {
        QStringView Piece = Text.mid(S, E - S);
        qsizetype Colon = Piece.indexOf(u':');
        QStringView NameV = Colon < 0 ? Piece : Piece.left(Colon);
        QStringView ValueV = Colon < 0 ? QStringView() : Piece.mid(Colon + 1);
        // Trim while keeping offsets into the buffer.
        QStringView TN = InnoTrimView(NameV), TV = InnoTrimView(ValueV);
        if (TN.contains(u'=')) {
            NeedSlowPath = true;
            return;
        }
        TParamRange R;
        R.NameStart = qint32(TN.data() - Text.data());
        R.NameLen = qint32(TN.size());
        // An empty value stores its start as 0.
        R.ValueStart = TV.isEmpty() ? 0 : qint32(TV.data() - Text.data());
        R.ValueLen = qint32(TV.size());
        int Existing = IndexOfName(TN);
        if (TV.isEmpty()) {
            if (Existing >= 0)
                FParams.erase(FParams.begin() + Existing);
        } else if (Existing >= 0) {
            FParams[size_t(Existing)] = R;
        } else {
            FParams.push_back(R);
        }
    };
    // A '"' toggles quoting, so ';' inside quotes does not split; a doubled quote toggles twice
    // and leaves the state as it was.
    for (qsizetype I = 0; I < N && !NeedSlowPath; ++I) {
        QChar C = Text[I];
        if (C == u'"')
            InQuote = !InQuote;
        else if (C == u';' && !InQuote) {
            TakePiece(PieceStart, I);
            PieceStart = I + 1;
        }
    }
    // The text after the last separator is always taken, even when a trailing ';' leaves it empty.
    if (!NeedSlowPath && PieceStart <= N && N > 0)
        TakePiece(PieceStart, N);
    if (!NeedSlowPath) {
        if (FParams.empty())
            FBuf.clear();   // nothing to keep alive
        return;
    }

    // A name holding "=": stored as "name=value" it reads back as the text
    // before that "=", with the rest joined in front of the value.
    std::vector<std::pair<QString, QString>> P;
    auto Find = [&P](QStringView AName) {
        for (size_t I = 0; I < P.size(); ++I)
            if (QStringView(P[I].first).compare(AName, Qt::CaseInsensitive) == 0)
                return int(I);
        return -1;
    };
    // The slow path rescans the whole text from the start; ranges made by the fast pass are
    // discarded when Repack replaces FParams.
    InQuote = false;
    PieceStart = 0;
    // Splits like TakePiece but with owned strings. Example: "Key=Sub: val" becomes name "Key"
    // with value "Sub=val". Such pairs are always appended, never merged, while removal by empty
    // value matches the full name including its '='.
    auto Take = [&](qsizetype S, qsizetype E) {
        QStringView Piece = Text.mid(S, E - S);
        qsizetype Colon = Piece.indexOf(u':');
        QString Name = InnoTrimView(Colon < 0 ? Piece : Piece.left(Colon)).toString();
        QString Value = Colon < 0 ? QString() : InnoTrimView(Piece.mid(Colon + 1)).toString();
        int Existing = Find(Name);
        if (Value.isEmpty()) {
            if (Existing >= 0)
                P.erase(P.begin() + Existing);
            return;
        }
        qsizetype Eq = Name.indexOf(u'=');
        if (Eq >= 0) {
            P.emplace_back(Name.left(Eq), Name.mid(Eq + 1) + u'=' + Value);
            return;
        }
        if (Existing >= 0)
            P[size_t(Existing)] = {Name, Value};
        else
            P.emplace_back(Name, Value);
    };
    for (qsizetype I = 0; I < N; ++I) {
        QChar C = Text[I];
        if (C == u'"')
            InQuote = !InQuote;
        else if (C == u';' && !InQuote) {
            Take(PieceStart, I);
            PieceStart = I + 1;
        }
    }
    if (N > 0)
        Take(PieceStart, N);
    Repack(P);
}

QString TInnoSectionListItem::GetAsText() const
{
    // Reserves room for each pair plus ": " and "; ". Output ends with a separator: Source a.exe
    // and Flags x give "Source: a.exe; Flags: x; ".
    qsizetype Len = 0;
    for (const TParamRange &R : FParams)
        Len += R.NameLen + R.ValueLen + 4;
    QString Result;
    Result.reserve(Len);
    for (const TParamRange &R : FParams) {
        QStringView Name = InnoTrimView(NameView(R));
        QStringView Value = InnoTrimView(ValueView(R));
        // A piece without a name is kept but never written back.
        if (Value.isEmpty() || Name.isEmpty())
            continue;
        Result += Name;
        Result += u": ";
        Result += Value;
        Result += u"; ";
    }
    return Result;
}

QString TInnoSectionListItem::QuoteValue(const QString &AValue)
{
    // Embedded quotes are doubled, then the value is wrapped in quotes when it holds ';', a space
    // or a quote: say "hi" becomes "say ""hi""".
    QString V = AValue;
    V.replace(u'"', QStringLiteral("\"\""));
    if (V.contains(u';') || V.contains(u' ') || V.contains(u'"'))
        V = u'"' + V + u'"';
    return V;
}

QString TInnoSectionListItem::UnquoteValue(const QString &ARawValue)
{
    // Strips at most one leading and one trailing quote, each independently, then undoubles inner
    // quotes; the input is returned as is when nothing changed.
    QStringView V(ARawValue);
    if (V.startsWith(u'"'))
        V = V.mid(1);
    if (V.endsWith(u'"'))
        V.chop(1);
    if (!V.contains(u'"'))
        return V.size() == ARawValue.size() ? ARawValue : V.toString();
    QString R = V.toString();
    R.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return R;
}

QString TInnoSectionListItem::GetProperty(const QString &AName) const
{
    // An absent parameter reads as an empty string.
    int I = IndexOfName(AName);
    if (I < 0)
        return QString();
    return UnquoteValue(ValueView(FParams[size_t(I)]).toString());
}

void TInnoSectionListItem::SetProperty(const QString &AName, const QString &AValue)
{
    int I = IndexOfName(AName);
    QStringView Stored = I < 0 ? QStringView() : ValueView(FParams[size_t(I)]);
    // The same value written another way (unquoted though it holds a blank) is no change:
    // an editor's OK must not rewrite lines the user did not touch. That comparison
    // comes first, so a value loaded with a control character stays as it was.
    const auto Unchanged = [&](const QString &AText, const QString &AQuoted) {
        return Stored == QStringView(AQuoted) || (I >= 0 && UnquoteValue(Stored.toString()) == AText);
    };
    // Example: a stored C:\My App does not equal the quoted form "C:\My App", but its unquoted
    // text matches, so nothing is written.
    if (Unchanged(AValue, QuoteValue(AValue)))
        return;
    // Control characters are stripped only after the first check, and the check is retried with
    // the cleaned text only when something was removed.
    const QString Value = InnoRemoveControlChars(AValue);
    const QString Quoted = QuoteValue(Value);
    if (Value.size() != AValue.size() && Unchanged(Value, Quoted))
        return;
    // Every write that gets past both checks is reported, so the observer rewrites the bound line.
    SetRawValue(AName, Quoted);
    DoChange();
}

void TInnoSectionListItem::EndUpdate()
{
    // Clears the update flag and reports once for everything changed meanwhile.
    FUpdating = false;
    DoChange();
}

void TInnoSectionListItem::DoChange()
{
    // Silent while updating or without an observer.
    if (!FUpdating && FOnChange)
        FOnChange->ItemChanged(this);
}

// ---------------------------------------------------------------------------

QStringList TInnoCommonSectionItem::DelimitedMembers(const QString &AName, const QString &ADelimiter) const
{
    // Only the first character of ADelimiter is used, and an empty delimiter means a space;
    // members come from the unquoted value.
    const QChar Delim = ADelimiter.isEmpty() ? QChar(u' ') : ADelimiter.at(0);
    return SplitAsLines(GetProperty(AName), Delim);
}

bool TInnoCommonSectionItem::HasDelimitedProperty(const QString &AName, const QString &AValue,
                                                  const QString &ADelimiter) const
{
    // Members must equal AValue ignoring case, so "Foo" matches "foo" but not "foobar".
    const QStringList Members = DelimitedMembers(AName, ADelimiter);
    for (const QString &M : Members)
        if (M.compare(AValue, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TInnoCommonSectionItem::StoreJoined(const QString &AName, const QStringList &AMembers, QChar ADelimiter)
{
    // Blank members are dropped and each kept member is followed by the delimiter, so ["a","","b"]
    // with ' ' stores "a b ". The result is stored raw, without quoting. An empty result removes
    // the parameter, and an unchanged raw value sends no notification.
    QString Joined;
    for (const QString &M : AMembers) {
        if (InnoIsBlank(M))
            continue;
        Joined += M;
        Joined += ADelimiter;
    }
    if (Joined == RawValue(AName))
        return;
    SetRawValue(AName, Joined);
    DoChange();
}

void TInnoCommonSectionItem::AddDelimitedProperty(const QString &AName, const QString &AValue,
                                                  const QString &ADelimiter)
{
    // An existing member means no change; otherwise the value is appended and the list rewritten,
    // which also drops blank members.
    if (HasDelimitedProperty(AName, AValue, ADelimiter))
        return;
    const QChar Delim = ADelimiter.isEmpty() ? QChar(u' ') : ADelimiter.at(0);
    QStringList Members = DelimitedMembers(AName, ADelimiter);
    Members.append(AValue);
    StoreJoined(AName, Members, Delim);
}

void TInnoCommonSectionItem::RemoveDelimitedProperty(const QString &AName, const QString &AValue,
                                                     const QString &ADelimiter)
{
    // Only the first matching member is removed. StoreJoined runs even with no match, so blank
    // members may still be dropped and reported as a change.
    const QChar Delim = ADelimiter.isEmpty() ? QChar(u' ') : ADelimiter.at(0);
    QStringList Members = DelimitedMembers(AName, ADelimiter);
    for (int I = 0; I < Members.size(); ++I)
        if (Members[I].compare(AValue, Qt::CaseInsensitive) == 0) {
            Members.removeAt(I);
            break;
        }
    StoreJoined(AName, Members, Delim);
}

static void GetVersionPair(const QString &AValue, QString &AWindows, QString &AWindowsNT)
{
    // Splits at ',' without trimming. Outputs without a matching part keep what the caller put
    // there: "4.1,5.0" fills both, "4.1" fills only AWindows.
    const QStringList Parts = SplitAsLines(AValue, u',');
    if (Parts.size() > 0)
        AWindows = Parts[0];
    if (Parts.size() > 1)
        AWindowsNT = Parts[1];
}

void TInnoCommonSectionItem::GetMinVersion(QString &AWindows, QString &AWindowsNT) const
{
    GetVersionPair(MinVersion(), AWindows, AWindowsNT);
}

void TInnoCommonSectionItem::SetMinVersion(const QString &AWindows, const QString &AWindowsNT)
{
    // Joins with ',' even when a half is empty, so "4.1" and "" give "4.1,".
    SetMinVersion(AWindows + u',' + AWindowsNT);
}

void TInnoCommonSectionItem::GetOnlyBelowVersion(QString &AWindows, QString &AWindowsNT) const
{
    GetVersionPair(OnlyBelowVersion(), AWindows, AWindowsNT);
}

void TInnoCommonSectionItem::SetOnlyBelowVersion(const QString &AWindows, const QString &AWindowsNT)
{
    SetOnlyBelowVersion(AWindows + u',' + AWindowsNT);
}

// ---------------------------------------------------------------------------

QString TInnoScriptMessage::GetAsText() const
{
    // Without a language the prefix and its dot are omitted: "Title=Hi" versus "en.Title=Hi".
    if (FLanguage.isEmpty())
        return FMessageID + u'=' + FMessageText;
    return FLanguage + u'.' + FMessageID + u'=' + FMessageText;
}

void TInnoScriptMessage::SetAsText(const QString &AText)
{
    // The language is reset first so a line without a prefix does not keep an old one.
    FLanguage.clear();
    // Splits at the first '=', so later '=' stay in the text; with no '=' the whole text becomes
    // the id.
    qsizetype Eq = AText.indexOf(u'=');
    if (Eq < 0) {
        FMessageID = AText;
        FMessageText.clear();
    } else {
        FMessageID = AText.left(Eq);
        FMessageText = AText.mid(Eq + 1);
    }
    // The first '.' in the id separates the language: "en.Title=Hello" gives language "en", id
    // "Title", text "Hello".
    qsizetype Dot = FMessageID.indexOf(u'.');
    if (Dot >= 0) {
        FLanguage = FMessageID.left(Dot);
        FMessageID = FMessageID.mid(Dot + 1);
    }
}
