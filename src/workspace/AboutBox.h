#pragma once

#include "InnoBase.h"

// The About box: version, a link to the web site and one to its donation page.
class TfrmAbout : public TfrmInnoBase
{
    Q_OBJECT
public:
    TfrmAbout(const QString &AWebSite, QWidget *AParent = nullptr);
};
