// libFuzzer target over the crane runway's document reader: each input is
// a list of mutations (crane_document_mutator.h) of the crane example's
// counts and choices, the stored result tables' counts among them; the
// mutated position is read as a calculation without a user reads it. A
// sanitizer report, an abort, a time-out or an allocation beyond the limit
// is a finding. Built with RIGEL_FUZZ in a clang tree of its own and run by
// run-crane-document-fuzz, which is not part of the test suite;
// module/tests runs a fixed sweep of the same mutations.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/winsys/winsys.h"
#include "tools/fuzz/crane_document_mutator.h"

namespace {

// The worker's scratch folder (the example's copy and the section file
// extracted beside it), removed when the fuzzer ends.
std::filesystem::path& Scratch() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveScratch() {
    std::error_code ec;
    if (!Scratch().empty()) std::filesystem::remove_all(Scratch(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The installed catalogues (profiles, materials, rails) of the build
    // tree, and a copy of the example in a scratch folder of the worker
    // process below the system's temporary folder, never in the work folder
    // (its section file is extracted beside it); the folder goes when the
    // fuzzer ends.
    static const std::string file = [] {
        winsys::SetHostExecutablePath(std::filesystem::path(RIGEL_BUILD_ROOT) / "bin" / "velor2005");
        Scratch() = std::filesystem::temp_directory_path() / ("crane_document_fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Scratch());
        std::atexit(RemoveScratch);
        const std::filesystem::path copy = Scratch() / "Kranbahntraeger.vkx";
        std::filesystem::copy_file(std::filesystem::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy.string();
    }();
    crane_fuzz::ReadMutated(file, data, size);
    return 0;
}
