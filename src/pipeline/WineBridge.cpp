#include "WineBridge.h"

#include "WineBridgeProtocol.h"

#include "PipeChannel.h"
#include "Wine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cstring>

#include <string>
#include <type_traits>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("CompilerBackend", text); }

// Wraps wbp::field so that a byte array becomes one protocol field. isNull is passed when the text
// is absent (a null pointer).
QByteArray textField(const QByteArray &data, bool isNull)
{
    return QByteArray::fromStdString(wbp::field(data.constData(), size_t(data.size()), isNull));
}

// Keeps the last count non-empty lines of the bridge's stderr, joined by " | ". For example, six
// lines with count 4 keep lines three to six.
QString lastLines(const QByteArray &text, int count)
{
    QStringList lines = QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QStringLiteral(" | ")).trimmed();
}

// Length of an options text up to (not including) its closing NUL.
template <typename Char>
size_t optionsLength(const Char *o)
{
    if (!o)
        return 0;
    // Example: "a\0b\0\0" gives n = 4. That covers both items with their NULs but not the closing
    // NUL, which the outer loop stops on.
    size_t n = 0;
    while (o[n] != 0) {
        while (o[n] != 0)
            ++n;
        ++n; // the item's NUL
    }
    return n;
}

} // namespace

// Only stores the values. The pipe channel is created here but runs nothing until start.
TWineBridgeBackend::TWineBridgeBackend(QString dllPath, QString machine, QString bridgeExe, QString loader,
                                       QByteArray ansiCodePage)
    : m_dllPath(std::move(dllPath)), m_machine(std::move(machine)), m_bridgeExe(std::move(bridgeExe)),
      m_loader(std::move(loader)), m_ansiCodePage(std::move(ansiCodePage)), m_process(std::make_unique<Platform::PipeChannel>())
{
}

TWineBridgeBackend::~TWineBridgeBackend()
{
    // "Q" asks the bridge to quit. finish then gets up to five seconds in any case.
    if (m_process->running())
        m_process->write("Q\n");
    m_process->finish(5000);
}

QString TWineBridgeBackend::description() const
{
    return tr("%1（%2，经 Wine 桥接 %3）").arg(QDir::toNativeSeparators(m_dllPath), m_machine, QDir::toNativeSeparators(m_bridgeExe));
}

QString TWineBridgeBackend::toWindowsPath(const QString &unixPath)
{
    if (unixPath.isEmpty())
        return unixPath;
    const bool trailing = unixPath.endsWith(QLatin1Char('/'));
    QString abs = QDir::cleanPath(QFileInfo(unixPath).absoluteFilePath());
    if (trailing && !abs.endsWith(QLatin1Char('/')))
        abs += QLatin1Char('/');
    abs.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("Z:") + abs;
}

QString TWineBridgeBackend::fromWindowsPath(const QString &windowsPath)
{
    return Platform::Wine::localPathFromWindows(windowsPath);
}

bool TWineBridgeBackend::sendLine(const QByteArray &line)
{
    return m_process->write(line + '\n');
}

// Bytes after the first newline stay in m_buffer for the next call. A failed or empty read answers
// false and keeps any partial line buffered.
bool TWineBridgeBackend::readLine(QByteArray *line, int timeoutMs)
{
    for (;;) {
        const qsizetype nl = m_buffer.indexOf('\n');
        if (nl >= 0) {
            *line = m_buffer.left(nl);
            m_buffer.remove(0, nl + 1);
            return true;
        }
        char chunk[65536];
        const qint64 n = m_process->read(chunk, sizeof chunk, timeoutMs);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, n);
    }
}

// Waits up to two seconds for an exit, so that stderr and the exit code are final. Wine's 32-bit
// loader messages get a message of their own. Otherwise an exited bridge and a silent one are told
// apart.
QString TWineBridgeBackend::failureText(const QString &what) const
{
    m_process->waitExit(2000);
    const QByteArray err = m_process->stderrText();
    const QString tail = lastLines(err, 4);
    if (err.contains("32-bit emulation") || err.contains("wrong ELF class") || err.contains("wine32"))
        return tr("%1: 这台机器上的 Wine 不能运行 32 位的 Windows 程序（%2）。内核不能运行 32 位程序的机器无法使用 32 位的 ISCmplr.dll；"
                  "请使用自带的检查编译器。")
            .arg(what, tail);
    if (!m_process->running())
        return tr("%1: Wine 桥接程序已退出（退出码 %2）%3").arg(what).arg(m_process->exitCode()).arg(tail.isEmpty() ? QString() : QStringLiteral(": ") + tail);
    return tr("%1: Wine 桥接程序没有应答%2").arg(what, tail.isEmpty() ? QString() : QStringLiteral(": ") + tail);
}

