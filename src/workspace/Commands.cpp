/*
 * Expands the SARVEL_COMMANDS list into a static table of command definitions and into one QAction
 * per entry on the main window. Bind stores a handler, an optional enable condition and an
 * optional reason for each command. UpdateState turns these into the action's enabled flag and
 * tooltip, and each trigger re-runs UpdateState before calling the handler.
 * RemoveCollidingEditorKeys strips a QScintilla editor's own keys that match window shortcuts.
 */
#include "Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

const QList<TCommandDef> &CommandTable()
{
    // The macro expands in the same order as the TCommandId enum, so entry int(id) is that
    // command. Captions are only marked for translation in the "TfrmMain" context and are stored
    // untranslated.
    static const QList<TCommandDef> table = {
#define SARVEL_COMMAND_DEF(id, caption, shortcut, icon, flags) \
    {TCommandId::id, #id, QT_TRANSLATE_NOOP("TfrmMain", caption), shortcut, icon, flags},
        SARVEL_COMMANDS(SARVEL_COMMAND_DEF)
#undef SARVEL_COMMAND_DEF
    };
    return table;
}

const TCommandDef &CommandDef(TCommandId AId)
{
    // Relies on that matching order; TCommandId::Count has no entry.
    return CommandTable().at(int(AId));
}

QString TCommandSet::NotAvailableText()
{
    return QCoreApplication::translate("TfrmMain", "此命令在本版本中尚不可用。");
}

TCommandSet::TCommandSet(QWidget *AWindow)
    : QObject(AWindow)
    , FBindings(size_t(CCommandCount))
{
    FActions.reserve(size_t(CCommandCount));
    for (const TCommandDef &def : CommandTable()) {
        auto *a = new QAction(QCoreApplication::translate("TfrmMain", def.Caption), AWindow);
        a->setObjectName(QString::fromLatin1(def.Name));
        if (def.Shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText));
        // An icon value of -1 means the action gets no icon.
        if (def.Icon >= 0)
            a->setIcon(AWindow->style()->standardIcon(QStyle::StandardPixmap(def.Icon)));
        // Keys the editors handle themselves count only where the focus is inside the window.
        a->setShortcutContext((def.Flags & CmdEditorKey) ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        AWindow->addAction(a);
        const TCommandId id = def.Id;
        connect(a, &QAction::triggered, this, [this, id] {
            // A key can reach an action between a state change and the next update.
            UpdateState(id);
            // The binding is read at trigger time, so a later Bind takes effect without
            // reconnecting.
            const TBinding &b = FBindings[size_t(id)];
            if (b.Handler && Action(id)->isEnabled())
                b.Handler();
        });
        FActions.push_back(a);
        FByName.insert(a->objectName(), a);
        // With the binding still empty, each action starts disabled and shows NotAvailableText as
        // its tooltip.
        UpdateState(id);
    }
}

QAction *TCommandSet::Action(const QString &AName) const
{
    return FByName.value(AName);
}

void TCommandSet::Bind(TCommandId AId, THandler AHandler, TCondition AEnabled, TReason ADisabledReason)
{
    // A second Bind for the same id trips this assertion in debug builds; when assertions are
    // compiled out, it replaces the earlier binding.
    Q_ASSERT_X(!IsBound(AId), "TCommandSet::Bind", CommandDef(AId).Name);
    FBindings[size_t(AId)] = TBinding{std::move(AHandler), std::move(AEnabled), std::move(ADisabledReason)};
    // Clears the "not available" tooltip; UpdateState then sets the reason text when the command
    // is disabled.
    Action(AId)->setToolTip(QString());
    UpdateState(AId);
}

void TCommandSet::UpdateState(TCommandId AId)
{
    const TBinding &b = FBindings[size_t(AId)];
    QAction *a = Action(AId);
    if (!b.Handler) {
        a->setEnabled(false);
        a->setToolTip(NotAvailableText());
        return;
    }
    // With no condition the command is enabled whenever it has a handler.
    const bool enabled = !b.Enabled || b.Enabled();
    a->setEnabled(enabled);
    // Without a reason callback the tooltip is left as it was.
    if (b.DisabledReason)
        a->setToolTip(enabled ? QString() : b.DisabledReason());
}

void TCommandSet::UpdateStates()
{
    for (int i = 0; i < CCommandCount; ++i)
        UpdateState(TCommandId(i));
}

void TCommandSet::RemoveCollidingEditorKeys(QsciScintilla *AEditor)
{
    // Built once on first use from the first chord of each shortcut. CmdEditorKey commands are
    // left out, so the editor keeps its own keys for undo, copy and the like.
    static const QSet<int> keys = [] {
        QSet<int> result;
        for (const TCommandDef &def : CommandTable()) {
            if (!def.Shortcut || (def.Flags & CmdEditorKey))
                continue;
            const QKeySequence seq(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText);
            if (!seq.isEmpty())
                result.insert(seq[0].toCombined());
        }
        return result;
    }();
    for (QsciCommand *cmd : AEditor->standardCommands()->commands()) {
        // A key of 0 unbinds that editor command; the primary and alternate keys are checked
        // separately.
        if (keys.contains(cmd->key()))
            cmd->setKey(0);
        if (keys.contains(cmd->alternateKey()))
            cmd->setAlternateKey(0);
    }
}
