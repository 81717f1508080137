// libFuzzer target: the key script reader on arbitrary bytes. It must end
// in a refusal that names its line, or in commands whose ticks and counts a
// recording can hold; never in a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/key_script.h"
#include "tests/fuzz/fuzz_support.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    key_script script;
    std::string fault = read_key_script(std::string(reinterpret_cast<const char *>(data), size), &script);
    if (!fault.empty()) {
        check(fault.compare(0, 5, "line ") == 0, "a refusal names its line");
        return 0;
    }
    long long passes = 0;
    bool plays = false;
    for (const key_command &c : script.commands) {
        check(c.line >= 1, "a command knows its line");
        if (c.what == key_command::TYPE)
            continue;
        plays = true;
        if (c.what == key_command::DOCK) {
            passes++;
            continue;
        }
        check(c.ticks >= 0 && c.ticks <= 1000000, "ticks a recording can hold");
        check(c.count >= 1 && c.count <= 100000000, "a count a recording can hold");
        passes += c.count;
    }
    check(plays && passes <= 100000000, "at least one pass and at most 100,000,000");
    return 0;
}
