// The pilot dialog's script list and file loading, on real files in a
// scratch directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pilots/script_parser.h"
#include "shell/pilot_dialog.h"

namespace fs = std::filesystem;

namespace {

// The widest an alert's line may be: its frame and margins must fit 640 pixels.
constexpr int SCREEN_W_FOR_ALERTS = 640 - 64;

// The smallest script these tests load successfully. RuleCount=1 agrees with the single rule line,
// and Weapon=1 is what the last test looks for in the loaded pool.
const char good_script[] = "Speed=1\r\nTurnSpeed=2\r\nWeapon=1\r\nShields=2\r\nRuleCount=1\r\n0=0 Forwards=1\r\n";

std::vector<std::string> alerts;
// Joins an alert into one string so that a test can compare it whole. A null line becomes an empty
// field: "Error opening" with nothing else gives "Error opening|||Oh dear". The button text must
// not be null.
void record_alert(const char *l1, const char *l2, const char *l3, const char *button)
{
    alerts.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : "") + "|" + (l3 ? l3 : "") + "|" + button);
}

// Gives each test an empty scratch directory, an empty list and a recorder in place of the real
// alerts. The list is filled either by scan() or by add_script_name. Tests of the dialog
// procedures must also point the global script_files at it, because those procedures take no list
// of their own.
class script_files_dir : public ::testing::Test {
protected:
    fs::path dir;
    script_file_list list{};

    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char pattern[] = "/tmp/voidrake-dialog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        alerts.clear();
        set_pilot_alert_handler(record_alert);
    }

    void TearDown() override
    {
        set_pilot_alert_handler(nullptr);
        // The list is a member of the fixture and goes away with it, so the global must not keep
        // pointing to it.
        script_files = nullptr;
        fs::remove_all(dir);
    }

    std::string file(const std::string &name, const std::string &text = good_script)
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    void scan() { list_script_files(&list, dir.c_str()); }

    std::vector<std::string> names() const
    {
        return std::vector<std::string>(list.names, list.names + list.count);
    }
};

TEST_F(script_files_dir, lists_scripts_sorted_in_upper_case_whatever_the_extension_case)
{
    file("zeta.BRN");
    file("alpha.brn");
    file("Mid.Brn");
    file("9lives.bRn");
    file("under_score.BRN");
    file("notes.txt");
    file("nobrn");
    file("x.BRNX");
    file("two.dots.brn");
    file(".hidden.brn");
    file("caf\xe9.BRN");         // Latin-1, not UTF-8
    file("na\xc3\xafve.brn");    // UTF-8
    file("new\nline.brn");
    // Has the right extension but is a directory, so it must be missing from the names below.
    fs::create_directory(dir / "folder.BRN");
    scan();
    // Bytes that are not valid UTF-8 and control characters appear as escapes, whose letters stay
    // in lower case. The two-byte letter in the seventh name is kept as it is, while the ASCII
    // letters around it are raised.
    EXPECT_EQ(names(), (std::vector<std::string>{"9LIVES", "ALPHA", "CAF\\xe9", "MID", "NA\xc3\xafVE",
                                                 "NEW\\nLINE", "TWO.DOTS", "UNDER_SCORE", "ZETA"}));
    // Opened by the real name, not by the upper-case one that is shown.
    EXPECT_EQ(std::string(list.files[3]), (dir / "Mid.Brn").string());
    // names and files share their index after sorting. Entry 2 is shown with a four-character
    // escape, but its path still holds the single raw byte.
    EXPECT_EQ(std::string(list.files[2]), (dir / "caf\xe9.BRN").string());
}

TEST_F(script_files_dir, a_long_name_is_shown_shortened_but_kept_whole)
{
    std::string long_name = "a_pilot_with_a_very_long_name_indeed.brn";
    file(long_name);
    file("thirteenchars.brn");
    file("fourteen_chars.brn");
    file("b\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x.brn");   // the cut falls inside its sixth letter
    file("c0123456789\xff.brn");                            // and here inside the escape of its last byte
    scan();
    ASSERT_EQ(list.count, 5);
    // A shown name has at most 13 bytes. Thirteen letters stay whole, while fourteen become the
    // first twelve and "~". Twelve bytes of the "b" name would end halfway through a two-byte
    // letter, so that letter is dropped and 1 + 10 + 1 = 12 bytes remain. The escape in the "c"
    // name is likewise dropped whole.
    EXPECT_EQ(names(), (std::vector<std::string>{"A_PILOT_WITH~", "B\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9~",
                                                 "C0123456789~", "FOURTEEN_CHA~", "THIRTEENCHARS"}));
    EXPECT_EQ(std::string(list.files[0]), (dir / long_name).string());
}

