// FluidSynth behind a small interface: one synth for the program's life, one file player
// per open song, commands carried to the audio thread by the synth's own sequencer.
#include "playback/FluidEngine.h"

#include "model/Failure.h"
#include "playback/PlayerSong.h"
#include "playback/PlayerTexts.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifdef TW_HAVE_ALSA
#include <alsa/error.h>
#endif
#ifdef TW_HAVE_JACK
#include <jack/jack.h>
#endif

namespace tw {

namespace {

constexpr std::array<const char*, 3> kSoundFonts{
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// The platform's drivers in order of preference; the first that opens plays.
constexpr std::array<const char*, 4> kDrivers{"pipewire", "pulseaudio", "alsa", "jack"};

#ifdef TW_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
#ifdef TW_HAVE_JACK
void quietJack(const char*) {}
#endif

// The libraries' own messages stay off the terminal unless TUNEWRIGHT_VERBOSE is set: the
// program reports what matters to the user itself.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("TUNEWRIGHT_VERBOSE"))
            return;
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
#ifdef TW_HAVE_ALSA
        snd_lib_error_set_handler(&quietAlsa);
#endif
#ifdef TW_HAVE_JACK
        jack_set_error_function(&quietJack);
        jack_set_info_function(&quietJack);
#endif
    });
}

std::uint64_t packPosition(std::uint32_t gen, Tick tick)
{
    return (std::uint64_t{gen} << 32) | static_cast<std::uint32_t>(tick);
}

void onCommandEvent(unsigned int, fluid_event_t* event, fluid_sequencer_t*, void* data)
{
    // The sequencer also calls with its own events, such as the unregistering at its end.
    if (fluid_event_get_type(event) == FLUID_SEQ_TIMER)
        static_cast<FluidEngine*>(data)->applyCommand();
}

int onPlayerTick(void* data, int tick)
{
    return static_cast<FluidEngine*>(data)->onTick(tick);
}

int onPlayerEvent(void* data, fluid_midi_event_t* event)
{
    return static_cast<FluidEngine*>(data)->onMidiEvent(event);
}

} // namespace

void FluidEngine::SettingsDeleter::operator()(fluid_settings_t* p) const { delete_fluid_settings(p); }
void FluidEngine::SynthDeleter::operator()(fluid_synth_t* p) const { delete_fluid_synth(p); }
void FluidEngine::SequencerDeleter::operator()(fluid_sequencer_t* p) const { delete_fluid_sequencer(p); }
void FluidEngine::EventDeleter::operator()(fluid_event_t* p) const { delete_fluid_event(p); }
void FluidEngine::PlayerDeleter::operator()(fluid_player_t* p) const { delete_fluid_player(p); }
void FluidEngine::DriverDeleter::operator()(fluid_audio_driver_t* p) const { delete_fluid_audio_driver(p); }

FluidEngine::FluidEngine(const EngineSetup& setup) : m_output(setup.output), m_sampleRate(setup.sampleRate)
{
    quietLibraries();
    m_settings.reset(new_fluid_settings());
    if (!m_settings)
        throw RuntimeFailure("cannot create the synthesizer's settings");
    fluid_settings_setnum(m_settings.get(), "synth.sample-rate", m_sampleRate);
    // The player's clock counts rendered samples, so offline rendering plays at its own pace.
    fluid_settings_setstr(m_settings.get(), "player.timing-source", "sample");
    // A reset at the song's end would cut the last notes' release short.
    fluid_settings_setint(m_settings.get(), "player.reset-synth", 0);
    m_synth.reset(new_fluid_synth(m_settings.get()));
    if (!m_synth)
        throw RuntimeFailure("cannot create the synthesizer");
    loadSoundFont(setup.soundFont);

    m_sequencer.reset(new_fluid_sequencer2(0));
    if (!m_sequencer)
        throw RuntimeFailure("cannot create the synthesizer's sequencer");
    // Binding the synth gives the sequencer a clock that runs with the rendered samples.
    if (fluid_sequencer_register_fluidsynth(m_sequencer.get(), m_synth.get()) == FLUID_FAILED)
        throw RuntimeFailure("cannot bind the sequencer to the synthesizer");
    m_client = fluid_sequencer_register_client(m_sequencer.get(), "tunewright", &onCommandEvent, this);
    if (m_client == FLUID_FAILED)
        throw RuntimeFailure("cannot register with the synthesizer's sequencer");
    m_commandEvent.reset(new_fluid_event());
    if (!m_commandEvent)
        throw RuntimeFailure("cannot create a sequencer event");
    fluid_event_set_source(m_commandEvent.get(), -1);
    fluid_event_set_dest(m_commandEvent.get(), m_client);
    fluid_event_timer(m_commandEvent.get(), nullptr);
}

