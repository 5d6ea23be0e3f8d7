// A list page: the header with the page's text, the web link label and
// picture, an area for the page toolbar (the window puts its own toolbar
// there, built from its actions) and the page's entry list.
#pragma once

#include "EntryListView.h"
#include "WorkspaceTables.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;
class TInnoScript;

class TSectionPage : public QWidget
{
    Q_OBJECT
public:
    // APage must be a list page (not the script or code page).
    TSectionPage(TPageId APage, TInnoScript *AScript, QWidget *AParent = nullptr);

    TPageId Page() const { return FPage; }
    TEntryListView *ListView() const { return FList; }
    QLabel *HeaderLabel() const { return FHeader; }
    QLabel *LinkLabel() const { return FLink; }
    // Puts the page toolbar above the list (replacing an earlier one); the
    // page takes ownership.
    void SetToolBar(QWidget *AToolBar);
    QWidget *ToolBar() const { return FToolBar; }

    // The page operations, on the page's list.
    void Refresh() { FList->Refresh(); }
    void GetSelectedEntries(QList<TInnoSectionListItem *> &AList) { FList->GetSelectedEntries(AList); }
    void RestoreItemIndex(int AIndex) { FList->RestoreItemIndex(AIndex); }
    void ScrollListTo(int AIndex) { FList->ScrollListTo(AIndex); }
    void ApplyClickSelection() { FList->ApplyClickSelection(); }
    void SetListFontSize(int APointSize) { FList->SetListFontSize(APointSize); }

Q_SIGNALS:
    // The link label of the header: the program's web site.
    void webLinkClicked();
    // The picture of the header: the site's social page.
    void pictureClicked();

private:
    TPageId FPage;
    QVBoxLayout *FLayout = nullptr;
    QLabel *FHeader = nullptr;
    QLabel *FLink = nullptr;
    QToolButton *FPicture = nullptr;
    QWidget *FToolBar = nullptr;
    TEntryListView *FList = nullptr;
};
