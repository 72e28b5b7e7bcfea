#include "shell/window/soundplayer.h"

#include "core/checkpoint.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QSoundEffect>
#include <QUrl>

namespace corvix {
namespace {

constexpr int LoadLimitMs = 5000;       // to load and start a sound
constexpr int PlayLimitMs = 5 * 60'000; // to play it through

} // namespace

TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent), beep_([] { QApplication::beep(); })
{
    guard_.setSingleShot(true);
    connect(&guard_, &QTimer::timeout, this, &TSoundPlayer::Fail);
}

TSoundPlayer::~TSoundPlayer() = default;

bool TSoundPlayer::Play(const QString& fileName)
{
    Checkpoint("MNU.PSFPlaySoundFile");
    if (busy_)
        return false;
    busy_ = true;
    file_ = fileName;
    if (startDelay_)
        QTimer::singleShot(50 + int(QRandomGenerator::global()->bounded(100)), this, &TSoundPlayer::Start);
    else
        QTimer::singleShot(0, this, &TSoundPlayer::Start);
    return true;
}

void TSoundPlayer::Start()
{
    // No audio output (a server, a session without sound): the beep.
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo(file_).isFile()) {
        Fail();
        return;
    }
    effect_ = new QSoundEffect(this);
    connect(effect_, &QSoundEffect::statusChanged, this, [this] {
        if (!effect_)
            return;
        if (effect_->status() == QSoundEffect::Error)
            Fail();
        else if (effect_->status() == QSoundEffect::Ready && !effect_->isPlaying()) {
            guard_.start(PlayLimitMs);
            effect_->play();
        }
    });
    connect(effect_, &QSoundEffect::playingChanged, this, [this] {
        if (effect_ && !effect_->isPlaying() && effect_->status() == QSoundEffect::Ready)
            Finish(true);
    });
    guard_.start(LoadLimitMs);
    effect_->setSource(QUrl::fromLocalFile(file_));
}

void TSoundPlayer::Fail()
{
    if (!busy_)
        return;
    if (beep_)
        beep_();
    Finish(false);
}

void TSoundPlayer::Finish(bool played)
{
    if (!busy_)
        return;
    guard_.stop();
    if (effect_) {
        effect_->disconnect(this);
        effect_->stop();
        effect_->deleteLater();
        effect_ = nullptr;
    }
    busy_ = false;
    Q_EMIT Finished(played);
}

} // namespace corvix
