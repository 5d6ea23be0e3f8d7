// The Wine bridge backend: ISCmplr.dll hosted by iscbridge.exe under Wine,
// every entry point and callback relayed over the helper's standard
// input/output (protocol in WineBridgeProtocol.h).
#pragma once

#include "CompilerBackend.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

namespace Platform {
class PipeChannel;
}

class TWineBridgeBackend : public TCompilerBackend {
public:
    TWineBridgeBackend(QString dllPath, QString machine, QString bridgeExe, QString loader, QByteArray ansiCodePage);
    ~TWineBridgeBackend() override;

    // Starts the helper and waits until it has loaded the DLL and looked up its
    // entry points, then reads the version. On failure answers false with a
    // plain-words log line in errorText.
    bool start(int timeoutMs, QString *errorText);

    Kind kind() const override { return Kind::WineBridge; }
    QString libraryPath() const override { return m_dllPath; }
    QString description() const override;
    bool hasUnicodeEntry() const override { return m_hasW; }
    bool hasAnsiEntry() const override { return m_hasA; }
    const TCompilerVersionInfo *getVersion() override { return &m_version; }
    int32_t compileScriptW(const TCompileScriptParamsW &params) override;
    int32_t compileScriptA(const TCompileScriptParamsA &params) override;

    // Paths across the boundary. Wine maps Z: to the root of the file system;
    // other drive letters are looked up in the prefix's dosdevices folder.
    static QString toWindowsPath(const QString &unixPath);
    static QString fromWindowsPath(const QString &windowsPath);

private:
    bool sendLine(const QByteArray &line);
    bool readLine(QByteArray *line, int timeoutMs);
    QString failureText(const QString &what) const;
    template <typename Char, typename Params, typename Data>
    int32_t compile(const Params &params, bool unicode);

    QString m_dllPath;
    QString m_machine;
    QString m_bridgeExe;
    QString m_loader;
    QByteArray m_ansiCodePage;
    std::unique_ptr<Platform::PipeChannel> m_process; // the helper and its pipes
    QByteArray m_buffer;
    bool m_hasGetVersion = false;
    bool m_hasW = false;
    bool m_hasA = false;
    QByteArray m_title, m_versionText;
    TCompilerVersionInfo m_version{"", ""};
};
