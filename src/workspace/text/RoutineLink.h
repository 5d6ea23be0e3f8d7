// Ctrl+click routine links in the code editor: with Ctrl held, a word under
// the mouse that names an item of the routine navigator shows the hand
// cursor; releasing the left button jumps to the routine's header (top line
// and caret line become that line, column 1). A name no longer in the code
// does nothing.
#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class QsciScintilla;
class QWidget;

class TRoutineLinkController : public QObject
{
    Q_OBJECT
public:
    // ANavigatorTexts answers the texts of the editor's routine navigator.
    TRoutineLinkController(QsciScintilla *AEditor, std::function<QStringList()> ANavigatorTexts);

    QString CodeLink() const { return FCodeLink; }

    // The two handlers; the event filter on the editor's viewport calls
    // them, tests may call them directly (APos in viewport coordinates).
    void MouseMoved(const QPoint &APos, Qt::KeyboardModifiers AModifiers);
    // Answers whether it jumped.
    bool LeftButtonReleased();

Q_SIGNALS:
    // After a jump, with the 1-based line.
    void jumped(int ALine);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QsciScintilla *FEditor;
    QWidget *FViewport;
    std::function<QStringList()> FNavigatorTexts;
    QString FCodeLink;
};