FluidEngine::~FluidEngine()
{
    // The driver first, so that no audio thread is left calling back; then the rest in
    // reverse order of creation while the members they call back into still live.
    m_driver.reset();
    m_player.reset();
    m_commandEvent.reset();
    m_sequencer.reset();
}

void FluidEngine::loadSoundFont(const std::string& wanted)
{
    if (!wanted.empty()) {
        if (fluid_synth_sfload(m_synth.get(), wanted.c_str(), 1) == FLUID_FAILED)
            throw RuntimeFailure(texts::soundFontUnreadable(wanted));
        m_soundFontPath = wanted;
        return;
    }
    for (const char* path : kSoundFonts) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) && fluid_synth_sfload(m_synth.get(), path, 1) != FLUID_FAILED) {
            m_soundFontPath = path;
            return;
        }
    }
    m_notices.emplace_back(texts::kNoSoundFont);
}

void FluidEngine::openDriver()
{
    fluid_settings_t* settings = m_settings.get();
    if (m_output == AudioOutput::Device && !m_noDevice) {
        for (const char* name : kDrivers) {
            if (fluid_settings_setstr(settings, "audio.driver", name) == FLUID_FAILED)
                continue; // not built into this FluidSynth
            m_driver.reset(new_fluid_audio_driver(settings, m_synth.get()));
            if (m_driver) {
                m_driverName = name;
                int periodSize = 0;
                int periods = 0;
                double rate = 0;
                if (fluid_settings_getint(settings, "audio.period-size", &periodSize) == FLUID_OK &&
                    fluid_settings_getint(settings, "audio.periods", &periods) == FLUID_OK &&
                    fluid_settings_getnum(settings, "synth.sample-rate", &rate) == FLUID_OK && rate > 0)
                    m_outputLatency = static_cast<double>(periodSize) * periods / rate;
                return;
            }
        }
        m_noDevice = true;
        m_notices.emplace_back(texts::kNoAudioDevice);
    }
    // No device (or silence asked for): the file driver renders in real time into nothing,
    // so the song still plays, unheard, with its positions and notifications.
    m_outputLatency = 0.0;
    fluid_settings_setstr(settings, "audio.driver", "file");
    fluid_settings_setstr(settings, "audio.file.name", "/dev/null");
    fluid_settings_setstr(settings, "audio.file.type", "raw");
    m_driver.reset(new_fluid_audio_driver(settings, m_synth.get()));
    if (!m_driver)
        throw RuntimeFailure("cannot start the synthesizer's audio output");
    m_driverName = "file";
}

