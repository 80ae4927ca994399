// The coverage-guided fuzz target (libFuzzer): its input is a button
// sequence (see fuzzInput.h) played through the real dispatch; every
// invariant is checked after every event and pass, and the first broken one
// aborts with its description. The game's diagnostic lines go to /dev/null.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "fuzzInput.h"
#include "testSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    if (!startSystem()) {
        std::fprintf(stderr, "fuzz: SDL start-up failed\n");
        std::abort();
    }
    // nothing here reads the SDL calls' digest: its pixels would be most
    // of a run's time
    digestSkipsPixels = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MashOptions options = startFromHeader(data, size);
    InputBytes bytes(data, size);
    const MashResult result = mash(bytes, options);
    if (!result.fault.empty()) {
        std::fprintf(stderr, "fuzz: invariant broken after %s: %s\n", result.lastAction.c_str(),
                     result.fault.c_str());
        std::abort();
    }
    return 0;
}
