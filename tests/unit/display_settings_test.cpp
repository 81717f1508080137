// The [voidrake] display settings: what each text means, the one-line
// complaint about an unknown value, and the plan each setting makes for a
// given desktop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <allegro.h>

#include "shell/display_settings.h"

// Checks the two steps from configuration text to screen layout. parse_display_settings turns two
// texts into a display kind and a scale, and plan_display combines those with the desktop's size
// into the dimensions, scale and offsets to use. In both steps a value that cannot be used is
// replaced by one that can, and a line about it goes into a string the caller supplies, which the
// tests compare exactly. Tests that go through Allegro's configuration override it for a moment
// and must drop the override afterwards, or later reads would see it.
TEST(display_settings, texts_choose_the_display_and_scale_or_complain_once)
{
    struct settings_case {
        const char *display, *scale;
        display_kind kind;
        // 0 stands for "auto". It is also the result for an unset or refused text, so only the
        // complaint tells a refused one apart.
        int scale_found;
        // A null text means the setting is absent and passes silently, while an empty text is an
        // unknown value. When both are refused, the display's line comes before the scale's.
        const char *complaint;
    } cases[] = {
        {nullptr, nullptr, DISPLAY_MODE, 0, ""},
        {"mode", "auto", DISPLAY_MODE, 0, ""},
        {"window", "2", DISPLAY_WINDOW, 2, ""},
        {"Desktop", "AUTO", DISPLAY_DESKTOP, 0, ""},
        {"desktop", "4", DISPLAY_DESKTOP, 4, ""},
        {"fullscreen", nullptr, DISPLAY_MODE, 0,
         "voidrake: unknown display = \"fullscreen\" in [voidrake] (choose mode, window or desktop); using mode\n"},
        {"window", "5", DISPLAY_WINDOW, 0,
         "voidrake: unknown scale = \"5\" in [voidrake] (choose auto, 1, 2, 3 or 4); using auto\n"},
        {"desktop", "0", DISPLAY_DESKTOP, 0,
         "voidrake: unknown scale = \"0\" in [voidrake] (choose auto, 1, 2, 3 or 4); using auto\n"},
        {"window", "2x", DISPLAY_WINDOW, 0,
         "voidrake: unknown scale = \"2x\" in [voidrake] (choose auto, 1, 2, 3 or 4); using auto\n"},
        {"", "", DISPLAY_MODE, 0,
         "voidrake: unknown display = \"\" in [voidrake] (choose mode, window or desktop); using mode\n"
         "voidrake: unknown scale = \"\" in [voidrake] (choose auto, 1, 2, 3 or 4); using auto\n"},
    };
    for (const settings_case &c : cases) {
        std::string complaints;
        display_settings s = parse_display_settings(c.display, c.scale, &complaints);
        // Null texts are replaced here because a std::string cannot be built from a null pointer.
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " / " + (c.scale ? c.scale : "(unset)"));
        EXPECT_EQ(s.display, c.kind);
        EXPECT_EQ(s.scale, c.scale_found);
        EXPECT_EQ(complaints, c.complaint);
    }
}

TEST(display_settings, are_read_from_the_voidrake_section_of_allegros_configuration)
{
    const char text[] = "[voidrake]\ndisplay = window\nscale = 3\n";
    // The length leaves out the array's terminating zero, which is not part of the configuration
    // text.
    override_config_data(text, sizeof text - 1);
    display_settings s = read_display_settings();
    override_config_data(nullptr, 0);
    EXPECT_EQ(s.display, DISPLAY_WINDOW);
    EXPECT_EQ(s.scale, 3);
}

// The example in docs/playing.md, copied into a configuration as it stands,
// is read without a complaint; a comment after a value, as the example
// once had, becomes part of the value and is refused.
TEST(display_settings, the_playing_guides_example_works_when_copied)
{
    std::ifstream in(std::string(VOIDRAKE_SOURCE_DIR) + "/docs/playing.md");
    ASSERT_TRUE(in.is_open());
    std::string line, example;
    // Skips ahead to the example, which is indented by four spaces as a Markdown code block. If
    // the heading is never found, line does not hold it after the loop, and the assertion below
    // stops the test.
    while (std::getline(in, line) && line != "    [voidrake]") {
    }
    ASSERT_EQ(line, "    [voidrake]") << "docs/playing.md shows no [voidrake] example";
    example = "[voidrake]\n";
    // Takes the lines that follow for as long as they are indented, and removes the indent. The
    // first line without it, such as a blank one, ends the example.
    while (std::getline(in, line) && line.rfind("    ", 0) == 0)
        example += line.substr(4) + "\n";

    struct example_case {
        std::string text;
        display_kind kind;
        const char *complaint;
    } cases[] = {
        {example, DISPLAY_DESKTOP, ""},
        {"[voidrake]\ndisplay = desktop     # mode | window | desktop\n", DISPLAY_MODE,
         "voidrake: unknown display = \"desktop     # mode | window | desktop\" in [voidrake] "
         "(choose mode, window or desktop); using mode\n"},
    };
    for (const example_case &c : cases) {
        SCOPED_TRACE(c.text);
        override_config_data(c.text.data(), static_cast<int>(c.text.size()));
        std::string complaints;
        // The null default lets a missing key arrive as null, not as an empty text, which would be
        // complained about. The second case has no scale line and depends on this.
        display_settings s = parse_display_settings(get_config_string("voidrake", "display", nullptr),
                                                    get_config_string("voidrake", "scale", nullptr),
                                                    &complaints);
        override_config_data(nullptr, 0);
        EXPECT_EQ(s.display, c.kind);
        // Holds for both cases: the guide's example leaves the scale automatic, and the other text
        // does not set one.
        EXPECT_EQ(s.scale, 0);
        EXPECT_EQ(complaints, c.complaint);
    }
}

