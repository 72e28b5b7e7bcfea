#include "core/ftpsession.h"

#include "core/textlines.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace corvix {
namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Slist MakeSlist(const QStringList& lines)
{
    curl_slist* list = nullptr;
    for (const QString& line : lines) {
        curl_slist* next = curl_slist_append(list, line.toUtf8().constData());
        if (!next)
            break;
        list = next;
    }
    return Slist(list);
}

struct Sink {
    QByteArray* bytes;
    bool tooLarge = false;
};

size_t WriteToSink(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->bytes->size() + qint64(n) > FtpSession::MaxDownload) {
        sink->tooLarge = true;
        return 0;
    }
    sink->bytes->append(data, qsizetype(n));
    return n;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

struct Source {
    const QByteArray* bytes;
    qsizetype position = 0;
};

size_t ReadFromSource(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const qsizetype left = source->bytes->size() - source->position;
    const size_t n = std::min(size * count, size_t(left));
    std::memcpy(buffer, source->bytes->constData() + source->position, n);
    source->position += qsizetype(n);
    return n;
}

// A name that would add a line to an FTP command is refused.
bool SafeName(const QString& name, QString& error)
{
    if (name.contains(u'\r') || name.contains(u'\n') || name.contains(QChar(0))) {
        error = QStringLiteral("invalid file name");
        return false;
    }
    return true;
}

QString Encode(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

} // namespace

// The easy handle runs inside a multi handle of its own, which keeps the
// control connection between commands.
struct FtpSession::Curl {
    CURL* handle = nullptr;
    CURLM* multi = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray url, user, password;
    Curl() : handle(curl_easy_init()), multi(curl_multi_init()) {}
    ~Curl()
    {
        if (handle)
            curl_easy_cleanup(handle);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

FtpSession::FtpSession(TFtpAddress address, int connectTimeoutSeconds, int stallTimeoutSeconds)
    : address_(std::move(address)), connectTimeout_(connectTimeoutSeconds),
      stallTimeout_(stallTimeoutSeconds)
{
    GlobalInit();
    curl_ = std::make_unique<Curl>();
}

FtpSession::~FtpSession() = default;

QString FtpSession::Url(const QString& name) const
{
    // Names reach libcurl percent-encoded; line breaks are refused by SafeName callers
    // and by libcurl itself for paths.
    QString host = address_.Host;
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QString url = QStringLiteral("ftp://") + host + u':' + QString::number(address_.Port) + u'/';
    QString path = folder_;
    if (!name.isEmpty())
        path = path.isEmpty() ? name : path + u'/' + name;
    const QStringList segments = path.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            url += u'/';
        // An empty first segment is an absolute path on the server.
        url += (i == 0 && segments.at(i).isEmpty() && segments.size() > 1) ? QStringLiteral("%2F")
                                                                          : Encode(segments.at(i));
    }
    return url;
}

void FtpSession::Prepare(const QString& url)
{
    CURL* h = curl_->handle;
    curl_easy_reset(h); // keeps the live connection
    curl_->url = url.toUtf8();
    curl_->user = address_.User.toUtf8();
    curl_->password = address_.Password.toUtf8();
    curl_->errorBuffer[0] = 0;
    curl_easy_setopt(h, CURLOPT_URL, curl_->url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, curl_->user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, curl_->password.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curl_->errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(connectTimeout_));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallTimeout_));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(stallTimeout_));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
}

namespace {

// The longest libcurl may sleep between looks at a transfer.
constexpr int kMaxPollMs = 5;

// curl_easy_perform on the session's own multi handle.
CURLcode Transfer(CURL* h, CURLM* m)
{
    if (!h || !m)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(m, h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                code = msg->data.result;
                done = true;
            }
        }
        if (!done && running == 0) {
            code = CURLE_FAILED_INIT; // ended without a result: never seen, kept safe
            break;
        }
        // After an FTP server's passive-mode reply on a reused connection,
        // libcurl 7.88 sometimes has no socket to wait on and would sleep a
        // whole second; waking every few milliseconds keeps each command quick.
        if (!done)
            curl_multi_poll(m, nullptr, 0, kMaxPollMs, nullptr);
    }
    curl_multi_remove_handle(m, h);
    return code;
}

} // namespace

bool FtpSession::Perform(QString& error)
{
    const CURLcode code = Transfer(curl_->handle, curl_->multi);
    if (code == CURLE_OK)
        return true;
    QString detail = QString::fromUtf8(curl_->errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(code));
    error = detail;
    return false;
}

