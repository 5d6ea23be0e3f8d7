// The check compiler's preprocessor on its own, with a time bound short enough
// for a test and a caller that stops it.
#include "CheckPreprocessor.h"

#include <QtTest>

namespace {

using namespace checkc;

// 2^40 calls of a #sub that emits nothing: runs until the time bound.
std::vector<std::string> endlessScript()
{
    std::vector<std::string> lines{"#sub L0", "#define Z 1", "#endsub"};
    for (int i = 1; i <= 40; ++i) {
        const std::string below = "L" + std::to_string(i - 1);
        for (const std::string &l : {"#sub L" + std::to_string(i), "#expr " + below, "#expr " + below, std::string("#endsub")})
            lines.push_back(l);
    }
    lines.push_back("#expr L40");
    return lines;
}

struct Stop {};

} // namespace

class TestCheckPreprocessor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A run past its time ends with an error at the line it was on.
    void timeBoundEndsTheRun()
    {
        PreprocessorContext ctx;
        ctx.limits.time = std::chrono::milliseconds(1000);
        Preprocessor pp(ctx);
        try {
            pp.run(endlessScript());
            QFAIL("the run did not stop");
        } catch (const CompileError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("预处理超过了 1 秒")), e.what());
            QVERIFY(e.line > 0);
        }
    }

    // The caller is asked every few milliseconds and may stop the run.
    void callerStopsTheRun()
    {
        int polls = 0;
        PreprocessorContext ctx;
        ctx.poll = [&polls] {
            if (++polls == 3)
                throw Stop{};
        };
        Preprocessor pp(ctx);
        QVERIFY_THROWS_EXCEPTION(Stop, pp.run(endlessScript()));
        QCOMPARE(polls, 3);
    }
};

QTEST_GUILESS_MAIN(TestCheckPreprocessor)
#include "tst_checkcompiler_preprocessor.moc"
