#include "monitor/plugin.h"

#include "core/checkpoint.h"
#include "core/textcodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <array>
#include <cstring>
#include <exception>

#include <dlfcn.h>

namespace corvix {

namespace {

// A buffer handed to a plug-in: exactly the size the interface promises,
// cleared so that a plug-in that writes nothing leaves an empty text.
using PluginBuffer = std::array<char, CORVIX_PLUGIN_BUFFER_SIZE>;

// The text a plug-in left in a buffer: up to the first NUL, never more than
// the buffer holds even when the plug-in wrote no NUL at all.
QString BufferText(const PluginBuffer& buffer)
{
    const std::size_t length = ::strnlen(buffer.data(), buffer.size());
    return DecodeText(QByteArray(buffer.data(), static_cast<qsizetype>(length)));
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

void TPlugin::LibraryCloser::operator()(void* handle) const
{
    if (handle)
        ::dlclose(handle);
}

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
    library_.reset(::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
    if (!library_)
        return fail(QStringLiteral("The plug-in library %1 could not be loaded: %2").arg(path, DlError()));

    void* library = library_.get();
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
    library_.reset();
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
    // Runs on worker threads: touches only this object's fixed fields and locals.
    status.clear();
    error.clear();
    if (!entries_.pingAddress && !entries_.pingService) {
        error = QStringLiteral("The plug-in is not loaded.");
        return false;
    }

    const QByteArray addressText = address.toUtf8();
    PluginBuffer statusBuffer{};
    PluginBuffer errorBuffer{};
    CorvixBool result = 0;
    try {
        if (entries_.pingAddress) {
            result = entries_.pingAddress(addressText.constData(), statusBuffer.data(), errorBuffer.data(),
                                          timeoutMs);
        } else {
            const QByteArray userNameText = userName.toUtf8();
            const QByteArray passwordText = password.toUtf8();
            const QByteArray paramsText = params.toUtf8();
            // Only the low 16 bits of the port are defined; pass them alone.
            const auto port16 = static_cast<int32_t>(static_cast<quint16>(port));
            result = entries_.pingService(addressText.constData(), statusBuffer.data(), errorBuffer.data(),
                                          port16, userNameText.constData(), passwordText.constData(),
                                          paramsText.constData(), timeoutMs);
        }
    } catch (const std::exception& e) {
        error = QStringLiteral("The plug-in %1 failed: %2").arg(fileName_, QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
        error = QStringLiteral("The plug-in %1 failed with an unknown exception.").arg(fileName_);
        return false;
    }
    status = BufferText(statusBuffer);
    error = BufferText(errorBuffer);
    return result != 0;
}

QString TPlugin::GetFullTitle() const
{
    return title_ + QStringLiteral(" (") + fileName_ + u')';
}

} // namespace corvix
