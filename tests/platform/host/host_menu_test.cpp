// The host menu on its own: its keys, the hold on the program, the mixer's
// levels measured on the silent sink, the remembered settings, the
// screenshot and quitting, with stand-ins for the presenter and the program.
#include "host/host_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "host/host_settings.h"
#include "internal/clock.h"
#include "internal/mixer.h"
#include "testing/hooks.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// A voice adding a constant, as music or as speech.
class ConstantVoice : public MixVoice {
  public:
    ConstantVoice(float value, bool music) : value_(value), music_(music) {}
    void Mix(float *out, size_t frames, double, MeterSink &) override {
        for (size_t i = 0; i < frames * kMixChannels; ++i) out[i] += value_;
    }
    bool IsMusic() const override { return music_; }

  private:
    float value_;
    bool music_;
};

InputEvent Key(UINT vk, bool down = true) {
    InputEvent e;
    e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    e.vk = vk;
    return e;
}

// Presses (down and up) a key; whether the host took both.
bool Press(HostMenu &menu, UINT vk) {
    bool down = menu.HandleInput(Key(vk));
    bool up = menu.HandleInput(Key(vk, false));
    return down && up;
}

class HostMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("host-menu-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("XDG_PICTURES_DIR", (dir_ / "Pictures").c_str(), 1);
        settingsPath_ = (dir_ / "config" / "rovengal" / "host.conf").string();
        SetAudioManual(true);
    }
    void TearDown() override {
        menu_.Close();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    void Configure(const HostSettings &settings = {}) {
        HostMenu::Hooks hooks;
        hooks.setScaleMode = [this](ScaleMode m) { mode_ = m; };
        hooks.scaleMode = [this] { return mode_; };
        hooks.setFullscreen = [this](bool on) { fullscreen_ = on; };
        hooks.fullscreen = [this] { return fullscreen_; };
        hooks.saveScreenshot = [](const std::string &path) { return bool(std::ofstream(path) << "png"); };
        hooks.quit = [this] { ++quits_; };
        menu_.Configure(settings, settingsPath_, true, hooks);
    }

    // The output's level over a fresh 100 ms of mixing.
    float Level() {
        RenderAudio(kMixRate / 10);
        return OutputLevel(100);
    }

    HostMenu menu_;
    fs::path dir_;
    std::string settingsPath_;
    ScaleMode mode_ = ScaleMode::Sharp;
    bool fullscreen_ = true;
    int quits_ = 0;
};

TEST_F(HostMenuTest, OpensAndClosesOnItsKeyAndKeepsTheProgramsInputWhileOpen) {
    Configure();
    // Closed, the program's keys and clicks go to the program.
    EXPECT_FALSE(menu_.HandleInput(Key(VK_ESCAPE)));
    EXPECT_FALSE(menu_.HandleInput(Key(VK_F11)));
    InputEvent click;
    click.kind = InputKind::ButtonDown;
    EXPECT_FALSE(menu_.HandleInput(click));

    EXPECT_TRUE(Press(menu_, VK_F12));
    EXPECT_TRUE(menu_.IsOpen());
    EXPECT_EQ(menu_.CurrentPage(), HostMenu::Page::Main);
    // Open, nothing reaches the program.
    InputEvent ch;
    ch.kind = InputKind::Char;
    ch.ch = 'a';
    InputEvent move{.kind = InputKind::MouseMove, .x = 3, .y = 3};
    for (const InputEvent &e : {Key('A'), Key(VK_F5), ch, move}) EXPECT_TRUE(menu_.HandleInput(e));
    EXPECT_TRUE(menu_.IsOpen());

    EXPECT_TRUE(Press(menu_, VK_F12));
    EXPECT_FALSE(menu_.IsOpen());
    // Esc closes it too; on the volume page it goes back first.
    Press(menu_, VK_F12);
    Press(menu_, VK_RETURN);  // "Громкость…"
    EXPECT_EQ(menu_.CurrentPage(), HostMenu::Page::Volume);
    Press(menu_, VK_ESCAPE);
    EXPECT_TRUE(menu_.IsOpen());
    EXPECT_EQ(menu_.CurrentPage(), HostMenu::Page::Main);
    Press(menu_, VK_ESCAPE);
    EXPECT_FALSE(menu_.IsOpen());

    // The window manager's close ends the menu and still reaches the program.
    Press(menu_, VK_F12);
    EXPECT_FALSE(menu_.HandleInput({.kind = InputKind::CloseRequest}));
    EXPECT_FALSE(menu_.IsOpen());
}

