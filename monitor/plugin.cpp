#include "monitor/plugin.h"

#include "core/checkpoint.h"
#include "core/textcodec.h"
#include "monitor/pluginhost.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace corvix {

namespace {

// A buffer handed to a plug-in: exactly the size the interface promises,
// cleared so that a plug-in that writes nothing leaves an empty text, and
// followed by a guard of known bytes that shows a plug-in writing past it.
struct PluginBuffer {
    PluginBuffer() { guard.fill(kGuardByte); }
    char* data() { return text.data(); }
    bool Intact() const
    {
        return std::all_of(guard.begin(), guard.end(), [](unsigned char c) { return c == kGuardByte; });
    }

    static constexpr unsigned char kGuardByte = 0xA5;
    std::array<char, CORVIX_PLUGIN_BUFFER_SIZE> text{};
    std::array<unsigned char, CORVIX_PLUGIN_BUFFER_SIZE> guard;
};

// The text a plug-in left in a buffer: up to the first NUL, never more than
// the buffer holds even when the plug-in wrote no NUL at all.
QString BufferText(const PluginBuffer& buffer)
{
    const std::size_t length = ::strnlen(buffer.text.data(), buffer.text.size());
    return DecodeText(QByteArray(buffer.text.data(), static_cast<qsizetype>(length)));
}

template <typename Fn>
Fn BindExport(void* library, const char* name)
{
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

QString DlError()
{
    const char* text = ::dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

struct TPlugin::Library {
    explicit Library(void* h) : handle(h) {}
    ~Library() { ::dlclose(handle); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void* const handle;
    std::atomic<int> abandoned{0}; // calls given up on that have not returned yet
};

// What a call on its own thread shares with the thread that waits for it.
// The caller's texts are copied in: an abandoned call outlives the request.
struct TPlugin::CallState {
    enum : int { Running, Finished, Abandoned };

    std::shared_ptr<Library> library; // keeps the code mapped while the call runs
    EntryPoints entries;
    QString fileName;
    QByteArray address, userName, password, params;
    int port = 0;
    int timeoutMs = 0;
    const int done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // readable once finished
    std::atomic<int> state{Running};
    bool alive = false;
    QString status, error;

    ~CallState()
    {
        if (done >= 0)
            ::close(done);
    }

    void Run()
    {
        alive = Call(entries, fileName, address, status, timeoutMs, userName, password, params, port, error);
        int running = Running;
        if (!state.compare_exchange_strong(running, Finished)) {
            library->abandoned.fetch_sub(1); // nobody waits any more
            return;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(done, &one, sizeof one);
    }
};

bool TPlugin::LoadFromFile(const QString& path, const QString& pluginFolder, QString* error)
{
    Checkpoint("PU.TP.LoadFromFile");
    Clear();
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        Clear();
        return false;
    };

    ::dlerror(); // forget an older failure
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(QStringLiteral("The plug-in library %1 could not be loaded: %2").arg(path, DlError()));
    library_ = std::make_shared<Library>(library);

    entries_.getTitle = BindExport<CorvixGetStringFn>(library, "GetTitle");
    entries_.pingAddress = BindExport<CorvixPingAddressFn>(library, "PingAddress");
    entries_.pingService = BindExport<CorvixPingServiceFn>(library, "PingService");
    if (!entries_.getTitle)
        return fail(QStringLiteral("The library %1 is not a plug-in: it does not export GetTitle.").arg(path));
    if (!entries_.pingAddress && !entries_.pingService)
        return fail(QStringLiteral("The library %1 is not a plug-in: it exports neither PingAddress nor PingService.")
                        .arg(path));

    entries_.getDescription = BindExport<CorvixGetStringFn>(library, "GetDescription");
    entries_.getPortRequired = BindExport<CorvixGetBoolFn>(library, "GetPortRequired");
    entries_.getDefaultPort = BindExport<CorvixGetWordFn>(library, "GetDefaultPort");
    entries_.getUserNameRequired = BindExport<CorvixGetBoolFn>(library, "GetUserNameRequired");
    entries_.getPasswordRequired = BindExport<CorvixGetBoolFn>(library, "GetPasswordRequired");
    entries_.getParamsRequired = BindExport<CorvixGetBoolFn>(library, "GetParamsRequired");
    entries_.getSolveIP = BindExport<CorvixGetBoolFn>(library, "GetSolveIP");

    path_ = path;
    pluginFolder_ = pluginFolder;
    fileName_ = QDir(pluginFolder).relativeFilePath(path);
    fileName_.replace(u'/', u'\\');

    title_ = GetString(entries_.getTitle);
    description_ = GetString(entries_.getDescription);
    portRequired_ = GetBool(entries_.getPortRequired);
    defaultPort_ = GetWord(entries_.getDefaultPort);
    userNameRequired_ = GetBool(entries_.getUserNameRequired);
    passwordRequired_ = GetBool(entries_.getPasswordRequired);
    paramsRequired_ = GetBool(entries_.getParamsRequired);
    solveIP_ = GetBool(entries_.getSolveIP);
    return true;
}

void TPlugin::Clear()
{
    {
        std::lock_guard lock(hostMutex_);
        host_.reset();
        hostLooked_ = false;
    }
    library_.reset();
    pluginFolder_.clear();
    entries_ = EntryPoints{};
    title_.clear();
    description_.clear();
    fileName_.clear();
    path_.clear();
    portRequired_ = false;
    defaultPort_ = 0;
    userNameRequired_ = false;
    passwordRequired_ = false;
    paramsRequired_ = false;
    solveIP_ = false;
}

QString TPlugin::GetString(CorvixGetStringFn entry)
{
    if (!entry)
        return {};
    PluginBuffer buffer{};
    entry(buffer.data());
    return BufferText(buffer);
}

bool TPlugin::GetBool(CorvixGetBoolFn entry)
{
    return entry && entry() != 0;
}

quint16 TPlugin::GetWord(CorvixGetWordFn entry)
{
    return entry ? static_cast<quint16>(entry() & 0xFFFF) : 0;
}

bool TPlugin::Request(const QString& address, QString& status, int timeoutMs, const QString& userName,
                      const QString& password, const QString& params, int port, QString& error) const
{
    return Call(entries_, fileName_, address.toUtf8(), status, timeoutMs, userName.toUtf8(), password.toUtf8(),
                params.toUtf8(), port, error);
}

bool TPlugin::Call(const EntryPoints& entries, const QString& fileName, const QByteArray& address,
                   QString& status, int timeoutMs, const QByteArray& userName, const QByteArray& password,
                   const QByteArray& params, int port, QString& error)
{
    // Runs on worker threads: touches only its arguments and locals.
    status.clear();
    error.clear();
    if (!entries.pingAddress && !entries.pingService) {
        error = QStringLiteral("The plug-in is not loaded.");
        return false;
    }

    PluginBuffer statusBuffer{};
    PluginBuffer errorBuffer{};
    CorvixBool result = 0;
    try {
        if (entries.pingAddress) {
            result = entries.pingAddress(address.constData(), statusBuffer.data(), errorBuffer.data(), timeoutMs);
        } else {
            // Only the low 16 bits of the port are defined; pass them alone.
            const auto port16 = static_cast<int32_t>(static_cast<quint16>(port));
            result = entries.pingService(address.constData(), statusBuffer.data(), errorBuffer.data(), port16,
                                         userName.constData(), password.constData(), params.constData(),
                                         timeoutMs);
        }
    } catch (const std::exception& e) {
        error = QStringLiteral("The plug-in %1 failed: %2").arg(fileName, QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
        error = QStringLiteral("The plug-in %1 failed with an unknown exception.").arg(fileName);
        return false;
    }
    if (!statusBuffer.Intact() || !errorBuffer.Intact()) {
        error = QStringLiteral("The plug-in %1 failed: it wrote past its %2-byte buffer.")
                    .arg(fileName)
                    .arg(CORVIX_PLUGIN_BUFFER_SIZE);
        return false;
    }
    status = BufferText(statusBuffer);
    error = BufferText(errorBuffer);
    return result != 0;
}

bool TPlugin::RequestWithin(int waitMs, int stopFd, const QString& address, QString& status, int timeoutMs,
                            const QString& userName, const QString& password, const QString& params, int port,
                            QString& error, bool& timedOut, QString* report) const
{
    status.clear();
    error.clear();
    timedOut = false;
    if (const auto host = Host()) {
        TPluginCall call;
        call.Address = address.toUtf8();
        call.UserName = userName.toUtf8();
        call.Password = password.toUtf8();
        call.Params = params.toUtf8();
        call.Port = port;
        call.TimeoutMs = timeoutMs;
        TPluginHost::TOutcome outcome = host->Call(std::move(call), waitMs, stopFd);
        status = std::move(outcome.Status);
        error = std::move(outcome.Error);
        timedOut = outcome.TimedOut;
        if (report)
            *report = std::move(outcome.Report);
        return outcome.Alive && !outcome.Failed;
    }
    if (!library_)
        return Request(address, status, timeoutMs, userName, password, params, port, error);
    if (library_->abandoned.load() >= kMaxAbandonedCalls) {
        timedOut = true;
        return false;
    }

    auto call = std::make_shared<CallState>();
    if (call->done < 0)
        return Request(address, status, timeoutMs, userName, password, params, port, error);
    call->library = library_;
    call->entries = entries_;
    call->fileName = fileName_;
    call->address = address.toUtf8();
    call->userName = userName.toUtf8();
    call->password = password.toUtf8();
    call->params = params.toUtf8();
    call->port = port;
    call->timeoutMs = timeoutMs;
    try {
        // Detached: a call that never returns cannot be joined.  It holds
        // nothing but its own state and the library.
        std::thread([call] {
            ::pthread_setname_np(::pthread_self(), "corvix-plugin");
            call->Run();
        }).detach();
    } catch (const std::system_error& e) {
        error = QStringLiteral("The plug-in %1 could not be called: %2").arg(fileName_, QString::fromLocal8Bit(e.what()));
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    for (;;) {
        pollfd p[2] = {{call->done, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(p, stopFd >= 0 ? 2 : 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (p[0].revents & POLLIN)
            break;
        if ((stopFd >= 0 && (p[1].revents & POLLIN)) || ready == 0 || left.count() <= 0) {
            int running = CallState::Running;
            if (call->state.compare_exchange_strong(running, CallState::Abandoned)) {
                library_->abandoned.fetch_add(1);
                timedOut = true;
                return false;
            }
            break; // it finished just now
        }
    }
    // The acquire pairs with the call's release of its results.
    if (call->state.load(std::memory_order_acquire) != CallState::Finished)
        return false;
    status = call->status;
    error = call->error;
    return call->alive;
}

std::shared_ptr<TPluginHost> TPlugin::Host() const
{
    std::lock_guard lock(hostMutex_);
    if (!hostLooked_ && library_) {
        hostLooked_ = true;
        // Without the host program (a build that lacks it) checks run in
        // this process as before.
        const QString program = TPluginHost::FindHostProgram();
        if (!program.isEmpty())
            host_ = std::make_shared<TPluginHost>(program, path_, pluginFolder_, fileName_);
    }
    return host_;
}

QString TPlugin::GetFullTitle() const
{
    return title_ + QStringLiteral(" (") + fileName_ + u')';
}

} // namespace corvix
