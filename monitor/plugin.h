#pragma once

#include "monitor/pluginapi.h"

#include <QString>

#include <memory>
#include <mutex>

namespace corvix {

class TPluginHost;

// One loaded service-check plug-in library: its entry points and what it
// told about itself when it was loaded.
//
// Loading and the Get... calls run on the main thread.  Afterwards the object
// does not change, so worker threads may call Request on it concurrently
// without locking.  The library is closed when the object is cleared or
// destroyed and no call into it is running any more: a call abandoned by
// RequestWithin keeps the library open until it returns (for ever, when it
// never does), so its code is never unmapped under a running thread.
class TPlugin {
public:
    TPlugin() = default;
    ~TPlugin() = default;
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    // Loads the shared object at the native absolute path and binds its
    // exports.  pluginFolder is the "Plugins" folder the library lies in;
    // FileName is the library's path relative to it.  A library without
    // GetTitle or without both check functions is closed again.  On failure
    // returns false and, when error is given, a message that names the file.
    bool LoadFromFile(const QString& path, const QString& pluginFolder, QString* error = nullptr);
    // Closes the library and forgets every entry point and value.
    void Clear();
    bool Loaded() const { return static_cast<bool>(library_); }

    // Call an optional export; empty, false or 0 when it is absent.
    static QString GetString(CorvixGetStringFn entry);
    static bool GetBool(CorvixGetBoolFn entry);
    static quint16 GetWord(CorvixGetWordFn entry);

    // One check: PingAddress when the plug-in has it, else PingService.
    // status receives the plug-in's status text, error its error text (not
    // empty: the check itself failed and the device must keep its state).
    // Returns the verdict (true: the service is up).  Thread-safe; an
    // exception thrown by the plug-in comes back as the error text.
    bool Request(const QString& address, QString& status, int timeoutMs, const QString& userName,
                 const QString& password, const QString& params, int port, QString& error) const;

    // Request on a thread of its own, waited for at most waitMs and no longer
    // than until stopFd (when not -1) becomes readable.  When the wait ends
    // first, timedOut is set and false returned; the call is abandoned: it
    // runs on with the library held open and its result is dropped.  While
    // kMaxAbandonedCalls calls of this library have not returned, no new one
    // starts and the request times out at once, so a plug-in that hangs ties
    // up a bounded number of threads.
    //
    // When the plug-in host program is installed, the call runs there
    // instead (pluginhost.h): a plug-in that crashes or overruns its buffers
    // ends the call as down with "plug-in failed" and the cause as status,
    // and report receives, for one call per failure, the text for the error
    // list.  A call that overruns its wait stops the host.
    bool RequestWithin(int waitMs, int stopFd, const QString& address, QString& status, int timeoutMs,
                       const QString& userName, const QString& password, const QString& params, int port,
                       QString& error, bool& timedOut, QString* report = nullptr) const;
    static constexpr int kMaxAbandonedCalls = 16;

    // Title + " (" + FileName + ")", the line of the plug-in chooser.
    QString GetFullTitle() const;

    const QString& Title() const { return title_; }
    const QString& Description() const { return description_; }
    // Path relative to the Plugins folder in the stored form, e.g. "Connect\Connect.so".
    const QString& FileName() const { return fileName_; }
    // Native absolute path of the library.
    const QString& Path() const { return path_; }
    bool PortRequired() const { return portRequired_; }
    quint16 DefaultPort() const { return defaultPort_; }
    bool UserNameRequired() const { return userNameRequired_; }
    bool PasswordRequired() const { return passwordRequired_; }
    bool ParamsRequired() const { return paramsRequired_; }
    // The caller resolves the address to a dotted IPv4 text before Request.
    bool SolveIP() const { return solveIP_; }

    bool HasPingAddress() const { return entries_.pingAddress != nullptr; }
    bool HasPingService() const { return entries_.pingService != nullptr; }

    struct Library;   // the open library, shared with running calls
    struct CallState; // one call on a thread of its own

private:
    std::shared_ptr<TPluginHost> Host() const;

    struct EntryPoints {
        CorvixGetStringFn getTitle = nullptr;
        CorvixGetStringFn getDescription = nullptr;
        CorvixGetBoolFn getPortRequired = nullptr;
        CorvixGetWordFn getDefaultPort = nullptr;
        CorvixGetBoolFn getUserNameRequired = nullptr;
        CorvixGetBoolFn getPasswordRequired = nullptr;
        CorvixGetBoolFn getParamsRequired = nullptr;
        CorvixGetBoolFn getSolveIP = nullptr;
        CorvixPingAddressFn pingAddress = nullptr;
        CorvixPingServiceFn pingService = nullptr;
    };

    static bool Call(const EntryPoints& entries, const QString& fileName, const QByteArray& address,
                     QString& status, int timeoutMs, const QByteArray& userName, const QByteArray& password,
                     const QByteArray& params, int port, QString& error);

    std::shared_ptr<Library> library_;
    QString pluginFolder_;
    mutable std::mutex hostMutex_;
    mutable std::shared_ptr<TPluginHost> host_; // started with the first isolated call
    mutable bool hostLooked_ = false;
    EntryPoints entries_;
    QString title_;
    QString description_;
    QString fileName_;
    QString path_;
    bool portRequired_ = false;
    quint16 defaultPort_ = 0;
    bool userNameRequired_ = false;
    bool passwordRequired_ = false;
    bool paramsRequired_ = false;
    bool solveIP_ = false;
};

} // namespace corvix