bool TWineBridgeBackend::start(int timeoutMs, QString *errorText)
{
    const QString dllNative = QDir::toNativeSeparators(m_dllPath);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Values the user already set are kept. Only missing ones are filled in, which keeps Wine's
    // debug output out of stderr by default.
    if (!env.contains(QStringLiteral("WINEDEBUG")))
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // A new prefix must not stop to offer the Mono and Gecko installers.
    if (!env.contains(QStringLiteral("WINEDLLOVERRIDES")))
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    QString startError;
    if (!m_process->start(m_loader, {m_bridgeExe, toWindowsPath(m_dllPath)}, env, &startError)) {
        *errorText = tr("无法运行编译器库 %1: 无法启动 Wine（%2）: %3").arg(dllNative, m_loader, startError);
        return false;
    }
    QByteArray line;
    if (!readLine(&line, timeoutMs)) {
        m_process->finish(2000);
        *errorText = failureText(tr("无法在 Wine 中运行编译器库 %1").arg(dllNative));
        return false;
    }
    std::vector<std::string_view> f = wbp::splitFields(std::string_view(line.constData(), size_t(line.size())));
    // "F" means the bridge could not load the DLL. The optional second field carries its message.
    if (f[0] == "F") {
        std::string msg;
        wbp::textField(f.size() > 1 ? f[1] : std::string_view(), msg);
        *errorText = tr("Wine 中无法载入编译器库 %1: %2").arg(dllNative, QString::fromStdString(msg));
        m_process->finish(2000);
        return false;
    }
    // The ready line's third field has one character per entry point, in the order GetVersion, W,
    // A. For example, "110" has GetVersion and W but no ANSI entry, which is still enough.
    if (f[0] != "R" || f.size() < 3 || f[2].size() < 3) {
        *errorText = tr("Wine 桥接程序 %1 的应答无效: %2").arg(QDir::toNativeSeparators(m_bridgeExe), QString::fromUtf8(line.left(200)));
        return false;
    }
    m_hasGetVersion = f[2][0] == '1';
    m_hasW = f[2][1] == '1';
    m_hasA = f[2][2] == '1';
    const QString missing = MissingEntryPointsText(dllNative, m_hasGetVersion, m_hasW, m_hasA);
    if (!missing.isEmpty()) {
        *errorText = missing;
        return false;
    }
    // The version is fetched once here. getVersion's texts then come from stored copies, with no
    // further round trip.
    if (!sendLine("V") || !readLine(&line, timeoutMs)) {
        *errorText = failureText(tr("无法读取编译器库 %1 的版本").arg(dllNative));
        return false;
    }
    f = wbp::splitFields(std::string_view(line.constData(), size_t(line.size())));
    std::string title, version;
    // A malformed "V" reply leaves both texts empty rather than failing the start. The pointers
    // point into members, so they stay valid as long as the backend lives.
    if (f[0] == "V" && f.size() >= 3) {
        wbp::textField(f[1], title);
        wbp::textField(f[2], version);
    }
    m_title = QByteArray::fromStdString(title);
    m_versionText = QByteArray::fromStdString(version);
    m_version.Title = m_title.constData();
    m_version.Version = m_versionText.constData();
    return true;
}

