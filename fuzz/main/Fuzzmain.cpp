// The libFuzzer entry of one target, chosen when the executable is built (VEXILO_FUZZ_TARGET).
#include "fuzz/Tfuzztargets.h"

#include <cstdio>
#include <cstdlib>

namespace {

const TFuzzTargets::TTarget *Target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    TFuzzTargets::Prepare(*argc, *argv);
    Target = TFuzzTargets::Find(QStringLiteral(VEXILO_FUZZ_TARGET));
    if (!Target) {
        std::fprintf(stderr, "no fuzz target %s\n", VEXILO_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        Target->Run(data, size);
    } catch (const TFuzzTargets::TFailure &failure) {
        // A property that does not hold is a finding as a crash is: libFuzzer saves the input.
        std::fprintf(stderr, "%s: %s\n", VEXILO_FUZZ_TARGET, failure.what());
        std::abort();
    }
    return 0;
}