TEST(display_plan, fits_the_scaled_picture_to_the_desktop)
{
    struct plan_case {
        display_kind kind;
        // Scale 0 asks for the largest whole scale that fits. On 1280x1024 a window of scale 2
        // would need 960 + 80 = 1040 rows, so it gets 1. A desktop of 0x0 gives no size to fit to:
        // an automatic window then gets scale 1, and a chosen scale is taken as it is, without a
        // note.
        int scale, desktop_w, desktop_h;
        // Differs from the requested kind only when a full-screen desktop cannot hold even the
        // unscaled picture, as with 800x400, whose 400 rows are fewer than 480.
        display_kind planned;
        // For a window, w and h are the scaled picture and the offsets are 0. For the desktop kind
        // they are the whole screen, and the offsets are half of what is left over: on 1920x1080
        // at scale 2, (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60.
        int w, h, scale_used, left, top;
        const char *notes;
    } cases[] = {
        // The 640x480 mode is never scaled, whatever the scale says.
        {DISPLAY_MODE, 3, 1920, 1080, DISPLAY_MODE, 640, 480, 1, 0, 0, ""},
        // A window leaves room for its frame: 960 + 80 rows fit 1080, 1440 + 80 do not fit 1440.
        {DISPLAY_WINDOW, 0, 1920, 1080, DISPLAY_WINDOW, 1280, 960, 2, 0, 0, ""},
        {DISPLAY_WINDOW, 0, 2560, 1440, DISPLAY_WINDOW, 1280, 960, 2, 0, 0, ""},
        {DISPLAY_WINDOW, 0, 3840, 2160, DISPLAY_WINDOW, 2560, 1920, 4, 0, 0, ""},
        {DISPLAY_WINDOW, 0, 1280, 1024, DISPLAY_WINDOW, 640, 480, 1, 0, 0, ""},
        {DISPLAY_WINDOW, 0, 0, 0, DISPLAY_WINDOW, 640, 480, 1, 0, 0, ""},
        // A desktop smaller than the window and its frame: still scale 1.
        {DISPLAY_WINDOW, 0, 660, 540, DISPLAY_WINDOW, 640, 480, 1, 0, 0, ""},
        {DISPLAY_WINDOW, 2, 660, 540, DISPLAY_WINDOW, 640, 480, 1, 0, 0,
         "voidrake: a window of scale 2 does not fit the 660x540 desktop; using 1\n"},
        // A window of a chosen scale is opened as asked when it fits, its frame
        // included; else lowered to the largest that fits, and the player told.
        {DISPLAY_WINDOW, 2, 1920, 1080, DISPLAY_WINDOW, 1280, 960, 2, 0, 0, ""},
        {DISPLAY_WINDOW, 1, 3840, 2160, DISPLAY_WINDOW, 640, 480, 1, 0, 0, ""},
        {DISPLAY_WINDOW, 3, 1920, 1080, DISPLAY_WINDOW, 1280, 960, 2, 0, 0,
         "voidrake: a window of scale 3 does not fit the 1920x1080 desktop; using 2\n"},
        {DISPLAY_WINDOW, 4, 1024, 768, DISPLAY_WINDOW, 640, 480, 1, 0, 0,
         "voidrake: a window of scale 4 does not fit the 1024x768 desktop; using 1\n"},
        {DISPLAY_WINDOW, 3, 0, 0, DISPLAY_WINDOW, 1920, 1440, 3, 0, 0, ""},
        // The full screen is the desktop's size with the picture centred.
        {DISPLAY_DESKTOP, 0, 1920, 1080, DISPLAY_DESKTOP, 1920, 1080, 2, 320, 60, ""},
        {DISPLAY_DESKTOP, 0, 1280, 960, DISPLAY_DESKTOP, 1280, 960, 2, 0, 0, ""},
        {DISPLAY_DESKTOP, 1, 1920, 1080, DISPLAY_DESKTOP, 1920, 1080, 1, 640, 300, ""},
        {DISPLAY_DESKTOP, 0, 3840, 2160, DISPLAY_DESKTOP, 3840, 2160, 4, 640, 120, ""},
        {DISPLAY_DESKTOP, 3, 1920, 1080, DISPLAY_DESKTOP, 1920, 1080, 2, 320, 60,
         "voidrake: scale 3 does not fit the 1920x1080 desktop; using 2\n"},
        {DISPLAY_DESKTOP, 0, 0, 0, DISPLAY_MODE, 640, 480, 1, 0, 0,
         "voidrake: the desktop's size (0x0) cannot hold the picture; using the 640x480 mode\n"},
        {DISPLAY_DESKTOP, 0, 800, 400, DISPLAY_MODE, 640, 480, 1, 0, 0,
         "voidrake: the desktop's size (800x400) cannot hold the picture; using the 640x480 mode\n"},
    };
    for (const plan_case &c : cases) {
        display_settings settings;
        settings.display = c.kind;
        settings.scale = c.scale;
        // A new string for each case, so a note from one plan cannot show up in the comparison of
        // the next.
        std::string notes;
        display_plan plan = plan_display(settings, c.desktop_w, c.desktop_h, &notes);
        SCOPED_TRACE(testing::Message() << "display " << c.kind << " scale " << c.scale << " on "
                                        << c.desktop_w << "x" << c.desktop_h);
        EXPECT_EQ(plan.display, c.planned);
        EXPECT_EQ(plan.width, c.w);
        EXPECT_EQ(plan.height, c.h);
        EXPECT_EQ(plan.scale, c.scale_used);
        EXPECT_EQ(plan.left, c.left);
        EXPECT_EQ(plan.top, c.top);
        EXPECT_EQ(notes, c.notes);
    }
}
