// The code experts: the MsgBox expert writes its code into the code editor by typing it,
// visibly and with each new line indented like the one above. (The GUID insert is one
// of the text commands.)
#include "MainWindow.h"

#include "EditorCommands.h"
#include "ExpertMsgBox.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int CTypingDelayMs = 15;
const char *const CTypingProperty = "sarvelTyping";

QString LeadingBlanks(const QString &ALine)
{
    qsizetype n = 0;
    while (n < ALine.size() && (ALine[n] == u' ' || ALine[n] == u'\t'))
        ++n;
    return ALine.left(n);
}

QString LineBreak(const QsciScintilla *AEditor)
{
    switch (AEditor->eolMode()) {
    case QsciScintilla::EolUnix: return QStringLiteral("\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    case QsciScintilla::EolWindows: break;
    }
    return QStringLiteral("\r\n");
}

long CurrentPosition(QsciScintilla *AEditor)
{
    return AEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
}

} // namespace

void TfrmMain::ConnectExpertCommands()
{
    FCommands->Bind(TCommandId::actMsgBox, [this] { RunMsgBoxExpert(); }, [this] {
        return ActivePage() == TPageId::Code && !FSynEditPascal->property(CTypingProperty).toBool();
    });
}

void TfrmMain::RunMsgBoxExpert()
{
    const TMsgBoxCode code = ShowMsgBoxExpert();
    // Let the dialog disappear before the typing starts.
    QCoreApplication::processEvents();
    if (code.Text.isEmpty())
        return;
    QPointer<QsciScintilla> editor(FSynEditPascal);
    int startLine = 0, startColumn = 0;
    editor->getCursorPosition(&startLine, &startColumn);
    TypeText(editor, code.Text);
    if (!editor)
        return;
    int line = 0, column = 0;
    editor->getCursorPosition(&line, &column);
    if (code.CaretOffset.x() != 0)
        column = startColumn + code.CaretOffset.x();
    if (code.CaretOffset.y() != 0)
        line = startLine + code.CaretOffset.y();
    editor->setCursorPosition(line, column);
    PostFocusEditor(editor);
}

void TfrmMain::TypeText(QsciScintilla *AEditor, const QString &AText)
{
    QPointer<QsciScintilla> editor(AEditor);
    if (!editor || editor->property(CTypingProperty).toBool())
        return;
    editor->setProperty(CTypingProperty, true);
    FCommands->UpdateState(TCommandId::actMsgBox);
    QString text = AText;
    text.remove(u'\n');
    const qsizetype open = text.indexOf(u'<');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
    long openPos = -1, closePos = -1;
    for (qsizetype i = 0; i < text.size() && editor; ++i) {
        if (i == open)
            openPos = CurrentPosition(editor);
        if (text[i] == u'\r') {
            int line = 0, index = 0;
            editor->getCursorPosition(&line, &index);
            editor->replaceSelectedText(LineBreak(editor) + LeadingBlanks(EditorCommands::LineText(editor, line)));
        } else {
            // A character outside the basic plane goes in whole.
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            editor->replaceSelectedText(text.mid(i, length));
            i += length - 1;
        }
        if (i == close)
            closePos = CurrentPosition(editor);
        // The user sees the code being written and the window keeps answering meanwhile.
        QEventLoop wait;
        QTimer::singleShot(CTypingDelayMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!editor)
        return;
    if (openPos >= 0 && closePos >= 0)
        editor->SendScintilla(QsciScintilla::SCI_SETSEL, openPos, closePos);
    editor->setProperty(CTypingProperty, false);
    FCommands->UpdateState(TCommandId::actMsgBox);
}
