#include "IncludeFile.h"

#include "EditorDocumentLink.h"
#include "FileReplace.h"
#include "InnoScript.h"
#include "ScriptEditor.h"

#include <QFile>
#include <QFileInfo>

#include <Qsci/qsciscintilla.h>

TInnoIncludeFile::TInnoIncludeFile()
    : FSynEdit(std::make_unique<TScriptEditor>())
{
    LinkEditorToDocument(FSynEdit.get(), this, [this](int, int) { EditorChanged(); });
}

TInnoIncludeFile::~TInnoIncludeFile() = default;

void TInnoIncludeFile::EditorChanged()
{
    if (FLoading)
        return;
    FChanged = true;
    Q_EMIT includeChanged();
}

bool TInnoIncludeFile::SetFilename(const QString &AValue, QString *AError)
{
    FFilename = AValue;
    // Taken before reading (a write that comes in the meantime is noticed later),
    // after an interrupted save of ours is finished (that write is no one else's).
    Platform::FileReplace::finishInterruptedWrite(AValue);
    const Platform::FileStamp stamp = Platform::fileStamp(AValue);
    QString text;
    TInnoScript::TEncoding encoding = TInnoScript::TEncoding::Ansi;
    bool lossy = false;
    QByteArray codePage;
    const bool ok = TInnoScript::ReadTextFile(AValue, text, AError, &encoding, &lossy, &codePage);
    FCodePage = codePage;
    FLoading = true;
    FSynEdit->setText(ok ? text : QString());
    FLoading = false;
    FEncoding = int(encoding);
    FLineBreak = int(TInnoScript::DetectLineBreak(ok ? text : QString()));
    FDecodingLossy = ok && lossy;
    FStamp = stamp;
    return ok;
}

bool TInnoIncludeFile::Save(QString *AError)
{
    // Lines typed in the editor get the editor's own break: every line is
    // written with the style the file was read with.
    const QString text = TInnoScript::NormalizeLineBreaks(FSynEdit->text(), TInnoScript::TLineBreak(FLineBreak));
    auto encoding = TInnoScript::TEncoding(FEncoding);
    QByteArray bytes = TInnoScript::EncodeText(text, encoding, FCodePage);
    // A text the file's code page cannot hold, or that would open as other
    // text, is kept whole as UTF-8.
    if ((encoding == TInnoScript::TEncoding::Ansi || encoding == TInnoScript::TEncoding::Utf8)
        && !TInnoScript::ReopensAs(bytes, text)) {
        encoding = TInnoScript::TEncoding::Utf8Bom;
        bytes = TInnoScript::EncodeText(text, encoding);
    }
    QString reason;
    if (!Platform::FileReplace::writeWhole(FFilename, bytes, &reason)) {
        if (AError)
            *AError = QObject::tr("未能保存文件 %1：%2").arg(FFilename, reason);
        return false;
    }
    FEncoding = int(encoding);
    FDecodingLossy = false;
    FStamp = Platform::fileStamp(FFilename);
    FChanged = false;
    return true;
}

bool TInnoIncludeFile::Reload(QString *AError)
{
    // A file that cannot be read now leaves the tab as it was: its text, its changed
    // mark and the file on disk (the next save must not write an emptied include).
    QString text;
    if (!TInnoScript::ReadTextFile(FFilename, text, AError))
        return false;
    const bool ok = SetFilename(FFilename, AError);
    FChanged = false;
    return ok;
}

bool TInnoIncludeFile::ModifiedExternally() const
{
    const Platform::FileStamp now = Platform::fileStamp(FFilename);
    return now.exists && now != FStamp;
}

// ---------------------------------------------------------------------------

TInnoIncludeFile *TInnoIncludeFileList::AddInclude(const QString &AFile, QString *AError)
{
    const int i = IndexOfFile(AFile);
    if (i >= 0)
        return Items(i);
    auto item = std::make_unique<TInnoIncludeFile>();
    if (!item->SetFilename(AFile, AError))
        return nullptr;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

int TInnoIncludeFileList::IndexOfFile(const QString &AFile) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Filename() == AFile)
            return int(i);
    return -1;
}

void TInnoIncludeFileList::Delete(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FItems.erase(FItems.begin() + AIndex);
}

void TInnoIncludeFileList::Clear()
{
    FItems.clear();
}

bool TInnoIncludeFileList::SaveAll(QString *AError)
{
    for (auto &item : FItems)
        if (item->Changed() && !item->Save(AError))
            return false;
    return true;
}
