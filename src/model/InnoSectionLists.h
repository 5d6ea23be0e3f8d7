// The list class of every entry section.
#pragma once

#include "InnoSectionEntries.h"
#include "InnoSectionList.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// Typed list: Items() answers the section's entry class.
#define INNO_LIST_BODY(ListClass, Base, ItemClass, SectionConst)                        \
public:                                                                                 \
    using Base::Base;                                                                   \
    using TItem = ItemClass;                                                            \
    TInnoSectionListItem *CreateItem() const override { return new ItemClass; }         \
    QString GetSectionName() const override { return InnoSection::SectionConst; }       \
    ItemClass *Items(int AIndex) const { return static_cast<ItemClass *>(FItems[size_t(AIndex)]); } \
    ItemClass *operator[](int AIndex) const { return Items(AIndex); }

// The [Types] list. INNO_LIST_BODY supplies CreateItem, the section name and Items typed as
// TInnoScriptType; Items casts the stored pointer without a check, so AIndex must lie in
// 0..Count()-1 and the item must have been made by this list.
class TInnoScriptTypes : public TInnoCommonSectionList
{
    INNO_LIST_BODY(TInnoScriptTypes, TInnoCommonSectionList, TInnoScriptType, Types)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:"); }
};

// The [Components] list, recognizing entry lines by the key "name:" like [Types].
class TInnoScriptComponents : public TInnoCommonSectionList
{
    INNO_LIST_BODY(TInnoScriptComponents, TInnoCommonSectionList, TInnoScriptComponent, Components)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:"); }
};

// Shared base of [PreCompile] and [PostCompile]. It supplies no CreateItem or section name itself;
// it gives both lists Items typed as the common compile action class and the one line test, on
// "name:".
class TInnoScriptBaseCompileActions : public TInnoCommonSectionList
{
public:
    using TInnoCommonSectionList::TInnoCommonSectionList;
    // The derived lists' INNO_LIST_BODY declares an Items of the same signature that hides this
    // one, answering the narrower entry class.
    TInnoScriptBaseCompileAction *Items(int AIndex) const { return static_cast<TInnoScriptBaseCompileAction *>(FItems[size_t(AIndex)]); }
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:"); }
};

// Only the entry class and the section name differ from [PostCompile]; the line test is the
// base's.
class TInnoScriptPreCompileActions : public TInnoScriptBaseCompileActions
{
    INNO_LIST_BODY(TInnoScriptPreCompileActions, TInnoScriptBaseCompileActions, TInnoScriptPreCompileAction, PreCompile)
};

class TInnoScriptPostCompileActions : public TInnoScriptBaseCompileActions
{
    INNO_LIST_BODY(TInnoScriptPostCompileActions, TInnoScriptBaseCompileActions, TInnoScriptPostCompileAction, PostCompile)
};

// [Tasks] derives from the component list, not from the component-and-task list the sections below
// use.
class TInnoScriptTasks : public TInnoCommonSectionComponentList
{
    INNO_LIST_BODY(TInnoScriptTasks, TInnoCommonSectionComponentList, TInnoScriptTask, Tasks)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:"); }
};

// The [Dirs] list; its lines are tested on "name:".
class TInnoScriptDirs : public TInnoCommonSectionComponentTaskList
{
    INNO_LIST_BODY(TInnoScriptDirs, TInnoCommonSectionComponentTaskList, TInnoScriptDir, Dirs)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:"); }
};

// The [Files] list. Its lines are tested on "source:" rather than "name:".
class TInnoScriptFiles : public TInnoCommonSectionComponentTaskList
{
    INNO_LIST_BODY(TInnoScriptFiles, TInnoCommonSectionComponentTaskList, TInnoScriptFile, Files)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"source:"); }

    // Checks that every source exists. ADefines holds Name=Value lines whose
    // "{#Name}" are substituted (exact case); quotes are removed; relative
    // paths are resolved against ABaseDir (empty: the document's base
    // folder). Unknown paths go to AUnknownFiles; true when there are none.
    bool Verify(const QStringList &ADefines, QStringList &AUnknownFiles, const QString &ABaseDir = QString()) const;
    // DestDir + "\" + (DestName or FileName) of each current entry (ForEachCurrentEntry),
    // with the entry's Source beside it in ASources.
    void PopulateDestFiles(QStringList &AStrings, QStringList *ASources = nullptr) const;
};

// The [Icons] list; KeyLineTest receives two keys, "name:" and "filename:".
class TInnoScriptIcons : public TInnoCommonSectionComponentTaskList
{
    INNO_LIST_BODY(TInnoScriptIcons, TInnoCommonSectionComponentTaskList, TInnoScriptIcon, Icons)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:", u"filename:"); }
};

// The [INI] list, tested on "filename:" and "section:".
class TInnoScriptIniEntries : public TInnoCommonSectionComponentTaskList
{
    INNO_LIST_BODY(TInnoScriptIniEntries, TInnoCommonSectionComponentTaskList, TInnoScriptIniEntry, Ini)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"filename:", u"section:"); }

    // Reads AFile as an INI file and appends one new entry per value, in file
    // order. A relative AFile is read against ABaseDir (empty: the document's
    // base folder) but stored as given. Answers false (with AError) when the
    // file cannot be read.
    bool Import(const QString &AFile, std::vector<std::unique_ptr<TInnoScriptIniEntry>> &AList,
                QString *AError = nullptr, const QString &ABaseDir = QString()) const;
    // Distinct Filename values (ignoring case), sorted ignoring case.
    void PopulateFilenames(QStringList &AFilenames) const;
};