TEST_F(HostMenuTest, HoldsTheProgramsClockWhileOpen) {
    Configure();
    SetClockSpeed(20);
    menu_.Open();
    EXPECT_TRUE(ClockHeld());
    const uint64_t at = ClockNowMs();
    // A program thread sleeping 100 ms of platform time (5 ms real) wakes
    // only once the menu is closed.
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        ClockSleepMs(100);
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ClockNowMs(), at) << "platform time moved while held";
    EXPECT_FALSE(woke);
    menu_.Close();
    EXPECT_FALSE(ClockHeld());
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_GE(ClockNowMs(), at + 100);
    // Held, the mixer plays silence and leaves its voices where they are.
    auto voice = std::make_shared<ConstantVoice>(0.5f, false);
    AddVoice(voice);
    EXPECT_NEAR(Level(), 0.5f, 1e-4);
    menu_.Open();
    EXPECT_EQ(Level(), 0.0f);
    menu_.Close();
    EXPECT_NEAR(Level(), 0.5f, 1e-4);
    RemoveVoice(voice.get());
    SetClockSpeed(1);
}

TEST_F(HostMenuTest, VolumesChangeTheOutputByTheirStepAndMuteSilencesIt) {
    Configure();
    auto music = std::make_shared<ConstantVoice>(0.2f, true);
    auto speech = std::make_shared<ConstantVoice>(0.4f, false);
    AddVoice(music);
    const float full = Level();
    ASSERT_NEAR(full, 0.2f, 1e-4);

    // Volume page: master, music, speech, mute, back.
    menu_.Open(HostMenu::Page::Volume);
    EXPECT_EQ(menu_.Selected(), HostMenu::Row::Master);
    Press(menu_, VK_LEFT);
    Press(menu_, VK_LEFT);
    menu_.Close();
    EXPECT_EQ(menu_.Settings().master, 100 - 2 * HostMenu::kVolumeStep);
    EXPECT_NEAR(Level(), full * 0.8f, 1e-4);

    // Music alone, then speech alone.
    menu_.Open(HostMenu::Page::Volume);
    Press(menu_, VK_DOWN);
    EXPECT_EQ(menu_.Selected(), HostMenu::Row::Music);
    for (int i = 0; i < 5; ++i) Press(menu_, VK_LEFT);
    menu_.Close();
    EXPECT_NEAR(Level(), 0.2f * 0.8f * 0.5f, 1e-4);
    RemoveVoice(music.get());
    AddVoice(speech);
    EXPECT_NEAR(Level(), 0.4f * 0.8f, 1e-4) << "speech follows only the master volume";

    // Values stay within 0..100.
    menu_.Open(HostMenu::Page::Volume);
    for (int i = 0; i < 5; ++i) Press(menu_, VK_RIGHT);
    EXPECT_EQ(menu_.Settings().master, 100);

    // Mute at once, from anywhere: F9 with the menu closed, the keyboard's
    // mute key, or the menu's row.
    menu_.Close();
    EXPECT_TRUE(Press(menu_, VK_F9));
    EXPECT_FALSE(menu_.IsOpen());
    EXPECT_TRUE(menu_.Settings().muted);
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_TRUE(Press(menu_, VK_VOLUME_MUTE));
    EXPECT_NEAR(Level(), 0.4f, 1e-4);
    menu_.Open(HostMenu::Page::Main);
    Press(menu_, VK_DOWN);
    EXPECT_EQ(menu_.Selected(), HostMenu::Row::Mute);
    Press(menu_, VK_RETURN);
    menu_.Close();
    EXPECT_EQ(Level(), 0.0f);
    RemoveVoice(speech.get());
}

TEST_F(HostMenuTest, SettingsAreRememberedInTheUsersConfigurationFolder) {
    Configure();
    EXPECT_FALSE(fs::exists(settingsPath_)) << "nothing is written before the user changes something";
    menu_.Open(HostMenu::Page::Volume);
    Press(menu_, VK_LEFT);  // master 90
    Press(menu_, VK_DOWN);
    Press(menu_, VK_DOWN);
    Press(menu_, VK_LEFT);  // speech 90
    Press(menu_, VK_LEFT);  // speech 80
    Press(menu_, VK_DOWN);
    Press(menu_, VK_RETURN);  // muted
    menu_.Close();
    HostSettings saved = LoadHostSettings(settingsPath_);
    EXPECT_EQ(saved, (HostSettings{.master = 90, .music = 100, .speech = 80, .muted = true}));

    // The next run starts with them, in the mixer too.
    HostMenu next;
    next.Configure(saved, settingsPath_, false, {});
    EXPECT_EQ(next.Settings(), saved);
    EXPECT_TRUE(CurrentMixLevels().muted);
    EXPECT_FLOAT_EQ(CurrentMixLevels().speech, 0.8f);

    // Damaged or foreign lines keep the defaults, the good ones count.
    std::ofstream(settingsPath_) << "master=250\nmusic=-1\nspeech=abc\nmuted=2\nbogus\n\n# note\nmusic = 40\n";
    EXPECT_EQ(LoadHostSettings(settingsPath_), (HostSettings{.master = 100, .music = 40, .speech = 100}));
    EXPECT_EQ(LoadHostSettings((dir_ / "none.conf").string()), HostSettings{});

    // XDG_CONFIG_HOME chooses the folder; without it, the home's .config.
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    EXPECT_EQ(HostSettingsPath(), "/x/conf/rovengal/host.conf");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(HostSettingsPath(), "/home/u/.config/rovengal/host.conf");
}

