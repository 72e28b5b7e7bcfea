#include "shell/window/soundrecorder.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/userinterface.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace corvix {

namespace {

// Waits (in the event loop) until the recorder has written its file.
bool WaitStopped(QMediaRecorder& recorder)
{
    if (recorder.recorderState() == QMediaRecorder::StoppedState)
        return true;
    QEventLoop loop;
    QObject::connect(&recorder, &QMediaRecorder::recorderStateChanged, &loop, [&](QMediaRecorder::RecorderState s) {
        if (s == QMediaRecorder::StoppedState)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return recorder.recorderState() == QMediaRecorder::StoppedState;
}

} // namespace

QString RecordSoundFile(QWidget* parent)
{
    Checkpoint("AEU.RSFRecordSoundFile");
    const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
    if (microphone.isNull()) {
        ShowMessage(MessageKind::Error, QStringLiteral("There is no microphone to record from."));
        return {};
    }
    QTemporaryDir folder;
    const QString recorded = folder.filePath(QStringLiteral("NewRecord.wav"));
    QMediaCaptureSession session;
    QAudioInput input(microphone);
    session.setAudioInput(&input);
    QMediaRecorder recorder;
    session.setRecorder(&recorder);
    // 16-bit mono PCM at 22050 samples per second: plain WAV files.
    QMediaFormat format(QMediaFormat::Wave);
    format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
    recorder.setMediaFormat(format);
    recorder.setAudioSampleRate(22050);
    recorder.setAudioChannelCount(1);
    recorder.setOutputLocation(QUrl::fromLocalFile(recorded));

    QDialog window(parent);
    window.setObjectName(QStringLiteral("RecordForm"));
    window.setWindowTitle(QStringLiteral("Record new file with microphone"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Recording..."), &window));
    auto* stop = new QPushButton(QStringLiteral("&Stop"), &window);
    stop->setObjectName(QStringLiteral("btStop"));
    layout->addWidget(stop);
    QObject::connect(stop, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(&recorder, &QMediaRecorder::errorOccurred, &window, [&window] { window.reject(); });
    recorder.record();
    window.exec();
    recorder.stop();
    if (recorder.error() != QMediaRecorder::NoError || !WaitStopped(recorder) || !QFile::exists(recorded)) {
        const QString reason = recorder.errorString().isEmpty() ? QStringLiteral("nothing was recorded")
                                                                : recorder.errorString();
        ShowMessage(MessageKind::Error, QStringLiteral("Unable to record the sound: ") + reason);
        return {};
    }
    QFileDialog save(parent, QString(), AbsoluteFileName(QStringLiteral("Sounds\\NewRecord.wav")),
                     QStringLiteral("Sound files (*.wav);;All Files (*)"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix(QStringLiteral("wav"));
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
        return {};
    const QString target = save.selectedFiles().constFirst();
    QFile::remove(target);
    if (!QFile::copy(recorded, target)) {
        ShowMessage(MessageKind::Error, QStringLiteral("Unable to save '") + target + u'\'');
        return {};
    }
    return RelativeFileName(target);
}

} // namespace corvix
