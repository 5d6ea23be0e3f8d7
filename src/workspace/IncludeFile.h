#pragma once

#include "LocalFiles.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QsciScintilla;

// An include file open in its own editor tab.
class TInnoIncludeFile : public QObject
{
    Q_OBJECT
public:
    TInnoIncludeFile();
    ~TInnoIncludeFile() override;

    QsciScintilla *SynEdit() const { return FSynEdit.get(); }
    QString Filename() const { return FFilename; }
    // Loads the file into the editor. Answers false (editor emptied, AError set) when
    // the file cannot be read.
    bool SetFilename(const QString &AValue, QString *AError = nullptr);
    bool Changed() const { return FChanged; }
    void SetChanged(bool AValue) { FChanged = AValue; }
    // The file's bytes could not be decoded without loss; saving would change them.
    bool DecodingLossy() const { return FDecodingLossy; }

    // Writes the editor's text back in the encoding the file was read with (UTF-8 with
    // a byte-order mark when the text does not fit the ANSI code page).
    bool Save(QString *AError = nullptr);
    bool Reload(QString *AError = nullptr);
    // True when the file exists and another program wrote it since it was read or
    // saved here (its modification time or size differ).
    bool ModifiedExternally() const;

Q_SIGNALS:
    // The editor's text was changed by the user.
    void includeChanged();

private:
    void EditorChanged();

    std::unique_ptr<QsciScintilla> FSynEdit;
    QString FFilename;
    bool FChanged = false;
    Platform::FileStamp FStamp;
    int FEncoding = 0;
    int FLineBreak = 0;     // TInnoScript::TLineBreak of the file's first line break
    QByteArray FCodePage;   // the code page an ANSI file was read with
    bool FDecodingLossy = false;
    bool FLoading = false;
};

// The open include files in the order they were opened; owns them.
class TInnoIncludeFileList
{
public:
    int Count() const { return int(FItems.size()); }
    TInnoIncludeFile *Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    // The entry whose file name equals AFile exactly (letter case counts), or a new one
    // loaded from AFile and appended. Answers nullptr (with AError) when it cannot load.
    TInnoIncludeFile *AddInclude(const QString &AFile, QString *AError = nullptr);
    int IndexOfFile(const QString &AFile) const;
    void Delete(int AIndex);
    void Clear();
    // Saves every entry the user changed; the others are not rewritten. Answers
    // false on the first failure.
    bool SaveAll(QString *AError = nullptr);

private:
    std::vector<std::unique_ptr<TInnoIncludeFile>> FItems;
};
