// Replacing a file only while it is still the one its caller read.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/winsys/winsys.h"

namespace winsys {

// WriteFileAtomic for a file that must be replaced only while it is still
// the one its caller read. Once the new data lies complete in its temporary
// file, stillSame is asked about path (a symbolic link followed, when =
// ReplaceCheck::Before); then the new file and the old one change places in
// one step (renameat2 RENAME_EXCHANGE), and stillSame is asked again about
// the file that was taken out of its place, now under the temporary name
// (when = ReplaceCheck::SwappedOut; it is a regular file, never a link).
// When it is not the one expected, or a symbolic link path was opened by no
// longer leads to the new file, the two change places back, but only while
// the name still holds the new file: whatever another program put in the
// file's place last stays there, and a file of its that would otherwise be
// lost is kept under a name of its own that reason names (never a
// temporary name a later run clears as litter). A
// file that did not exist must not have come into being (RENAME_NOREPLACE).
// When stillSame answers false (with the reason in its argument), or the
// file vanished, reason says why and path stays as it is; changed (when
// given) tells such a refusal from a failure to write. File systems that
// cannot exchange two names fall back to the check right before a rename.
enum class ReplaceCheck { Before, SwappedOut };
WINSYS_API bool WriteFileGuarded(
    std::string path, std::string_view data, std::string& reason,
    const std::function<bool(const std::string& file, ReplaceCheck when, std::string& why)>& stillSame,
    bool* changed = nullptr);
// The same for data made while it is written (WriteFileAtomicFrom).
WINSYS_API bool WriteFileGuardedFrom(
    std::string path, const ByteSource& source, std::string& reason,
    const std::function<bool(const std::string& file, ReplaceCheck when, std::string& why)>& stillSame,
    bool* changed = nullptr);

// For tests: called with the file's path at the point between the check
// before the exchange and the exchange itself, so that a test can change
// the file exactly there; an empty function removes it.
WINSYS_API void SetReplaceHookForTesting(std::function<void(const std::string& path)> hook);
// For tests: called with the file's path when an exchange was refused, right
// before the file found in the place is put back (so that a test can put
// another file in the place exactly there); an empty function removes it.
WINSYS_API void SetSwapBackHookForTesting(std::function<void(const std::string& path)> hook);

}  // namespace winsys
