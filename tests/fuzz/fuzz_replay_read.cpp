// libFuzzer target: the recording reader on arbitrary bytes. A recording is
// anyone's file; reading it must end in a refusal or in a record whose every
// pass, snapshot and word lies where the playback will look, whose counts
// stay within what a game can hold, and which costs a small multiple of the
// file's size; never in a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "shell/replay_read.h"
#include "tests/fuzz/fuzz_support.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    replay_record record;
    std::string error;
    if (!read_replay_from(in, &record, &error)) {
        check(error.compare(0, 5, "line ") == 0, "a refusal names its line");
        return 0;
    }
    check(record.preset >= -1 && record.preset <= 3, "the preset is one of four, or a script");
    long long passes = 0;
    std::size_t next_snapshot = 0;
    for (const replay_pass &p : record.passes) {
        check(p.repeat >= 1 && p.ticks >= 0 && p.ticks <= 1000000, "a pass's ticks and repeat");
        check(p.first == next_snapshot, "a pass's snapshots follow the one's before");
        check(!p.plain || p.snapshots == 0, "a plain pass stores no snapshot");
        next_snapshot += p.snapshots;
        passes += p.repeat;
    }
    check(passes <= 100000000, "at most 100,000,000 passes");
    check(next_snapshot == record.snapshots.size(), "every snapshot belongs to a pass");
    std::size_t next_word = 0;
    for (const replay_snapshot &s : record.snapshots) {
        check(s.first == next_word && s.repeat >= 1, "a snapshot's words follow the one's before");
        next_word += s.changes + s.typed;
        input_frame frame = {};
        replay_apply(record, s, &frame);
    }
    check(next_word == record.words.size(), "every word belongs to a snapshot");
    std::size_t held = record.passes.size() * sizeof(replay_pass) +
                       record.snapshots.size() * sizeof(replay_snapshot) +
                       record.words.size() * sizeof(int) +
                       record.checkpoints.size() * sizeof(replay_checkpoint);
    check(held <= 16 * size + 64, "a small multiple of the file's size");
    return 0;
}
