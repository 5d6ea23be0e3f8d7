/*
 * Ctrl+hover and Ctrl+click routine links are handled by filtering mouse events on the editor's
 * viewport. A mouse move keeps the word under the pointer in FCodeLink, but only while Ctrl is
 * held and the navigator texts name that word. A left-button release with a link set queues the
 * jump to the routine's header line. FCodeLink is the state the two handlers share, so a release
 * does nothing unless a preceding move has set it.
 */
#include "RoutineLink.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>

// Parented to the editor, so the controller is destroyed together with it.
TRoutineLinkController::TRoutineLinkController(QsciScintilla *AEditor, std::function<QStringList()> ANavigatorTexts)
    : QObject(AEditor)
    , FEditor(AEditor)
    , FViewport(AEditor->viewport())
    , FNavigatorTexts(std::move(ANavigatorTexts))
{
    // Without mouse tracking the viewport would send moves only while a button is held, so the
    // hover cursor could not follow the pointer.
    FViewport->setMouseTracking(true);
    FViewport->installEventFilter(this);
}

void TRoutineLinkController::MouseMoved(const QPoint &APos, Qt::KeyboardModifiers AModifiers)
{
    if (AModifiers & Qt::ControlModifier) {
        FCodeLink = FEditor->wordAtPoint(APos);
        // An empty callback yields no texts, so no word ever becomes a link.
        const QStringList texts = FNavigatorTexts ? FNavigatorTexts() : QStringList();
        if (!FCodeLink.isEmpty() && CodeNavigation::FindNavigatorItem(texts, FCodeLink) >= 0) {
            FEditor->viewport()->setCursor(Qt::PointingHandCursor);
        } else {
            FCodeLink.clear();
            FEditor->viewport()->setCursor(Qt::IBeamCursor);
        }
    } else {
        FCodeLink.clear();
        FEditor->viewport()->setCursor(Qt::IBeamCursor);
    }
}

bool TRoutineLinkController::LeftButtonReleased()
{
    bool jumpedToLine = false;
    if (!FCodeLink.isEmpty()) {
        int line = 0, index = 0;
        FEditor->getCursorPosition(&line, &index);
        const int target = CodeNavigation::RoutineLinkTarget(EditorCommands::Lines(FEditor), FCodeLink, line + 1);
        if (target > 0) {
            EditorCommands::JumpToLine(FEditor, target, target, 0);
            jumpedToLine = true;
            Q_EMIT jumped(target);
        }
    }
    FEditor->viewport()->setCursor(Qt::IBeamCursor);
    return jumpedToLine;
}

bool TRoutineLinkController::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The viewport kept from the start: while the editor is being destroyed its
    // viewport still sends events, and the editor can no longer be asked for it.
    if (AWatched == FViewport) {
        if (AEvent->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(AEvent);
            MouseMoved(me->position().toPoint(), me->modifiers());
            // Keep the hand: the editor would put its text cursor back.
            if (!FCodeLink.isEmpty() && me->buttons() == Qt::NoButton)
                return true;
        } else if (AEvent->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(AEvent);
            // Queued so that the editor first moves the caret for this click; LeftButtonReleased
            // then reads that caret line.
            if (me->button() == Qt::LeftButton && !FCodeLink.isEmpty()) {
                // Jump after the editor has finished its own click.
                QMetaObject::invokeMethod(this, [this] { LeftButtonReleased(); }, Qt::QueuedConnection);
            }
        }
    }
    // The event still reaches the editor, except for the hover move consumed above.
    return QObject::eventFilter(AWatched, AEvent);
}
