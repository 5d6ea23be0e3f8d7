/*
 * Finds and loads a compiler library from a compiler folder and wraps it as a TCompilerBackend.
 * CreateCompilerBackend decides the route. Where Windows programs run natively, it loads the
 * Windows DLL in-process. Elsewhere it tries the native library first, then the Windows DLL
 * through Wine via a bridge program matched to the DLL's PE machine type, and each refused route
 * adds a line to the error text. CompileWithCallbacks runs a compile on any backend, turning the
 * library's raw callback records into TCompilerCallbacks calls through a trampoline that converts
 * text and keeps each script line alive.
 */
#include "CompilerBackend.h"

#include "LocalFiles.h"
#include "Wine.h"
#include "WineBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("CompilerBackend", text); }

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// A compiler library loaded into this process.
class TLibraryCompilerBackend : public TCompilerBackend {
public:
    TLibraryCompilerBackend(Kind kind, const QString &path) : m_kind(kind), m_lib(path) {}

    // Loads the library and looks up the entry points without calling any.
    bool load(QString *errorText)
    {
        // errorText must not be null; CreateCompilerBackend guarantees that by substituting a
        // local string.
        if (!m_lib.load()) {
            *errorText = tr("无法载入编译器库 %1: %2").arg(native(m_lib.fileName()), m_lib.errorString());
            return false;
        }
        m_getVersion = reinterpret_cast<TISDllGetVersion>(m_lib.resolve(ISC_ENTRY_GETVERSION));
        m_compileW = reinterpret_cast<TISDllCompileScriptW>(m_lib.resolve(ISC_ENTRY_COMPILEW));
        m_compileA = reinterpret_cast<TISDllCompileScriptA>(m_lib.resolve(ISC_ENTRY_COMPILEA));
        // The library is accepted with the version entry and at least one compile entry, so a
        // library without only the ANSI one still loads.
        const QString missing = MissingEntryPointsText(native(m_lib.fileName()), m_getVersion != nullptr,
                                                       m_compileW != nullptr, m_compileA != nullptr);
        if (!missing.isEmpty()) {
            *errorText = missing;
            return false;
        }
        return true;
    }

    Kind kind() const override { return m_kind; }
    QString libraryPath() const override { return m_lib.fileName(); }
    QString description() const override { return native(m_lib.fileName()); }
    bool hasUnicodeEntry() const override { return m_compileW != nullptr; }
    bool hasAnsiEntry() const override { return m_compileA != nullptr; }

    const TCompilerVersionInfo *getVersion() override
    {
        static const TCompilerVersionInfo empty{"", ""};
        // load succeeds only with m_getVersion set, so it is called unchecked; a null record gives
        // the shared empty one.
        const TCompilerVersionInfo *v = m_getVersion();
        if (!v)
            return &empty;
        // Null fields become empty strings so callers read Title and Version without checks;
        // non-null pointers still refer to the library's own text.
        m_version.Title = v->Title ? v->Title : "";
        m_version.Version = v->Version ? v->Version : "";
        return &m_version;
    }
    int32_t compileScriptW(const TCompileScriptParamsW &params) override
    {
        // A missing entry point answers isceInvalidParam instead of calling through null.
        return m_compileW ? m_compileW(&params) : int32_t(isceInvalidParam);
    }
    int32_t compileScriptA(const TCompileScriptParamsA &params) override
    {
        return m_compileA ? m_compileA(&params) : int32_t(isceInvalidParam);
    }

private:
    Kind m_kind;
    QLibrary m_lib;
    TISDllGetVersion m_getVersion = nullptr;
    TISDllCompileScriptW m_compileW = nullptr;
    TISDllCompileScriptA m_compileA = nullptr;
    TCompilerVersionInfo m_version{"", ""};
};

QString machineName(quint16 machine)
{
    switch (machine) {
    case 0x014c: return QStringLiteral("i686");
    case 0x8664: return QStringLiteral("x86_64");
    case 0xaa64: return QStringLiteral("arm64");
    // Any other code shows as four hex digits, e.g. 0x1234 as "0x1234".
    default: return QStringLiteral("0x%1").arg(machine, 4, 16, QLatin1Char('0'));
    }
}

