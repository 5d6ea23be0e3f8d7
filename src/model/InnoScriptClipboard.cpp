// Pasting entry lines from the clipboard text into the document.
#include "EntryClipboard.h"
#include "InnoScript.h"

#include <memory>
#include <vector>

namespace {

using TListOf = TInnoSectionList *(*)(const TInnoScript &);

template<auto Getter>
TInnoSectionList *listOf(const TInnoScript &AScript)
{
    return (AScript.*Getter)();
}

// What a paste on each page may create: the lists whose line tests are tried
// in order (the first that accepts a line decides its class).
struct TPasteTarget
{
    const char *Tag;
    std::vector<TListOf> Lists;
};

const std::vector<TPasteTarget> &pasteTargets()
{
    static const std::vector<TPasteTarget> targets = {
        {"[files]", {&listOf<&TInnoScript::ScriptDirs>, &listOf<&TInnoScript::ScriptFiles>}},
        {"[icons]", {&listOf<&TInnoScript::Icons>}},
        {"[ini]", {&listOf<&TInnoScript::IniEntries>}},
        {"[registry]", {&listOf<&TInnoScript::RegistryEntries>}},
        {"[messages]", {&listOf<&TInnoScript::Messages>}},
        {"[custommessages]", {&listOf<&TInnoScript::CustomMessages>}},
        {"[languages]", {&listOf<&TInnoScript::Languages>}},
        {"[types]", {&listOf<&TInnoScript::Types>}},
        {"[components]", {&listOf<&TInnoScript::Components>}},
        {"[tasks]", {&listOf<&TInnoScript::Tasks>}},
        {"[installactions]",
         {&listOf<&TInnoScript::InstallDeleteActions>, &listOf<&TInnoScript::InstallRunActions>}},
        {"[uninstallactions]",
         {&listOf<&TInnoScript::UninstallDeleteActions>, &listOf<&TInnoScript::UninstallRunActions>}},
        {"[sarvel_precompile]", {&listOf<&TInnoScript::PreCompileActions>}},
        {"[sarvel_postcompile]", {&listOf<&TInnoScript::PostCompileActions>}},
    };
    return targets;
}

const TPasteTarget *findTarget(const QString &ATag)
{
    const QString tag = ATag.toLower();
    for (const TPasteTarget &t : pasteTargets()) {
        if (tag == QLatin1String(t.Tag))
            return &t;
    }
    return nullptr;
}

} // namespace

QStringList PasteSectionTags()
{
    QStringList tags;
    for (const TPasteTarget &t : pasteTargets())
        tags << QLatin1String(t.Tag);
    return tags;
}

bool IsPasteSectionTag(const QString &ATag)
{
    return findTarget(ATag) != nullptr;
}

void TInnoScript::PasteFromClipboard(const QString &ASection, const QString &AClipboardText)
{
    const TPasteTarget *target = findTarget(ASection);
    if (!target)
        return;

    std::vector<std::unique_ptr<TInnoSectionListItem>> entries;
    for (const QString &text : TInnoScriptLines::SplitLines(AClipboardText)) {
        // Text from other programs may carry a NUL or other control characters,
        // which no script line can hold.
        const QString line = InnoRemoveControlChars(text);
        for (TListOf listOfScript : target->Lists) {
            const TInnoSectionList *list = listOfScript(*this);
            if (!list->LineTest(line))
                continue;
            std::unique_ptr<TInnoSectionListItem> entry(list->NewItem());
            entry->SetAsText(line);
            entries.push_back(std::move(entry));
            break;
        }
    }
    if (entries.empty())
        return;   // nothing recognised: the document stays as it was

    QList<TInnoSectionListItem *> items;
    items.reserve(qsizetype(entries.size()));
    for (const auto &entry : entries)
        items << entry.get();
    AddItems(items);   // one pass, one change notification
}