void FluidEngine::load(std::span<const std::uint8_t> synthBytes, int chunks)
{
    unload();
    // No audio thread runs until the driver opens again below.
    m_markedChunks = std::clamp(chunks, 0, playerlimits::kMarkedChunks);
    m_silencedChannels = std::make_unique<std::atomic<std::uint16_t>[]>(static_cast<std::size_t>(m_markedChunks));
    publishSilenced();
    forgetSounding();
    m_appliedKey = m_key.load();
    m_chunkHigh = 0;
    m_markedChunk = -1;
    fluid_synth_system_reset(m_synth.get());
    m_player.reset(new_fluid_player(m_synth.get()));
    if (!m_player)
        throw RuntimeFailure("cannot create the synthesizer's file player");
    fluid_player_set_playback_callback(m_player.get(), &onPlayerEvent, this);
    fluid_player_set_tick_callback(m_player.get(), &onPlayerTick, this);
    if (fluid_player_add_mem(m_player.get(), synthBytes.data(), synthBytes.size()) != FLUID_OK) {
        m_player.reset();
        throw RuntimeFailure("the synthesizer cannot take the song");
    }
    // Nothing is pending and nothing plays; the audio thread is not running yet.
    m_appliedGen.store(m_lastGen);
    m_position.store(packPosition(m_lastGen, 0));
    m_wantPlaying = false;
    m_playFrom = 0;
    m_stopTick = 0;
    m_seeking = false;
    m_stoppedByUs = true;
    m_playingGen = m_lastGen;
    m_appliedSpeed = 1.0; // a new file player starts at the song's own tempo
    if (m_output != AudioOutput::Offline) {
        try {
            openDriver();
        } catch (...) {
            m_player.reset();
            throw;
        }
    }
}

void FluidEngine::unload()
{
    m_driver.reset();
    m_player.reset();
    m_wantPlaying = false;
}

void FluidEngine::post(Command kind, Tick from, Tick to)
{
    const std::uint32_t gen = m_lastGen;
    m_commandGen.store(0);
    m_commandKind.store(kind);
    m_commandFrom.store(from);
    m_commandTo.store(to);
    m_commandGen.store(gen);
    // The sequencer delivers the event on the audio thread at its next block.
    fluid_sequencer_send_at(m_sequencer.get(), m_commandEvent.get(), 0, 0);
}

void FluidEngine::play(Tick from, Tick to)
{
    if (!m_player)
        throw RuntimeFailure("no song is loaded in the synthesizer");
    if (from < 0 || to < from || to > playerlimits::kMaxTick)
        throw RuntimeFailure("the stretch to play lies outside the song");
    if (++m_lastGen == 0)
        ++m_lastGen;
    m_wantPlaying = true;
    m_position.store(packPosition(m_lastGen, from));
    post(kPlay, from, to);
}

void FluidEngine::stop()
{
    park(currentTick());
}

void FluidEngine::park(Tick here)
{
    if (!m_player)
        return;
    if (++m_lastGen == 0)
        ++m_lastGen;
    m_wantPlaying = false;
    m_position.store(packPosition(m_lastGen, here));
    post(kStop, here, here);
}

void FluidEngine::setSpeed(double multiplier)
{
    m_speed.store(multiplier);
    // Delivered like a command, so that the file player is only touched on the audio thread.
    if (m_player)
        fluid_sequencer_send_at(m_sequencer.get(), m_commandEvent.get(), 0, 0);
}

void FluidEngine::setKey(int semitones)
{
    m_key.store(std::clamp(semitones, -127, 127));
    if (m_player)
        fluid_sequencer_send_at(m_sequencer.get(), m_commandEvent.get(), 0, 0);
}

void FluidEngine::setSilenced(std::vector<TrackOrigin> tracks)
{
    m_silencedTracks = std::move(tracks);
    publishSilenced();
    if (m_player)
        fluid_sequencer_send_at(m_sequencer.get(), m_commandEvent.get(), 0, 0);
}

void FluidEngine::publishSilenced()
{
    std::vector<std::uint16_t> masks(static_cast<std::size_t>(m_markedChunks), 0);
    for (const TrackOrigin& track : m_silencedTracks) {
        if (track.Chunk < 0)
            continue;
        const auto at = static_cast<std::size_t>(std::min(track.Chunk, playerlimits::kMarkedChunks - 1));
        if (at >= masks.size())
            continue;
        masks[at] |= track.Channel >= 0 && track.Channel < 16 ? static_cast<std::uint16_t>(1u << track.Channel)
                                                              : std::uint16_t{0xFFFF};
    }
    for (std::size_t i = 0; i < masks.size(); ++i)
        m_silencedChannels[i].store(masks[i]);
}