QString findBridge(const QString &compilerDir, const QString &machine, quint16 machineCode,
                   const TCompilerBackendOptions &options, QStringList *lookedAt)
{
    // For arch x86_64 the first candidate is iscbridge-x86_64.exe beside the DLL; every path tried
    // goes into lookedAt so a failure can list them.
    const QString name = QStringLiteral("iscbridge-%1.exe").arg(machine);
    QDir dir(compilerDir);
    *lookedAt << native(dir.filePath(name));
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // A plain iscbridge.exe beside the DLL counts when it is built for the same machine.
    const QString plain = dir.filePath(QStringLiteral("iscbridge.exe"));
    *lookedAt << native(plain);
    QString ignored;
    // The plain name counts only when its PE machine equals machineCode; an unreadable file gives
    // 0, which never matches the accepted codes.
    if (QFileInfo::exists(plain) && CompilerPeMachine(plain, &ignored) == machineCode)
        return plain;
    // Configured folders replace the default; only with none configured is the application's own
    // folder searched, and only when an application object exists.
    QStringList folders = options.bridgeFolders;
    if (folders.isEmpty() && QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        *lookedAt << native(candidate);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

std::unique_ptr<TCompilerBackend> createWineBackend(const QString &dllPath, const QString &compilerDir,
                                                    const TCompilerBackendOptions &options, QString *errorText)
{
    QString peError;
    // 0 means the file could not be read as a PE image, and peError already says why.
    const quint16 machine = CompilerPeMachine(dllPath, &peError);
    if (machine == 0) {
        *errorText = peError;
        return nullptr;
    }
    const bool is64 = machine == 0x8664;
    // Only the 32- and 64-bit x86 codes pass; any other DLL is refused with its machine named.
    if (machine != 0x014c && machine != 0x8664) {
        *errorText = tr("编译器库 %1 是为 %2 机器构建的，Wine 桥接只支持 i686 和 x86_64。")
                         .arg(native(dllPath), machineName(machine));
        return nullptr;
    }
    const QString arch = is64 ? QStringLiteral("x86_64") : QStringLiteral("i686");
    QStringList loaderLooked;
    // The loader is looked up by bitness, using the configured loader for that bitness; the places
    // tried go into the error text.
    const QString loader = Platform::Wine::findLoader(is64 ? Platform::PeMachine::X86_64 : Platform::PeMachine::I386,
                                                      is64 ? options.wine64Loader : options.wine32Loader, &loaderLooked);
    if (loader.isEmpty()) {
        if (is64)
            *errorText = tr("无法运行编译器库 %1: 找不到 Wine 的 64 位加载器（查找位置: %2）。请安装 wine 和 wine64。")
                             .arg(native(dllPath), loaderLooked.join(QStringLiteral(", ")));
        else
            *errorText = tr("无法运行 32 位的编译器库 %1: 这台机器上的 Wine 没有 32 位加载器（查找位置: %2；软件包 wine32）。"
                            "没有它就不能运行 32 位的 Windows 程序；内核不能运行 32 位程序的机器上请使用自带的检查编译器。")
                             .arg(native(dllPath), loaderLooked.join(QStringLiteral(", ")));
        return nullptr;
    }
    QStringList bridgeLooked;
    const QString bridge = findBridge(compilerDir, arch, machine, options, &bridgeLooked);
    if (bridge.isEmpty()) {
        *errorText = tr("无法运行编译器库 %1: 找不到 Wine 桥接程序 iscbridge-%2.exe（查找位置: %3）。")
                         .arg(native(dllPath), arch, bridgeLooked.join(QStringLiteral(", ")));
        return nullptr;
    }
    auto backend = std::make_unique<TWineBridgeBackend>(dllPath, arch, bridge, loader, options.ansiCodePage);
    // start gets the configured timeout; on failure it has filled errorText and the backend is
    // destroyed on return.
    if (!backend->start(options.startTimeoutMs, errorText))
        return nullptr;
    return backend;
}

} // namespace

QString MissingEntryPointsText(const QString &ALibrary, bool AHasGetVersion, bool AHasW, bool AHasA)
{
    QStringList missing;
    if (!AHasGetVersion)
        missing << QStringLiteral(ISC_ENTRY_GETVERSION);
    // The version entry is listed whenever absent; the two compile entries are listed together,
    // and only when both are absent.
    if (!AHasW && !AHasA)
        missing << QStringLiteral(ISC_ENTRY_COMPILEW " / " ISC_ENTRY_COMPILEA);
    if (missing.isEmpty())
        return QString();
    // An empty result means the library has every entry it needs.
    return tr("编译器库 %1 缺少入口点 %2").arg(ALibrary, missing.join(QStringLiteral(", ")));
}

quint16 CompilerPeMachine(const QString &path, QString *errorText)
{
    QFile f;
    if (!Platform::openRegularFile(f, path, QIODevice::ReadOnly, errorText))
        return 0;
    // The DOS header is 64 bytes and must begin with MZ; a shorter file is refused.
    const QByteArray dos = f.read(64);
    if (dos.size() < 64 || dos[0] != 'M' || dos[1] != 'Z') {
        *errorText = tr("%1 不是 Windows 程序库（没有 MZ 文件头）。").arg(native(path));
        return 0;
    }
    // The PE header offset is the 32-bit little-endian value at 0x3c.
    const quint32 peOffset = qFromLittleEndian<quint32>(dos.constData() + 0x3c);
    // Six bytes must remain at that offset: the four-byte signature and the two-byte machine
    // field. The file holds at least 64 bytes, so f.size() - 6 cannot go negative.
    if (peOffset > f.size() - 6 || !f.seek(peOffset)) {
        *errorText = tr("%1 不是 Windows 程序库（PE 文件头的位置无效）。").arg(native(path));
        return 0;
    }
    const QByteArray pe = f.read(6);
    if (pe.size() < 6 || !pe.startsWith(QByteArray("PE\0\0", 4))) {
        *errorText = tr("%1 不是 Windows 程序库（没有 PE 文件头）。").arg(native(path));
        return 0;
    }
    // The machine field follows the signature, at offset 4 of what was read.
    return qFromLittleEndian<quint16>(pe.constData() + 4);
}

std::unique_ptr<TCompilerBackend> CreateCompilerBackend(const QString &compilerDir, QString *errorText,
                                                        const TCompilerBackendOptions &options)
{
    QString dummy;
    // A null errorText is redirected so every later write has a target.
    if (!errorText)
        errorText = &dummy;
    errorText->clear();
    // A folder of only spaces counts as unset.
    if (compilerDir.trimmed().isEmpty()) {
        *errorText = tr("没有设置编译器文件夹。");
        return nullptr;
    }
    const QDir dir(compilerDir);
    if (!dir.exists()) {
        *errorText = tr("编译器文件夹 %1 不存在。").arg(native(dir.absolutePath()));
        return nullptr;
    }
    const QString dllPath = dir.absoluteFilePath(QStringLiteral(ISC_LIBRARY_WINDOWS));
    const QString soPath = dir.absoluteFilePath(QStringLiteral(ISC_LIBRARY_NATIVE));
    // Loading a FIFO or a device would block or fail obscurely: regular files only.
    QStringList problems;
    // Answers whether path is a regular file; a FIFO, device or other non-regular file also adds a
    // problem line, a missing file none.
    auto present = [&problems](const QString &path) {
        const Platform::FileKind kind = Platform::fileKind(path);
        if (kind != Platform::FileKind::Regular && kind != Platform::FileKind::Missing)
            problems << tr("编译器库 %1 不是普通文件，无法载入。").arg(native(path));
        return kind == Platform::FileKind::Regular;
    };
    // Where Windows programs run natively, only the Windows DLL is tried, in-process, and its load
    // error is returned directly.
    if (Platform::Wine::runsWindowsProgramsNatively()) {
        if (!present(dllPath)) {
            *errorText = problems.isEmpty() ? tr("在编译器文件夹 %1 中找不到编译器库 %2。")
                                                  .arg(native(dir.absolutePath()), QStringLiteral(ISC_LIBRARY_WINDOWS))
                                            : problems.join(u'\n');
            return nullptr;
        }
        auto lib = std::make_unique<TLibraryCompilerBackend>(TCompilerBackend::Kind::WindowsLibrary, dllPath);
        if (!lib->load(errorText))
            return nullptr;
        return lib;
    }
    // The native library comes first; its load error is kept and the Windows DLL is still tried
    // through Wine.
    if (present(soPath)) {
        auto lib = std::make_unique<TLibraryCompilerBackend>(TCompilerBackend::Kind::NativeLibrary, soPath);
        QString soProblem;
        if (lib->load(&soProblem))
            return lib;
        problems << soProblem;
    }
    if (present(dllPath)) {
        auto wine = createWineBackend(dllPath, dir.absolutePath(), options, errorText);
        if (wine)
            return wine;
        // createWineBackend wrote its reason into errorText; it is collected with the others, and
        // errorText is rewritten below.
        problems << *errorText;
    }
    // Recorded problems take precedence over the plain not-found text, so a refused file is
    // reported as such.
    if (!problems.isEmpty()) {
        *errorText = problems.join(u'\n');
        return nullptr;
    }
    *errorText = tr("在编译器文件夹 %1 中找不到编译器库（查找了 %2 和 %3）。")
                     .arg(native(dir.absolutePath()), QStringLiteral(ISC_LIBRARY_NATIVE), QStringLiteral(ISC_LIBRARY_WINDOWS));
    return nullptr;
}

namespace {

// Per-compile state the trampoline reaches through appData. The last line handed to the compiler
// is stored here so its pointer outlives the callback.
struct CallbackContext {
    TCompilerCallbacks *callbacks;
    bool unicode;
    QStringDecoder decoder;
    QStringEncoder encoder;
    std::u16string lineW;
    QByteArray lineA;
};

template <typename Char>
QString text(CallbackContext *ctx, const Char *s)
{
    if (!s)
        return QString();
    // Character width picks the decoding: two-byte text is UTF-16, one-byte text goes through the
    // code page decoder.
    if constexpr (sizeof(Char) == 2)
        return QString::fromUtf16(s);
    else
        return ctx->decoder.decode(QByteArrayView(s));
}

template <typename Data>
int32_t ISC_CALL trampoline(int32_t code, Data *d, void *appData)
{
    auto *ctx = static_cast<CallbackContext *>(appData);
    TCompilerCallbacks &cb = *ctx->callbacks;
    switch (code) {
    case iscbReadScript: {
        QString line;
        bool atEnd = false;
        // nextLine's answer is passed back to the compiler unchanged, also at the end of the
        // script.
        int32_t answer = cb.nextLine(&line, &atEnd);
        if (atEnd) {
            d->LineRead = nullptr;
        } else if constexpr (std::is_same_v<Data, TCompilerCallbackDataW>) {
            ctx->lineW = line.toStdU16String();
            d->LineRead = ctx->lineW.c_str();
        } else {
            ctx->lineA = ctx->encoder.encode(line);
            d->LineRead = ctx->lineA.constData();
        }
        return answer;
    }
    case iscbNotifyStatus: return cb.status(text(ctx, d->StatusMsg));
    // Each notification returns its callback's answer; unknown codes get success.
    case iscbNotifyIdle: return cb.progress(d->CompressProgress, d->CompressProgressMax);
    case iscbNotifySuccess: return cb.success(text(ctx, d->OutputExeFilename));
    case iscbNotifyError: return cb.error(text(ctx, d->ErrorMsg), text(ctx, d->ErrorFilename), d->ErrorLine);
    default: return iscrSuccess;
    }
}

} // namespace

int32_t CompileWithCallbacks(TCompilerBackend &backend, const QString &sourceFolder, const QStringList &options,
                             TCompilerCallbacks &callbacks, const QByteArray &ansiCodePage)
{
    QString folder = sourceFolder;
    // A separator is added unless one is already there, e.g. "/home/a/src" becomes "/home/a/src/".
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    QString optionText;
    // Options become NUL-terminated items closed by one more NUL: {"a", "b"} gives "a", NUL, "b",
    // NUL, NUL.
    for (const QString &o : options)
        optionText += o + QChar(0);
    optionText += QChar(0);

    // The wide entry is used whenever the backend has one; the codecs built from ansiCodePage
    // serve the ANSI path and its records.
    CallbackContext ctx{&callbacks, backend.hasUnicodeEntry(), QStringDecoder(ansiCodePage.constData()),
                        QStringEncoder(ansiCodePage.constData()), {}, {}};
    if (ctx.unicode) {
        // source and opts live until compileScriptW returns, since the parameters only point into
        // them.
        const std::u16string source = folder.toStdU16String();
        const std::u16string opts = optionText.toStdU16String();
        return backend.compileScriptW(MakeCompileParams<TCompileScriptParamsW>(
            source.c_str(), trampoline<TCompilerCallbackDataW>, &ctx, opts.c_str()));
    }
    const QByteArray source = ctx.encoder.encode(folder);
    const QByteArray opts = ctx.encoder.encode(optionText);
    return backend.compileScriptA(MakeCompileParams<TCompileScriptParamsA>(
        source.constData(), trampoline<TCompilerCallbackDataA>, &ctx, opts.constData()));
}
