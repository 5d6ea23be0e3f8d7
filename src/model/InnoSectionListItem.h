// Entry objects of the parameter sections: one entry line held as an ordered
// list of named parameters, plus the message-line form used by [Messages] and
// [CustomMessages].
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class TInnoSectionListItem;

// "Trim": removes every character of code 32 and below at both ends.
QString InnoTrim(const QString &AText);
QStringView InnoTrimView(QStringView AText);
QStringView InnoTrimLeftView(QStringView AText);
QStringView InnoTrimRightView(QStringView AText);
bool InnoIsBlank(QStringView AText);

// A line whose first non-blank character is "#" belongs to the preprocessor
// ("#define", "#if Ver >= ...") in every section: never an entry, never a directive.
bool InnoIsPreprocessorLine(QStringView ALine);

// Control characters a script line cannot hold: U+0000 to U+001F except the
// tab. A NUL makes the saved file unreadable as text, and a line break would
// split one entry into two lines.
bool InnoHasControlChars(QStringView AText);
// AText without those characters.
QString InnoRemoveControlChars(const QString &AText);

// The fixed vocabulary of parameter names, in table order. Typed properties
// write their parameter under these spellings.
namespace InnoParam {
extern const QString Source, DestDir, Flags, MinVersion, OnlyBelowVersion, BeforeInstall,
    AfterInstall, Check, Components, Tasks, Languages, Name, MessagesFile, LicenseFile,
    Description, ExtraDiskSpaceRequired, Types, GroupDescription, Parameters, WorkingDir,
    IconFilename, IconIndex, Comment, HotKey, Filename, Section, Key, String, Root, SubKey,
    ValueType, ValueName, ValueData, Permissions, Type, StatusMsg, RunOnceId, Verb, DestName,
    InfoBeforeFile, InfoAfterFile;
const QStringList &All();
}

// Receiver of an entry's change notification (the entry's one subscriber,
// normally its section list). Kept as a plain interface pointer so an entry
// stays small.
class TInnoItemObserver
{
public:
    virtual ~TInnoItemObserver() = default;
    virtual void ItemChanged(TInnoSectionListItem *Sender) = 0;
    // Called from the entry's destructor so a subscriber can drop references.
    virtual void ItemDestroyed(TInnoSectionListItem *) {}
};

// Adapter for subscribers that prefer a function. The adapter must outlive
// the entries it is subscribed to.
class TInnoItemChangeFunction : public TInnoItemObserver
{
public:
    explicit TInnoItemChangeFunction(std::function<void(TInnoSectionListItem *)> AFunction)
        : FFunction(std::move(AFunction)) {}
    void ItemChanged(TInnoSectionListItem *Sender) override { if (FFunction) FFunction(Sender); }
private:
    std::function<void(TInnoSectionListItem *)> FFunction;
};

// Base of every entry. Parameters are stored raw (quotes as written) and
// compactly: one text buffer (shared with the script line it was read from
// whenever possible) and one range per parameter.
class TInnoSectionListItem
{
    friend class TInnoScriptLines;

public:
    TInnoSectionListItem();
    virtual ~TInnoSectionListItem();
    TInnoSectionListItem(const TInnoSectionListItem &) = delete;
    TInnoSectionListItem &operator=(const TInnoSectionListItem &) = delete;

    // Virtual operations, in slot order.
    virtual QString GetSectionName() const = 0;   // "[Files]" ...
    virtual QString GetAsText() const;            // writes the entry line
    virtual void SetAsText(const QString &AText); // parses one line; notifies nothing

    QString AsText() const { return GetAsText(); }

    // Value of the named parameter (name compared ignoring case), quoting
    // removed once; empty when absent.
    QString GetProperty(const QString &AName) const;
    // Quotes when needed and stores; notifies only if the stored text changed.
    // Control characters of a new value are dropped (InnoRemoveControlChars).
    void SetProperty(const QString &AName, const QString &AValue);

    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();    // clears the flag and always notifies once
    void DoChange();
    bool Updating() const { return FUpdating; }

    TInnoItemObserver *OnChange() const { return FOnChange; }
    void SetOnChange(TInnoItemObserver *AObserver) { FOnChange = AObserver; }

    int Line() const { return FLine; }
    void SetLine(int ALine) { FLine = ALine; }