TEST_F(script_files_dir, equal_names_keep_the_order_they_were_reported_in)
{
    // The calls below pass null as their last argument, and the names then go to the list that
    // script_files points to.
    script_files = &list;
    std::string lower = file("same.brn");
    std::string upper = file("SAME.BRN");
    add_script_name(lower.c_str(), 0, nullptr);
    add_script_name(upper.c_str(), 0, nullptr);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(std::string(list.names[0]), "SAME");
    EXPECT_EQ(std::string(list.names[1]), "SAME");
    // The shown names are identical, so only the paths can tell which entry came first. The two
    // files are distinct only where file names are case-sensitive.
    EXPECT_EQ(std::string(list.files[0]), lower);
    EXPECT_EQ(std::string(list.files[1]), upper);
}

TEST_F(script_files_dir, a_name_of_only_a_dot_is_ignored)
{
    // Without its extension this name is just ".".
    std::string dot = file("..brn");
    add_script_name(dot.c_str(), 0, &list);
    // A path with no file behind it must not be listed either.
    add_script_name((dir / "missing.brn").c_str(), 0, &list);
    EXPECT_EQ(list.count, 0);
}

TEST_F(script_files_dir, holds_at_most_128_names_sorted)
{
    for (int i = 0; i < SCRIPT_LIST_MAX + 5; i++) {
        char name[32];
        // 37 and 133 have no common factor, so the 133 files get different numbers, made in a
        // mixed order: 0, 37, 74, 111, 15 and so on. The sorted result therefore cannot come from
        // the order of creation.
        std::snprintf(name, sizeof name, "p%03d.brn", (i * 37) % (SCRIPT_LIST_MAX + 5));
        file(name);
    }
    scan();
    ASSERT_EQ(list.count, SCRIPT_LIST_MAX);
    // Strictly less, so this also rules out a name listed twice.
    for (int i = 1; i < list.count; i++)
        EXPECT_LT(std::string(list.names[i - 1]), std::string(list.names[i]));
}

TEST_F(script_files_dir, the_list_shows_its_names_and_tells_its_size)
{
    file("b.brn");
    file("a.brn");
    scan();
    script_files = &list;
    int size = -1;
    // In Allegro's list convention a negative index asks for the number of entries, which is
    // stored through the pointer, and null is returned.
    EXPECT_EQ(script_list_getter(-1, &size), nullptr);
    EXPECT_EQ(size, 2);
    // The size pointer may be null even when the index is negative.
    EXPECT_EQ(script_list_getter(-1, nullptr), nullptr);
    EXPECT_STREQ(script_list_getter(0, nullptr), "A");
    EXPECT_STREQ(script_list_getter(1, nullptr), "B");
}

TEST_F(script_files_dir, closing_the_dialog_takes_the_selected_file)
{
    file("b.brn");
    std::string a = file("a.brn");
    scan();
    script_files = &list;
    DIALOG d{};
    d.proc = script_list_proc;
    d.dp = reinterpret_cast<void *>(script_list_getter);

    d.d1 = 7;   // left from a game with a longer list
    EXPECT_EQ(script_list_proc(MSG_START, &d, 0), D_O_K);
    EXPECT_EQ(d.d1, 7);
    // Index 7 is beyond the two entries, so no file is chosen. MSG_START left the index alone,
    // which makes this check at the end necessary.
    script_list_proc(MSG_END, &d, 0);
    EXPECT_STREQ(chosen_pilot_file(), "");

    // Entry 0 is a.brn, although b.brn was written first, because the list is sorted.
    d.d1 = 0;
    script_list_proc(MSG_END, &d, 0);
    EXPECT_EQ(std::string(chosen_pilot_file()), a);
    // No selection must also clear the path chosen just before, or the old file would be loaded
    // again.
    d.d1 = -1;
    script_list_proc(MSG_END, &d, 0);
    EXPECT_STREQ(chosen_pilot_file(), "");
}

TEST_F(script_files_dir, enter_closes_an_empty_list_and_the_empty_name_is_error_opening)
{
    script_files = &list;
    DIALOG d{};
    d.proc = script_list_proc;
    d.flags = D_EXIT;
    d.dp = reinterpret_cast<void *>(script_list_getter);
    // Allegro packs a key as the scancode in the high byte and the character in the low one; 13 is
    // carriage return.
    for (int key : {KEY_ENTER, KEY_ENTER_PAD})
        EXPECT_EQ(script_list_proc(MSG_CHAR, &d, key << 8 | 13), D_CLOSE | D_USED_CHAR);
    script_list_proc(MSG_END, &d, 0);
    gene_pool pool;
    EXPECT_FALSE(load_pilot_file(&pool, chosen_pilot_file()));
    EXPECT_EQ(alerts, std::vector<std::string>{"Error opening|||Oh dear"});
}

