#pragma once

#include "platform/channelframe.h"

#include <QObject>
#include <QString>

#include <sys/types.h>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace corvix {

// The private folder of the local channel: "$XDG_RUNTIME_DIR/Corvalis/", or
// "<temp>/Corvalis-<uid>/" when XDG_RUNTIME_DIR is not set, with a trailing
// "/".  Created with mode 0700; a folder that is a symbolic link, belongs to
// another user or is open to others is refused.  Empty on failure, with the
// reason in `error`.
QString ChannelFolder(QString* error);

// The socket and the lock file inside that folder.
QString ChannelSocketPath(const QString& folder);
QString ChannelLockPath(const QString& folder);

// The running instance's end of the local channel.  Claiming the socket is
// the single-instance test: exactly one process of a user listens.  Each
// connection carries one request and its answer; connections of processes of
// another user are refused.  Requests are answered on the main thread, one at
// a time, by the handler.
class TLocalChannelServer : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<TChannelAnswer(const TChannelRequest&)>;
    enum class ClaimResult {
        Listening,     // this process is the instance
        OtherInstance, // another process listens
        Failed,        // see ErrorText()
    };

    explicit TLocalChannelServer(QObject* parent = nullptr);
    ~TLocalChannelServer() override;

    // Binds the socket in the folder.  A socket left by an instance that
    // ended without removing it is recovered.  Check and recovery run under
    // a lock on the folder's lock file, so simultaneous starts agree.
    ClaimResult Claim(const QString& folder);
    // Stops listening and removes the socket file.
    void Close();

    bool IsListening() const;
    const QString& SocketPath() const { return socketPath_; }
    const QString& ErrorText() const { return errorText_; }

    void SetHandler(THandler handler) { handler_ = std::move(handler); }
    // Connections of other user ids are refused; the default is our own.
    void SetAllowedPeerUid(uid_t uid) { allowedUid_ = uid; }
    // Time allowed for a peer to send its whole request.
    void SetRequestTimeout(int milliseconds) { requestTimeout_ = milliseconds; }

Q_SIGNALS:
    void PeerRefused(uint uid);

private:
    void OnNewConnection();
    void Serve(QLocalSocket* socket);
    void ReadRequest(QLocalSocket* socket);

    QLocalServer* server_ = nullptr; // child
    QString folder_;
    QString socketPath_;
    QString errorText_;
    THandler handler_;
    uid_t allowedUid_;
    int requestTimeout_ = 5000;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
};

// The calling side: connects to the instance, sends one request and waits
// for its answer, all within `timeoutMs`.  Blocking: call it where no event
// loop has to run meanwhile (program start, the command-line client, a
// worker thread).
struct TChannelReply {
    bool Delivered = false; // an answer arrived
    TChannelAnswer Answer;
    QString Error;          // why not, for the user
};
TChannelReply SendChannelRequest(const QString& folder, const TChannelRequest& request,
                                 int timeoutMs = 10000);

} // namespace corvix