    // Raw parameter access (names as stored, values raw with their quotes).
    int ParamCount() const { return int(FParams.size()); }
    QString ParamName(int AIndex) const;
    QString ParamRawValue(int AIndex) const;
    QString RawValue(const QString &AName) const;   // empty when absent
    bool HasParam(const QString &AName) const;
    // Keyed write of a raw value: replaces in place (taking AName's spelling),
    // appends when missing, removes when ARawValue is empty. No notification.
    // Answers true when the stored text changed.
    bool SetRawValue(const QString &AName, const QString &ARawValue);
    void ClearParams();

    // The raw quoting helpers of the line format.
    static QString QuoteValue(const QString &AValue);     // doubles quotes, encloses when needed
    static QString UnquoteValue(const QString &ARawValue); // one quote off each end, "" -> "

protected:
    int IndexOfName(QStringView AName) const;

private:
    struct TParamRange { qint32 NameStart, NameLen, ValueStart, ValueLen; };
    QStringView NameView(const TParamRange &R) const { return QStringView(FBuf).mid(R.NameStart, R.NameLen); }
    QStringView ValueView(const TParamRange &R) const { return QStringView(FBuf).mid(R.ValueStart, R.ValueLen); }
    void Repack(const std::vector<std::pair<QString, QString>> &AParams);
    std::vector<std::pair<QString, QString>> Unpack() const;

    QString FBuf;
    std::vector<TParamRange> FParams;
    TInnoItemObserver *FOnChange = nullptr;
    qint32 FLine = -1;
    bool FUpdating = false;
    // Index of the bound line, kept valid by TInnoScriptLines while bound.
    qint32 FBindIndex = -1;
};

// Entries with the common parameters and the delimited list operations.
class TInnoCommonSectionItem : public TInnoSectionListItem
{
public:
    bool HasDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" ")) const;
    void AddDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" "));
    void RemoveDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" "));

    QString MinVersion() const { return GetProperty(InnoParam::MinVersion); }
    void SetMinVersion(const QString &AValue) { SetProperty(InnoParam::MinVersion, AValue); }
    QString OnlyBelowVersion() const { return GetProperty(InnoParam::OnlyBelowVersion); }
    void SetOnlyBelowVersion(const QString &AValue) { SetProperty(InnoParam::OnlyBelowVersion, AValue); }
    QString BeforeInstall() const { return GetProperty(InnoParam::BeforeInstall); }
    void SetBeforeInstall(const QString &AValue) { SetProperty(InnoParam::BeforeInstall, AValue); }
    QString AfterInstall() const { return GetProperty(InnoParam::AfterInstall); }
    void SetAfterInstall(const QString &AValue) { SetProperty(InnoParam::AfterInstall, AValue); }
    QString Check() const { return GetProperty(InnoParam::Check); }
    void SetCheck(const QString &AValue) { SetProperty(InnoParam::Check, AValue); }
    QString Language() const { return GetProperty(InnoParam::Languages); }
    void SetLanguage(const QString &AValue) { SetProperty(InnoParam::Languages, AValue); }

    // Version pairs "windows,windowsNT". The out values are set only when
    // that part exists.
    void GetMinVersion(QString &AWindows, QString &AWindowsNT) const;
    void SetMinVersion(const QString &AWindows, const QString &AWindowsNT);
    void GetOnlyBelowVersion(QString &AWindows, QString &AWindowsNT) const;
    void SetOnlyBelowVersion(const QString &AWindows, const QString &AWindowsNT);

    // Members of a delimited parameter (quoting removed, empty members kept).
    QStringList DelimitedMembers(const QString &AName, const QString &ADelimiter = QStringLiteral(" ")) const;

private:
    void StoreJoined(const QString &AName, const QStringList &AMembers, QChar ADelimiter);
};

// A "[Language.]MessageID=MessageText" line.
class TInnoScriptMessage : public TInnoSectionListItem
{
public:
    QString GetAsText() const override;
    void SetAsText(const QString &AText) override;
    virtual QString MessageType() const = 0;   // "Standard" / "Custom"

    QString MessageID() const { return FMessageID; }
    // The setters drop control characters (see InnoRemoveControlChars).
    void SetMessageID(const QString &AValue) { FMessageID = InnoRemoveControlChars(AValue); }
    QString MessageText() const { return FMessageText; }
    void SetMessageText(const QString &AValue) { FMessageText = InnoRemoveControlChars(AValue); }
    QString Language() const { return FLanguage; }
    void SetLanguage(const QString &AValue) { FLanguage = InnoRemoveControlChars(AValue); }

private:
    QString FMessageID;
    QString FMessageText;
    QString FLanguage;
};