TEST_F(script_files_dir, loading_a_file_reports_what_went_wrong)
{
    fs::create_directory(dir / "folder.BRN");
    // Put in a listed file's place after the list was made: opening the
    // pipe must not wait for a writer, and neither is read as a script.
    ASSERT_EQ(mkfifo((dir / "pipe.brn").c_str(), 0600), 0);
    // Reading this device never reaches an end, so a loader that read until end of file would hang
    // here.
    fs::create_symlink("/dev/zero", dir / "device.brn");
    struct row {
        std::string name;
        std::string text;   // written unless the name is a folder or missing
        int ok;
        std::string alert;  // "" for none; {file} stands for the path
        std::string parse_error;   // shown by the dialog's alert: "Error at line N:", the text
    };
    std::ofstream(dir / "zero.brn").close();
    const std::string sparse = (dir / "huge.brn").string();
    std::ofstream(sparse).close();
    // Gives the file a length of 104857600 bytes without writing them, so the size limit is tested
    // cheaply.
    fs::resize_file(sparse, 100u << 20);
    const row rows[] = {
        {"good.brn", good_script, -1, "", ""},
        {"lower case.brn", good_script, -1, "", ""},
        {"caf\xc3\xa9.brn", good_script, -1, "", ""},
        {"caf\xe9.brn", good_script, -1, "", ""},
        {"missing.brn", "", 0, "Error opening|{file}||Oh dear", ""},
        {"", "", 0, "Error opening|||Oh dear", ""},
        {"folder.BRN", "", 0, "Error opening|{file}||Oh dear", ""},
        {"pipe.brn", "", 0, "Error opening|{file}||Oh dear", ""},
        {"device.brn", "", 0, "Error opening|{file}||Oh dear", ""},
        {"huge.brn", "", 0, "Error reading|{file}|Too large for a pilot script|Oh dear", ""},
        {"faulty.brn", "Speed=1\r\nTurnSpeed=9\r\n", 0, "", "2|Expecting integer 0-2"},
        {"dash.brn", "-", 0, "", "1|Expecting Speed= statement"},
        {"zero.brn", "", 0, "", "1|No gene definitions"},
    };
    for (const row &r : rows) {
        alerts.clear();
        std::string path = r.name.empty() ? "" : (dir / r.name).string();
        // Rows with empty text write nothing, so the folder, pipe, device, huge and zero-length
        // files made above stay as they are.
        if (!r.text.empty())
            file(r.name, r.text);
        gene_pool pool;
        int result = load_pilot_file(&pool, path.c_str());
        EXPECT_EQ(result != 0, r.ok != 0) << r.name;
        std::string expected = r.parse_error.empty() ? r.alert
                                                     : "Error at line " + r.parse_error + "||OK";
        std::size_t bar = r.parse_error.find('|');
        if (bar != std::string::npos)
            expected.insert(std::string("Error at line ").size() + bar, ":");
        std::size_t at = expected.find("{file}");
        if (at != std::string::npos)
            expected.replace(at, 6, path);
        if (expected.empty())
            EXPECT_TRUE(alerts.empty()) << r.name;
        else
            EXPECT_EQ(alerts, std::vector<std::string>{expected}) << r.name;
    }
}

// An alert names the file in the printable form the list uses, and a name
// too long for the screen is cut short, so that the alert stays inside it.
TEST_F(script_files_dir, an_alert_names_the_file_on_one_line_inside_the_screen)
{
    const std::string missing = (dir / "gone\xe9\n.brn").string();
    gene_pool pool;
    EXPECT_FALSE(load_pilot_file(&pool, missing.c_str()));
    EXPECT_EQ(alerts, std::vector<std::string>{"Error opening|" + dir.string() + "/gone\\xe9\\n.brn||Oh dear"});

    // 251 letters and ".brn" make 255 bytes, the usual limit for a file name on Linux. The second
    // name is shorter, but each of its bytes is shown as a four-character escape.
    for (std::string name : {std::string(251, 'n'), std::string(60, '\xff')}) {
        alerts.clear();
        const std::string path = (dir / (name + ".brn")).string();
        EXPECT_FALSE(load_pilot_file(&pool, path.c_str()));
        ASSERT_EQ(alerts.size(), 1u);
        // Keeps only the alert's second field, the one between the first two bars.
        std::string shown = alerts[0].substr(alerts[0].find('|') + 1);
        shown = shown.substr(0, shown.find('|'));
        SCOPED_TRACE(shown);
        EXPECT_LE(text_length(font, shown.c_str()), SCREEN_W_FOR_ALERTS);
        // The cut may not come much too early either: the text must reach to within five escapes'
        // width of the limit.
        EXPECT_GT(text_length(font, shown.c_str()), SCREEN_W_FOR_ALERTS - 5 * text_length(font, "\\xff"));
        EXPECT_EQ(shown.back(), '~');
        // The name is cut at its end, so the directory at the front stays readable.
        EXPECT_EQ(shown.substr(0, dir.string().size()), dir.string());
    }
}

TEST_F(script_files_dir, a_chosen_file_is_named_in_the_pool_as_far_as_it_fits)
{
    std::string name(120, 'q');
    std::string path = file(name + ".brn");
    gene_pool pool;
    ASSERT_TRUE(load_pilot_file(&pool, path.c_str()));
    // The pool holds the whole path, not just the file's name, with the last byte left for the
    // terminator. The file was still opened by its full path.
    EXPECT_EQ(std::string(pool.name), path.substr(0, POOL_NAME_SIZE - 1));
    ASSERT_NE(pool.slots[0], nullptr);
    EXPECT_EQ(pool.slots[0]->weapon, 1);
}

}  // namespace
