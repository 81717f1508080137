/*
 * Points the standard error descriptor at a temporary file and keeps a duplicate of the old one,
 * so that held text can be copied out or dropped later.
 */
#include "shell/quiet_stderr.h"

#include <unistd.h>

quiet_standard_error::quiet_standard_error()
{
    std::fflush(stderr);
    kept = std::tmpfile();
    if (!kept)
        return;
    saved = dup(STDERR_FILENO);
    if (saved < 0 || dup2(fileno(kept), STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        saved = -1;
        std::fclose(kept);
        kept = nullptr;
    }
}

quiet_standard_error::~quiet_standard_error()
{
    drop();
}

void quiet_standard_error::drop()
{
    restore();
    if (kept)
        std::fclose(kept);
    kept = nullptr;
}

void quiet_standard_error::restore()
{
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    saved = -1;
}

void quiet_standard_error::pass_on()
{
    if (!kept)
        return;
    // Restoring comes first: it flushes the last held text into the file, and without it the loop
    // would write into the file it reads.
    restore();
    std::rewind(kept);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, kept)) > 0)
        std::fwrite(buffer, 1, got, stderr);
    std::fclose(kept);
    kept = nullptr;
}