bool FtpSession::Connect(QString& error)
{
    const QString saved = folder_;
    folder_.clear();
    Prepare(Url({}));
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    const bool ok = Perform(error);
    folder_ = saved;
    return ok;
}

bool FtpSession::ChangeDirectory(const QString& folder, QString& error)
{
    QString clean = folder;
    while (clean.endsWith(u'/') && clean.size() > 1)
        clean.chop(1);
    const QString saved = folder_;
    folder_ = clean;
    if (clean.isEmpty())
        return true;
    Prepare(Url({}) + u'/');
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    if (!Perform(error)) {
        folder_ = saved;
        return false;
    }
    return true;
}

bool FtpSession::Download(const QString& name, QByteArray& bytes, QString& error)
{
    bytes.clear();
    Sink sink{&bytes};
    Prepare(Url(name));
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl_->handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxDownload));
    if (Perform(error))
        return true;
    if (sink.tooLarge)
        error = QStringLiteral("the file is larger than %1 MB").arg(MaxDownload / (1024 * 1024));
    bytes.clear();
    return false;
}

bool FtpSession::Upload(const QString& name, const QByteArray& bytes, bool append, QString& error)
{
    Source source{&bytes};
    const QString target = append ? name
                                  : QStringLiteral(".%1.%2.part")
                                        .arg(name)
                                        .arg(QRandomGenerator::global()->generate(), 8, 16,
                                             QLatin1Char('0'));
    Prepare(Url(target));
    CURL* h = curl_->handle;
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_APPEND, append ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFromSource);
    curl_easy_setopt(h, CURLOPT_READDATA, &source);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    if (!Perform(error)) {
        if (!append) {
            QString ignored;
            Delete(target, ignored);
        }
        return false;
    }
    if (append)
        return true;
    if (Rename(target, name, error))
        return true;
    // Some servers refuse to rename onto an existing file: remove it first.
    QString ignored;
    Delete(name, ignored);
    if (Rename(target, name, error))
        return true;
    Delete(target, ignored);
    return false;
}

bool FtpSession::Delete(const QString& name, QString& error)
{
    if (!SafeName(name, error))
        return false;
    Prepare(Url({}) + (folder_.isEmpty() ? QString() : QStringLiteral("/")));
    Slist quote = MakeSlist({QStringLiteral("DELE ") + name});
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_QUOTE, quote.get());
    return Perform(error);
}

bool FtpSession::Rename(const QString& from, const QString& to, QString& error)
{
    if (!SafeName(from, error) || !SafeName(to, error))
        return false;
    Prepare(Url({}) + (folder_.isEmpty() ? QString() : QStringLiteral("/")));
    Slist quote = MakeSlist({QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_QUOTE, quote.get());
    return Perform(error);
}

bool FtpSession::Commands(const QStringList& commands, QString& error)
{
    for (const QString& command : commands)
        if (!SafeName(command, error))
            return false;
    Prepare(Url({}) + (folder_.isEmpty() ? QString() : QStringLiteral("/")));
    Slist quote = MakeSlist(commands);
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_QUOTE, quote.get());
    return Perform(error);
}

bool FtpSession::MakeDirectory(const QString& name, QString& error)
{
    return Commands({QStringLiteral("MKD ") + name}, error);
}

bool FtpSession::RemoveDirectory(const QString& name, QString& error)
{
    return Commands({QStringLiteral("RMD ") + name}, error);
}

bool FtpSession::Noop(QString& error)
{
    return Commands({QStringLiteral("NOOP")}, error);
}

bool FtpSession::FileTime(const QString& name, QDateTime& time, QString& error)
{
    Prepare(Url(name));
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_FILETIME, 1L);
    if (!Perform(error))
        return false;
    curl_off_t seconds = -1;
    curl_easy_getinfo(curl_->handle, CURLINFO_FILETIME_T, &seconds);
    if (seconds < 0) {
        error = QStringLiteral("the server did not tell the file's time");
        return false;
    }
    time = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return true;
}

bool FtpSession::List(QStringList& names, QString& error)
{
    QByteArray bytes;
    Sink sink{&bytes};
    Prepare(Url({}) + (folder_.isEmpty() ? QString() : QStringLiteral("/")));
    curl_easy_setopt(curl_->handle, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEDATA, &sink);
    if (!Perform(error))
        return false;
    names = NonEmptyLines(bytes);
    return true;
}

} // namespace corvix
