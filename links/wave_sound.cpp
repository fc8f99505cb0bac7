/*
 * Plays one wave file at a time through QSoundEffect. PlayWaveSound first has ReadWaveFile judge
 * the file, then hands it to the replacement output if one is set, else to playOnDevice. That
 * stops the sound before it and leaves the new effect in current(), where StopWaveSound finds it.
 */
#include "links/wave_sound.h"

#include "common/prompter.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace orvane {

const QString kCannotPlayWave = QStringLiteral("Can not play Wave File");

namespace {

SoundOutput& testOutput()
{
    static SoundOutput output;
    return output;
}

/** The one sound of the program: a new one takes its place. */
QPointer<QSoundEffect>& current()
{
    // A QPointer turns null when the effect is deleted after its end, so StopWaveSound does not
    // touch a dead object.
    static QPointer<QSoundEffect> effect;
    return effect;
}

bool playOnDevice(const QString& path)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    StopWaveSound();
    auto* effect = new QSoundEffect(device, QCoreApplication::instance());
    current() = effect;
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() != QSoundEffect::Error)
            return;
        effect->deleteLater();
        ShowMessage(kCannotPlayWave, MsgWarning);
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // Played to its end: nothing holds on to it.
        if (!effect->isPlaying() && effect->status() == QSoundEffect::Ready)
            effect->deleteLater();
    });
    // The source is set after both connections, so an error while loading reaches the handler.
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    return true;
}

} // namespace

bool PlayWaveSound(const QString& path)
{
    const WaveInfo info = ReadWaveFile(path);
    if (!info.playable)
        return false;
    if (testOutput())
        return testOutput()(path, info);
    return playOnDevice(path);
}

void StopWaveSound()
{
    if (QSoundEffect* effect = current()) {
        // Without its connections, stop() cannot run the playingChanged handler above.
        effect->disconnect();
        effect->stop();
        effect->deleteLater();
    }
    current().clear();
}

void SetSoundOutput(SoundOutput output)
{
    testOutput() = std::move(output);
}

} // namespace orvane