// The [Registry] list, tested on "root:" and "subkey:"; ImportRegFiles fills it with
// TInnoScriptRegistryEntry objects.
class TInnoScriptRegistryEntries : public TInnoCommonSectionComponentTaskList
{
    INNO_LIST_BODY(TInnoScriptRegistryEntries, TInnoCommonSectionComponentTaskList, TInnoScriptRegistryEntry, Registry)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"root:", u"subkey:"); }
};

// Shared base of [InstallDelete] and [UninstallDelete], with Items typed as the common delete
// action class and the "name:"/"type:" line test.
class TInnoScriptBaseDeleteActions : public TInnoCommonSectionComponentTaskList
{
public:
    using TInnoCommonSectionComponentTaskList::TInnoCommonSectionComponentTaskList;
    TInnoScriptBaseDeleteAction *Items(int AIndex) const { return static_cast<TInnoScriptBaseDeleteAction *>(FItems[size_t(AIndex)]); }
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"name:", u"type:"); }
};

// Differs from [UninstallDelete] only in its entry class and section name.
class TInnoScriptInstallDeleteActions : public TInnoScriptBaseDeleteActions
{
    INNO_LIST_BODY(TInnoScriptInstallDeleteActions, TInnoScriptBaseDeleteActions, TInnoScriptInstallDeleteAction, InstallDelete)
};

// CreateInternetShortcut adds TInnoScriptUninstallDeleteAction entries of this section, made
// directly through its batch.
class TInnoScriptUninstallDeleteActions : public TInnoScriptBaseDeleteActions
{
    INNO_LIST_BODY(TInnoScriptUninstallDeleteActions, TInnoScriptBaseDeleteActions, TInnoScriptUninstallDeleteAction, UninstallDelete)
};

// Shared base of [Run] and [UninstallRun], with Items typed as the common run action class and a
// line test on "filename:" alone.
class TInnoScriptBaseRunActions : public TInnoCommonSectionComponentTaskList
{
public:
    using TInnoCommonSectionComponentTaskList::TInnoCommonSectionComponentTaskList;
    TInnoScriptBaseRunAction *Items(int AIndex) const { return static_cast<TInnoScriptBaseRunAction *>(FItems[size_t(AIndex)]); }
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"filename:"); }
};

// INNO_LIST_BODY makes TInnoScriptInstallRunAction the class CreateItem returns for [Run].
class TInnoScriptInstallRunActions : public TInnoScriptBaseRunActions
{
    INNO_LIST_BODY(TInnoScriptInstallRunActions, TInnoScriptBaseRunActions, TInnoScriptInstallRunAction, Run)
};

// Same as [Run] but creates TInnoScriptUninstallRunAction entries for [UninstallRun].
class TInnoScriptUninstallRunActions : public TInnoScriptBaseRunActions
{
    INNO_LIST_BODY(TInnoScriptUninstallRunActions, TInnoScriptBaseRunActions, TInnoScriptUninstallRunAction, UninstallRun)
};

// Derives from TInnoSectionList directly, skipping the common list bases; lines are tested on
// "messagesfile:".
class TInnoScriptLanguages : public TInnoSectionList
{
    INNO_LIST_BODY(TInnoScriptLanguages, TInnoSectionList, TInnoScriptLanguage, Languages)
    bool LineTest(QStringView ALine) const override { return KeyLineTest(ALine, u"messagesfile:"); }
    // Refreshes, then lists every entry's Name in order.
    void PopulateNames(QStringList &AStrings);
};

// Shared base of [Messages] and [CustomMessages]. Lines go through MessageLineTest rather than a
// key test, as a message line has the "[Language.]MessageID=MessageText" form instead of named
// parameters.
class TInnoScriptBaseMessages : public TInnoSectionList
{
public:
    using TInnoSectionList::TInnoSectionList;
    // Items answers TInnoScriptMessage, so MessageID, MessageText and Language are readable
    // without knowing which of the two lists holds the entry.
    TInnoScriptMessage *Items(int AIndex) const { return static_cast<TInnoScriptMessage *>(FItems[size_t(AIndex)]); }
    bool LineTest(QStringView ALine) const override { return MessageLineTest(ALine); }
};

// [Messages] entries are TInnoScriptStandardMessage objects.
class TInnoScriptStandardMessages : public TInnoScriptBaseMessages
{
    INNO_LIST_BODY(TInnoScriptStandardMessages, TInnoScriptBaseMessages, TInnoScriptStandardMessage, Messages)
};

// [CustomMessages] entries are TInnoScriptCustomMessage objects.
class TInnoScriptCustomMessages : public TInnoScriptBaseMessages
{
    INNO_LIST_BODY(TInnoScriptCustomMessages, TInnoScriptBaseMessages, TInnoScriptCustomMessage, CustomMessages)
};
