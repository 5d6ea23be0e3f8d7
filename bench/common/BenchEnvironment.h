// Where every benchmark that shows windows runs.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace SarvelBench {

// Where every window benchmark runs: offscreen unless told otherwise, with its settings
// in a folder of its own so nothing of the user's is read or changed. Made before the
// application object.
struct TBenchEnvironment
{
    QTemporaryDir Home;
    TBenchEnvironment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", Home.path().toLocal8Bit());
    }
};

} // namespace SarvelBench