bool FluidEngine::playing() const
{
    if (!m_wantPlaying || !m_player)
        return false;
    if (m_appliedGen.load() != m_lastGen)
        return true; // asked for, not started yet
    return fluid_player_get_status(m_player.get()) == FLUID_PLAYER_PLAYING;
}

Tick FluidEngine::currentTick() const
{
    return static_cast<Tick>(m_position.load() & 0xFFFFFFFFu);
}

void FluidEngine::requireOffline() const
{
    if (m_output != AudioOutput::Offline)
        throw RuntimeFailure("the synthesizer renders to its audio device, not on request");
}

void FluidEngine::render(std::span<float> left, std::span<float> right)
{
    requireOffline();
    if (left.size() != right.size())
        throw RuntimeFailure("the two channels to render differ in length");
    fluid_synth_write_float(m_synth.get(), static_cast<int>(left.size()), left.data(), 0, 1, right.data(), 0, 1);
}

void FluidEngine::renderInterleaved(std::span<std::int16_t> leftRight)
{
    requireOffline();
    const int frames = static_cast<int>(leftRight.size() / 2);
    fluid_synth_write_s16(m_synth.get(), frames, leftRight.data(), 0, 2, leftRight.data(), 1, 2);
}

// ---- Audio thread ----

// Notes off releases the notes a pedal holds as well.
void FluidEngine::releaseNotes()
{
    fluid_synth_all_notes_off(m_synth.get(), -1);
    forgetSounding();
}

void FluidEngine::forgetSounding()
{
    for (auto& channel : m_sounding)
        for (Sounding& note : channel)
            note = Sounding{};
}

bool FluidEngine::silenced(int chunk, int channel) const
{
    if (chunk < 0 || chunk >= m_markedChunks)
        return false;
    return (m_silencedChannels[static_cast<std::size_t>(chunk)].load(std::memory_order_relaxed) >> channel) & 1u;
}

// Releases the notes of tracks now silenced, and moves those sounding to a new key.
void FluidEngine::applySettings()
{
    const int key = m_key.load();
    const int moveBy = key - m_appliedKey;
    m_appliedKey = key;
    for (int channel = 0; channel < 16; ++channel)
        for (Sounding& note : m_sounding[channel]) {
            if (note.key < 0)
                continue;
            const bool silent = silenced(note.chunk, channel);
            if (!silent && (moveBy == 0 || channel == kDrumChannel))
                continue;
            fluid_synth_noteoff(m_synth.get(), channel, note.key);
            const int moved = note.key + moveBy;
            if (silent || moved < 0 || moved >= 128) {
                note = Sounding{};
                continue;
            }
            note.key = static_cast<std::int16_t>(moved);
            fluid_synth_noteon(m_synth.get(), channel, moved, note.velocity);
        }
}

void FluidEngine::applySpeed()
{
    const double wanted = m_speed.load();
    if (!m_player || wanted == m_appliedSpeed)
        return;
    fluid_player_set_tempo(m_player.get(), FLUID_PLAYER_TEMPO_INTERNAL, wanted);
    m_appliedSpeed = wanted;
}

void FluidEngine::applyCommand()
{
    applySpeed();
    applySettings();
    const std::uint32_t gen = m_commandGen.load();
    if (gen == 0 || gen == m_appliedGen.load())
        return;
    const int kind = m_commandKind.load();
    const Tick from = m_commandFrom.load();
    const Tick to = m_commandTo.load();
    if (m_commandGen.load() != gen)
        return; // a newer command is being written; its own event follows
    fluid_player_t* player = m_player.get();
    if (player) {
        const int status = fluid_player_get_status(player);
        if (status == FLUID_PLAYER_PLAYING)
            fluid_player_stop(player);
        releaseNotes();
        if (kind == kPlay) {
            // After the song ran to its end the player has left its playlist; one more
            // round lets it load the song again.
            if (status == FLUID_PLAYER_DONE && !m_stoppedByUs)
                fluid_player_set_loop(player, 1);
            m_playFrom = from;
            m_stopTick = to;
            m_seeking = true;
            m_stoppedByUs = false;
            m_playingGen = gen;
            // The tick before the start, in the synthesizer's song: it has gone past it
            // (and seeking back replays the start) or not reached it.
            fluid_player_seek(player, static_cast<int>(from + playerlimits::kLeadTicks - 1));
            fluid_player_play(player);
        } else {
            m_stoppedByUs = true;
        }
    }
    m_appliedGen.store(gen);
}

