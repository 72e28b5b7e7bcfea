#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QSoundEffect;

namespace corvix {

// Plays one WAV file at a time in the background (the rule's sound, the
// rule dialog's play button, the watcher).  A request while a sound plays
// is dropped.  Without an audio output, or when the file cannot be played,
// the desktop's beep sounds instead; nothing ever waits on the audio system:
// a sound that neither starts nor ends in time is given up.
class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    // False when a sound is still playing (the request is dropped).
    bool Play(const QString& fileName);
    bool Busy() const { return busy_; }

    // The random start delay (50 to 149 ms) every background action makes;
    // tests switch it off.
    void SetStartDelay(bool on) { startDelay_ = on; }
    // The beep (QApplication::beep by default).
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

Q_SIGNALS:
    // The request has ended: played is false when the beep sounded instead.
    void Finished(bool played);

private:
    void Start();
    void Fail();
    void Finish(bool played);

    QString file_;
    bool busy_ = false;
    bool startDelay_ = true;
    std::function<void()> beep_;
    QSoundEffect* effect_ = nullptr;
    QTimer guard_; // gives up a sound that does not load or end in time
};

} // namespace corvix