// Shared by both entry points. Char is the library's character type. unicode selects UTF-8 on the
// wire; otherwise the wire carries m_ansiCodePage bytes.
template <typename Char, typename Params, typename Data>
int32_t TWineBridgeBackend::compile(const Params &params, bool unicode)
{
    using Str = std::basic_string<Char>;
    QStringDecoder decoder(m_ansiCodePage.constData());
    QStringEncoder encoder(m_ansiCodePage.constData());
    auto toQString = [&](const Char *s) -> QString {
        if constexpr (sizeof(Char) == 2)
            return QString::fromUtf16(s);
        else
            return decoder.decode(QByteArrayView(s));
    };
    // Wire bytes of a text, and back to the library's own characters.
    auto toWire = [&](const QString &s) -> QByteArray { return unicode ? s.toUtf8() : QByteArray(encoder.encode(s)); };
    // For the ANSI form, the wire bytes are already in the code page, so they pass through
    // unchanged.
    auto fromWire = [&](const std::string &s) -> Str {
        if constexpr (sizeof(Char) == 2)
            return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdU16String();
        else
            return s;
    };
    // Paths from the bridge are Windows paths. They are mapped back to local paths and then
    // re-encoded into the library's characters.
    auto pathFromWire = [&](const std::string &s) -> Str {
        QString text = unicode ? QString::fromUtf8(s.data(), qsizetype(s.size())) : decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
        text = fromWindowsPath(text);
        if constexpr (sizeof(Char) == 2)
            return text.toStdU16String();
        else
            return QByteArray(encoder.encode(text)).toStdString();
    };
    auto fail = [&](const QString &what) {
        const Str msg = [&] {
            if constexpr (sizeof(Char) == 2)
                return what.toStdU16String();
            else
                return QByteArray(encoder.encode(what)).toStdString();
        }();
        Data d{};
        d.ErrorMsg = msg.c_str();
        d.ErrorLine = 0;
        params.CallbackProc(iscbNotifyError, &d, params.AppData);
        return int32_t(isceCompileFailure);
    };

    // Without a callback nothing is sent. The result is isceInvalidParam, since there is no
    // callback to report through.
    if (!params.CallbackProc)
        return isceInvalidParam;
    if (!m_process->running())
        return fail(failureText(tr("无法编译")));

    // Request layout: "W" or "A", tab, the source folder in Windows form, tab, the options field.
    QByteArray request = unicode ? "W\t" : "A\t";
    const bool hasSource = params.SourcePath != nullptr;
    request += textField(hasSource ? toWire(toWindowsPath(toQString(params.SourcePath))) : QByteArray(), !hasSource);
    request += '\t';
    // The length includes each item's NUL but not the closing one. In the W form the explicit
    // length keeps the inner NULs through the UTF-8 conversion.
    const size_t optLen = optionsLength(params.Options);
    QByteArray options;
    if constexpr (sizeof(Char) == 2)
        options = QString::fromUtf16(params.Options, qsizetype(optLen)).toUtf8();
    else
        options = QByteArray(params.Options, qsizetype(optLen));
    request += textField(options, params.Options == nullptr);
    if (!sendLine(request))
        return fail(failureText(tr("无法编译")));

    // These live outside the loop and are reassigned per message, so the pointers set into d stay
    // valid during the callback.
    Str text1, text2, lineHolder;
    QByteArray line;
    for (;;) {
        // Unlike start's bounded waits, this passes -1, since a compile can run for a long time.
        if (!readLine(&line, -1))
            return fail(failureText(tr("编译中断")));
        const std::vector<std::string_view> f = wbp::splitFields(std::string_view(line.constData(), size_t(line.size())));
        // "E" ends the loop with the bridge's result code, or with isceCompileFailure when no code
        // is given.
        if (f[0] == "E")
            return f.size() > 1 ? int32_t(std::stol(std::string(f[1]))) : int32_t(isceCompileFailure);
        if (f[0] != "C" || f.size() < 2)
            return fail(tr("Wine 桥接程序的应答无效: %1").arg(QString::fromUtf8(line.left(200))));
        const int32_t code = int32_t(std::stol(std::string(f[1])));
        auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
        std::string s1, s2;
        Data d{};
        switch (code) {
        // Code 1 carries no input. d stays zeroed, so LineRead is null unless the callback sets
        // it.
        case iscbReadScript:
            break;
        case iscbNotifyStatus:
            if (wbp::textField(field(2), s1)) {
                text1 = fromWire(s1);
                d.StatusMsg = text1.c_str();
            }
            break;
        case iscbNotifyIdle:
            // A missing progress field counts as 0, which gives the 0-of-0 pause form.
            d.CompressProgress = uintptr_t(std::stoull(std::string(field(2).empty() ? "0" : field(2))));
            d.CompressProgressMax = uintptr_t(std::stoull(std::string(field(3).empty() ? "0" : field(3))));
            break;
        case iscbNotifySuccess:
            if (wbp::textField(field(2), s1)) {
                text1 = pathFromWire(s1);
                d.OutputExeFilename = text1.c_str();
            }
            break;
        case iscbNotifyError:
            if (wbp::textField(field(2), s1)) {
                text1 = fromWire(s1);
                d.ErrorMsg = text1.c_str();
            }
            if (wbp::textField(field(3), s2)) {
                // An empty file name stays empty (the main script) and skips path mapping. A
                // missing field leaves ErrorFilename null.
                text2 = s2.empty() ? Str() : pathFromWire(s2);
                d.ErrorFilename = text2.c_str();
            }
            d.ErrorLine = intptr_t(std::stoll(std::string(field(4).empty() ? "0" : field(4))));
            break;
        default:
            break;
        }
        // Any answer other than iscrRequestAbort is sent as go on.
        const int32_t answer = params.CallbackProc(code, &d, params.AppData) == iscrRequestAbort ? iscrRequestAbort : iscrSuccess;
        QByteArray reply = answer == iscrRequestAbort ? "a\t1" : "a\t0";
        // For code 1 a third field follows: the line, or '-' when the callback set no line (end of
        // script).
        if (code == iscbReadScript) {
            reply += '\t';
            if (d.LineRead) {
                // The line is copied at once, because the pointer belongs to the caller and may
                // change at its next callback.
                Str l(d.LineRead);
                QByteArray wire;
                if constexpr (sizeof(Char) == 2)
                    wire = QString::fromStdU16String(l).toUtf8();
                else
                    wire = QByteArray(l.data(), qsizetype(l.size()));
                reply += textField(wire, false);
            } else {
                reply += '-';
            }
        }
        if (!sendLine(reply))
            return fail(failureText(tr("编译中断")));
    }
}

int32_t TWineBridgeBackend::compileScriptW(const TCompileScriptParamsW &params)
{
    // Without the W entry the call is refused locally, and the bridge is never asked.
    if (!m_hasW)
        return isceInvalidParam;
    return compile<char16_t, TCompileScriptParamsW, TCompilerCallbackDataW>(params, true);
}

int32_t TWineBridgeBackend::compileScriptA(const TCompileScriptParamsA &params)
{
    if (!m_hasA)
        return isceInvalidParam;
    return compile<char, TCompileScriptParamsA, TCompilerCallbackDataA>(params, false);
}