void FluidEngine::publishTick(Tick tick)
{
    std::uint64_t current = m_position.load();
    if (static_cast<std::uint32_t>(current >> 32) != m_playingGen)
        return; // a newer command has set the position already
    m_position.compare_exchange_strong(current, packPosition(m_playingGen, tick));
}

int FluidEngine::onTick(int synthTick)
{
    m_seeking = false;
    if (m_stoppedByUs)
        return FLUID_OK;
    const Tick tick = Tick{synthTick} - playerlimits::kLeadTicks;
    publishTick(std::clamp<Tick>(tick, m_playFrom, m_stopTick));
    if (tick >= m_stopTick) {
        fluid_player_stop(m_player.get());
        m_stoppedByUs = true;
        releaseNotes();
    }
    return FLUID_OK;
}

int FluidEngine::onMidiEvent(fluid_midi_event_t* event)
{
    const int type = fluid_midi_event_get_type(event);
    const int channel = fluid_midi_event_get_channel(event);
    if (type == 0xB0) {
        // The chunk markers are ours, not the song's.
        const int control = fluid_midi_event_get_control(event);
        if (control == playerlimits::kChunkHigh) {
            m_chunkHigh = fluid_midi_event_get_value(event);
            return FLUID_OK;
        }
        if (control == playerlimits::kChunkLow) {
            m_markedChunk = (m_chunkHigh << 7) | fluid_midi_event_get_value(event);
            m_chunkHigh = 0;
            return FLUID_OK;
        }
        // All sound off and all notes off (the file player's own at a stop, or the song's).
        if ((control == 120 || control == 123) && channel >= 0 && channel < 16)
            for (Sounding& note : m_sounding[channel])
                note = Sounding{};
    }
    if (channel < 0 || channel >= 16)
        return fluid_synth_handle_midi_event(m_synth.get(), event);
    const bool noteOn = type == 0x90 && fluid_midi_event_get_velocity(event) > 0;
    const bool noteOff = type == 0x80 || (type == 0x90 && !noteOn);
    if (!noteOn && !noteOff && type != 0xA0)
        return fluid_synth_handle_midi_event(m_synth.get(), event);

    const int songKey = fluid_midi_event_get_key(event);
    if (songKey < 0 || songKey >= 128)
        return FLUID_OK;
    Sounding& sounding = m_sounding[channel][songKey];
    if (!noteOn) {
        // A note-off or key pressure goes to the key its note sounds at; a note that was not
        // played (silenced, out of range) or was released already gets nothing.
        if (sounding.key < 0)
            return FLUID_OK;
        fluid_midi_event_set_key(event, sounding.key);
        if (noteOff)
            sounding = Sounding{};
        return fluid_synth_handle_midi_event(m_synth.get(), event);
    }

    const int chunk = m_markedChunk;
    m_markedChunk = -1;
    // Notes due at the stop tick, or sent in the same block, would only click.
    if (!m_seeking && fluid_player_get_current_tick(m_player.get()) - playerlimits::kLeadTicks >= m_stopTick)
        return FLUID_OK;
    if (silenced(chunk, channel))
        return FLUID_OK;
    const int key = channel == kDrumChannel ? songKey : songKey + m_appliedKey;
    if (key < 0 || key >= 128)
        return FLUID_OK;
    if (sounding.key >= 0 && sounding.key != key)
        fluid_synth_noteoff(m_synth.get(), channel, sounding.key);
    sounding = Sounding{static_cast<std::int16_t>(key), static_cast<std::int16_t>(fluid_midi_event_get_velocity(event)), chunk};
    fluid_midi_event_set_key(event, key);
    return fluid_synth_handle_midi_event(m_synth.get(), event);
}

} // namespace tw