TEST_F(HostMenuTest, ScreenshotGoesToThePicturesFolderWithATimestampedName) {
    Configure();
    // Print Screen with the menu closed, and the menu's row.
    EXPECT_TRUE(Press(menu_, VK_SNAPSHOT));
    const std::string first = menu_.LastScreenshot();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), dir_ / "Pictures");
    EXPECT_TRUE(std::regex_match(fs::path(first).filename().string(),
                                 std::regex(R"(rovengal-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png)")))
        << first;
    EXPECT_TRUE(fs::exists(first));

    menu_.Open();
    for (int i = 0; i < 4; ++i) Press(menu_, VK_DOWN);
    EXPECT_EQ(menu_.Selected(), HostMenu::Row::Screenshot);
    Press(menu_, VK_RETURN);
    const std::string second = menu_.LastScreenshot();
    EXPECT_NE(second, first) << "a second shot in the same second gets a name of its own";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(menu_.IsOpen());

    // The pictures folder from user-dirs.dirs, or ~/Pictures.
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    EXPECT_EQ(UserPicturesDir(), (dir_ / "Pictures").string());
    fs::create_directories(dir_ / "config");
    std::ofstream(dir_ / "config" / "user-dirs.dirs") << "# x\nXDG_PICTURES_DIR=\"$HOME/Изображения\"\n";
    EXPECT_EQ(UserPicturesDir(), (dir_ / "Изображения").string());
}

TEST_F(HostMenuTest, RowsDoWhatTheySayByKeyAndByMouse) {
    Configure();
    menu_.Open();
    Press(menu_, VK_DOWN);
    Press(menu_, VK_DOWN);
    EXPECT_EQ(menu_.Selected(), HostMenu::Row::Scale);
    Press(menu_, VK_RIGHT);
    EXPECT_EQ(mode_, ScaleMode::Integer);
    Press(menu_, VK_RETURN);
    EXPECT_EQ(mode_, ScaleMode::Smooth);
    Press(menu_, VK_LEFT);
    Press(menu_, VK_LEFT);
    EXPECT_EQ(mode_, ScaleMode::Sharp);
    Press(menu_, VK_DOWN);
    Press(menu_, VK_RETURN);
    EXPECT_FALSE(fullscreen_);

    // The mouse: the picture is drawn once so the menu knows its size, then
    // a click on the last row (quit) ends the program the program's way.
    std::vector<uint32_t> frame(800 * 600, 0x00FFFFFF);
    menu_.Paint(frame.data(), 800 * 4, 800, 600);
    EXPECT_EQ(frame[0], 0x007F7F7Fu) << "the picture is dimmed around the menu";
    int quitY = -1;
    for (int y = 599; y >= 0 && quitY < 0; --y) {
        InputEvent move{.kind = InputKind::MouseMove, .x = 400, .y = y};
        menu_.HandleInput(move);
        if (menu_.Selected() == HostMenu::Row::Quit) quitY = y;
    }
    ASSERT_GE(quitY, 0) << "no row under the pointer is the quit row";
    menu_.HandleInput({.kind = InputKind::ButtonDown, .x = 400, .y = quitY, .button = 0});
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(menu_.IsOpen());
    EXPECT_FALSE(ClockHeld());

    // A click beside the menu closes it and goes nowhere else.
    menu_.Open();
    EXPECT_TRUE(menu_.HandleInput({.kind = InputKind::ButtonDown, .x = 2, .y = 2, .button = 0}));
    EXPECT_FALSE(menu_.IsOpen());
    EXPECT_EQ(quits_, 1);

    // Closed, it draws nothing over the picture.
    std::vector<uint32_t> untouched(800 * 600, 0x00123456);
    menu_.Paint(untouched.data(), 800 * 4, 800, 600);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0x00123456u), 800 * 600);
}

}  // namespace
}  // namespace plat
