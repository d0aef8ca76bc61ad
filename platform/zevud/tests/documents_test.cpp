// Documents: create, save, open, names, the file head, atomic saving,
// case-insensitive opening and refusal of damaged or hostile files.
#include "platform/zevud/zevud.h"
#include "platform/zevud/holds.h"
#include "platform/zevud/testing.h"

#include "platform/winsys/guarded_write.h"
#include "platform/winsys/winsys.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

using zevud_test::DocGuard;
using zevud_test::ReadFile;
using zevud_test::ScratchDir;
using zevud_test::WriteFile;

TEST(Documents, NewDocumentHasRootNamedRootAndItsName) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("Träger 1.vkx").c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    ZVELEM root = ZEVUD_GetRootElement(d);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(zevud::GetElementName(root), "root");
    EXPECT_EQ(ZEVUD_GetParentElement(root), 0u);
    EXPECT_EQ(ZEVUD_GetDocument(root), d);
    EXPECT_EQ(ZEVUD_GetRootElement(d), root) << "one element keeps one handle";
    EXPECT_EQ(zevud::GetCompleteFileName(d), dir.file("Träger 1.vkx"));

    ZVDOC unnamed = ZEVUD_CreateDoc("");
    DocGuard g2(unnamed);
    EXPECT_EQ(zevud::GetCompleteFileName(unnamed), "");
    EXPECT_EQ(ZEVUD_CreateDoc(nullptr) != 0, true);
}

TEST(Documents, RelativeNamesBecomeFullPaths) {
    ZVDOC d = ZEVUD_CreateDoc("rigel.vkx");
    DocGuard g(d);
    std::string name = zevud::GetCompleteFileName(d);
    EXPECT_EQ(name, (std::filesystem::current_path() / "rigel.vkx").string());
}

TEST(Documents, SaveAndOpenKeepsTreeOrderAndAttributes) {
    ScratchDir dir;
    std::string file = dir.file("pos.vkx");
    {
        ZVDOC d = ZEVUD_CreateDoc(file.c_str());
        DocGuard g(d);
        ZVELEM root = ZEVUD_GetRootElement(d);
        ZEVUD_SetString(root, "progname", "RIGEL");
        ZVELEM input = ZEVUD_AddChildElement(root, "input");
        for (int i = 0; i < 5; ++i) {
            ZVELEM l = ZEVUD_AddChildElement(input, i % 2 ? "load" : "spring");
            ZEVUD_SetInt(l, "nr", i);
        }
        ZEVUD_AddChildElement(root, "Input");  // names are case-sensitive
        ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    }
    ZVDOC d = ZEVUD_OpenDoc(file.c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    EXPECT_EQ(zevud::GetCompleteFileName(d), file);
    ZVELEM root = ZEVUD_GetRootElement(d);
    EXPECT_EQ(zevud::GetString(root, "progname"), "RIGEL");
    ZVELEM input = ZEVUD_FindFirstChild(root, "input");
    ASSERT_NE(input, 0u);
    ZVELEM upper = ZEVUD_FindNextChild(input, "Input");
    EXPECT_NE(upper, 0u);
    EXPECT_NE(upper, input);
    EXPECT_EQ(ZEVUD_FindNextChild(upper, "Input"), 0u);

    // Any name, in document order.
    std::vector<std::pair<std::string, int>> seen;
    for (ZVELEM c = ZEVUD_GetFirstChild(input); c; c = ZEVUD_GetNextChild(c))
        seen.emplace_back(zevud::GetElementName(c), ZEVUD_GetInt(c, "nr"));
    std::vector<std::pair<std::string, int>> expected{{"spring", 0}, {"load", 1}, {"spring", 2}, {"load", 3}, {"spring", 4}};
    EXPECT_EQ(seen, expected);

    // By name.
    std::vector<int> loads;
    for (ZVELEM c = ZEVUD_FindFirstChild(input, "load"); c; c = ZEVUD_FindNextChild(c, "load"))
        loads.push_back(ZEVUD_GetInt(c, "nr"));
    EXPECT_EQ(loads, (std::vector<int>{1, 3}));
}

TEST(Documents, SaveAsTakesTheNameSaveCopyAsDoesNot) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("a.vkx").c_str());
    DocGuard g(d);
    ASSERT_EQ(ZEVUD_SaveCopyAs(d, dir.file("copy.vkx").c_str()), 1);
    EXPECT_EQ(zevud::GetCompleteFileName(d), dir.file("a.vkx"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy.vkx")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.vkx")));
    ASSERT_EQ(ZEVUD_SaveDocAs(d, dir.file("b.vkx").c_str()), 1);
    EXPECT_EQ(zevud::GetCompleteFileName(d), dir.file("b.vkx"));
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "x", 7);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    ZVDOC again = ZEVUD_OpenDoc(dir.file("b.vkx").c_str());
    DocGuard g2(again);
    EXPECT_EQ(ZEVUD_GetInt(ZEVUD_GetRootElement(again), "x"), 7);
}

// A guarded save replaces only the file the document was read from, as it
// was read: another program's new file under the name (by a rename, through
// a symbolic link replaced by a file), a rewrite in place (the same inode
// and size) or a deletion stays as it is, and the save answers -1 with the
// reason. After a save of its own the document's file is the one it wrote.
TEST(Documents, GuardedSaveLeavesAFileChangedSinceReadingAlone) {
    const std::string original = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"1\"/>\n";
    const std::string other = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"2\"/>\n";
    struct Case {
        const char* what;
        void (*act)(const ScratchDir&, const std::string&);
        bool exists;
        const char* why;
    } cases[] = {
        {"renamed over",
         [](const ScratchDir& d, const std::string& o) {
             WriteFile(d.file("neu.vkx"), o);
             std::filesystem::rename(d.file("neu.vkx"), d.file("p.vkx"));
         },
         true, "durch eine andere ersetzt"},
        {"rewritten in place", [](const ScratchDir& d, const std::string& o) { WriteFile(d.file("p.vkx"), o); }, true,
         ""},
        {"deleted", [](const ScratchDir& d, const std::string&) { std::filesystem::remove(d.file("p.vkx")); }, false,
         "gelöscht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteFile(dir.file("p.vkx"), original);
        ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
        ASSERT_NE(d, 0u);
        DocGuard g(d);
        ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 5);
        c.act(dir, other);
        char why[256] = "";
        EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, why, sizeof why), -1);
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
        EXPECT_EQ(std::filesystem::exists(dir.file("p.vkx")), c.exists);
        if (c.exists) EXPECT_EQ(ReadFile(dir.file("p.vkx")), other);
        // No temporary file is left.
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, c.exists ? 1 : 0);
    }
    // Unchanged: saved, and saved again over the file it wrote.
    ScratchDir dir;
    WriteFile(dir.file("p.vkx"), original);
    ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
    DocGuard g(d);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 5);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 6);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    EXPECT_NE(ReadFile(dir.file("p.vkx")).find("b=\"6\""), std::string::npos);
    // A symbolic link the position was opened through, replaced by a file
    // of its own: the name leads elsewhere, the old target stays as it was.
    std::filesystem::create_symlink(dir.file("p.vkx"), dir.file("link.vkx"));
    ZVDOC l = ZEVUD_OpenDoc(dir.file("link.vkx").c_str());
    ASSERT_NE(l, 0u);
    DocGuard gl(l);
    const std::string target = ReadFile(dir.file("p.vkx"));
    std::filesystem::remove(dir.file("link.vkx"));
    WriteFile(dir.file("link.vkx"), other);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(l, nullptr, 0), -1);
    EXPECT_EQ(ReadFile(dir.file("p.vkx")), target);
    EXPECT_EQ(ReadFile(dir.file("link.vkx")), other);
}

// The guarded save leaves no moment at which a replacement is lost: a
// change that lands exactly between the last check and the exchange of the
// files (the test hook stands at that point) is found in the file taken
// out of its place, the two change places back, the save answers -1 with
// the reason, and the file is as the change left it. A rewrite of the same
// size within the same second is told by the bytes.
TEST(Documents, GuardedSaveKeepsAChangeLandingBetweenCheckAndExchange) {
    const std::string original = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"1\"/>\n";
    const std::string other = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"2\"/>\n";
    struct Case {
        const char* what;
        void (*act)(const ScratchDir&, const std::string&, const std::string&);
        const char* why;  // empty: saved
        bool link;        // the file's place holds a symbolic link afterwards
    } cases[] = {
        {"nothing", [](const ScratchDir&, const std::string&, const std::string&) {}, "", false},
        {"renamed over",
         [](const ScratchDir& d, const std::string&, const std::string& o) {
             WriteFile(d.file("neu.vkx"), o);
             std::filesystem::rename(d.file("neu.vkx"), d.file("p.vkx"));
         },
         "durch eine andere ersetzt", false},
        {"rewritten in place, same size",
         [](const ScratchDir& d, const std::string&, const std::string& o) {
             std::FILE* f = std::fopen(d.file("p.vkx").c_str(), "r+b");
             ASSERT_NE(f, nullptr);
             std::fwrite(o.data(), 1, o.size(), f);
             std::fclose(f);
         },
         "", false},
        {"deleted",
         [](const ScratchDir& d, const std::string&, const std::string&) { std::filesystem::remove(d.file("p.vkx")); },
         "gelöscht", false},
        {"symbolic link to a copy of the same bytes",
         [](const ScratchDir& d, const std::string& orig, const std::string&) {
             WriteFile(d.file("kopie.vkx"), orig);
             std::filesystem::remove(d.file("p.vkx"));
             std::filesystem::create_symlink(d.file("kopie.vkx"), d.file("p.vkx"));
         },
         "Verknüpfung", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteFile(dir.file("p.vkx"), original);
        ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
        ASSERT_NE(d, 0u);
        DocGuard g(d);
        ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 5);
        int hooked = 0;
        std::string after;  // the file's bytes as the change left them
        winsys::SetReplaceHookForTesting([&](const std::string& path) {
            ++hooked;
            EXPECT_EQ(std::filesystem::path(path).filename(), "p.vkx");
            c.act(dir, original, other);
            after = std::filesystem::exists(dir.file("p.vkx")) ? ReadFile(dir.file("p.vkx")) : std::string();
        });
        char why[256] = "";
        const int answer = ZEVUD_SaveDocIfUnchanged(d, why, sizeof why);
        winsys::SetReplaceHookForTesting({});
        EXPECT_EQ(hooked, 1);
        const bool refused = std::string(c.what) != "nothing";
        EXPECT_EQ(answer, refused ? -1 : 1) << why;
        if (refused) {
            EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
            EXPECT_EQ(std::filesystem::exists(dir.file("p.vkx")), !after.empty());
            if (!after.empty()) EXPECT_EQ(ReadFile(dir.file("p.vkx")), after);
            EXPECT_EQ(std::filesystem::is_symlink(dir.file("p.vkx")), c.link);
            if (c.link) EXPECT_EQ(ReadFile(dir.file("kopie.vkx")), original);
        } else {
            EXPECT_NE(ReadFile(dir.file("p.vkx")).find("b=\"5\""), std::string::npos);
        }
        // Nothing but the files the case made is left behind.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
        for (const std::string& n : names) EXPECT_TRUE(n == "p.vkx" || n == "kopie.vkx" || n.ends_with(".lck")) << n;
    }
}

// An in-place rewrite by another program that opened the file before the
// exchange and writes its bytes after every look at the content (the one
// lost in 771 rewrites during a calculation: its bytes went into the file
// taken out of its place, which was then removed): the program still holds
// the file open for writing when it is taken out, so the two change places
// back and the save answers -1; the rewrite then lands in the position's
// own file. A program that only reads the file does not stop the save.
TEST(Documents, GuardedSaveKeepsARewriteOfAProgramHoldingTheFileOpenForWriting) {
    const std::string original = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"1\"/>\n";
    const std::string other = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"2\"/>\n";
    for (const int mode : {O_WRONLY, O_RDONLY}) {
        const bool writing = mode == O_WRONLY;
        SCOPED_TRACE(writing ? "open for writing" : "open for reading");
        ScratchDir dir;
        WriteFile(dir.file("p.vkx"), original);
        ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
        ASSERT_NE(d, 0u);
        DocGuard g(d);
        ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 5);
        int fd = -1;
        // The other program opens the file between the last check and the
        // exchange; its bytes come after the save has answered.
        winsys::SetReplaceHookForTesting([&](const std::string& path) { fd = ::open(path.c_str(), mode | O_CLOEXEC); });
        char why[256] = "";
        const int answer = ZEVUD_SaveDocIfUnchanged(d, why, sizeof why);
        winsys::SetReplaceHookForTesting({});
        ASSERT_GE(fd, 0);
        if (writing) {
            ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        }
        ::close(fd);
        if (writing) {
            EXPECT_EQ(answer, -1) << why;
            EXPECT_NE(std::string(why).find("in einem anderen Programm zum Schreiben geöffnet"), std::string::npos)
                << why;
            EXPECT_EQ(ReadFile(dir.file("p.vkx")), other) << "the rewrite is in the position's file";
        } else {
            EXPECT_EQ(answer, 1) << why;
            EXPECT_NE(ReadFile(dir.file("p.vkx")).find("b=\"5\""), std::string::npos);
        }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
        for (const std::string& n : names) EXPECT_TRUE(n == "p.vkx" || n.ends_with(".lck")) << n;
    }
}

// The files of a folder named like the program's temporary files of a run
// (".~vk<process>-<n>.tmp"), which a later run clears as litter.
std::vector<std::string> TempLitter(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(".~vk", 0) == 0 && n.ends_with(".tmp")) names.push_back(n);
    }
    return names;
}

// The names a refusal says a found file is kept under.
std::vector<std::string> KeptNames(const std::string& why) {
    std::vector<std::string> names;
    static const std::regex kept("erhalten unter '([^']*)'");
    for (std::sregex_iterator it(why.begin(), why.end(), kept), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

// A refused exchange puts the found file back only while the name still
// holds the file this save wrote: another program's file renamed over the
// position after the exchange stays there, and the file found at the
// exchange (the other program's earlier save) is kept under a name of its
// own that the reason names, never under a temporary name a later run
// clears as litter.
TEST(Documents, GuardedSaveSwapsBackOnlyWhileTheNameHoldsItsOwnFile) {
    const std::string original = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"1\"/>\n";
    const std::string first = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"2\"/>\n";
    const std::string last = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"3\"/>\n";
    ScratchDir dir;
    WriteFile(dir.file("p.vkx"), original);
    ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "b", 5);
    auto renameOver = [&](const std::string& bytes) {
        WriteFile(dir.file("neu.vkx"), bytes);
        std::filesystem::rename(dir.file("neu.vkx"), dir.file("p.vkx"));
    };
    int swapBacks = 0;
    // The other program's first save lands before the exchange, its last
    // one right before the swap-back.
    winsys::SetReplaceHookForTesting([&](const std::string&) { renameOver(first); });
    winsys::SetSwapBackHookForTesting([&](const std::string&) {
        ++swapBacks;
        renameOver(last);
    });
    char why[512] = "";
    const int answer = ZEVUD_SaveDocIfUnchanged(d, why, sizeof why);
    winsys::SetReplaceHookForTesting({});
    winsys::SetSwapBackHookForTesting({});
    EXPECT_EQ(answer, -1) << why;
    EXPECT_EQ(swapBacks, 1);
    EXPECT_EQ(ReadFile(dir.file("p.vkx")), last);
    const std::vector<std::string> kept = KeptNames(why);
    ASSERT_EQ(kept.size(), 1u) << why;
    EXPECT_EQ(ReadFile(kept[0]), first);
    EXPECT_EQ(std::filesystem::path(kept[0]).parent_path(), dir.path());
    EXPECT_TRUE(TempLitter(dir.path()).empty());
    // The litter of dead processes is cleared; the kept file is none.
    EXPECT_EQ(winsys::RemoveStaleTempFiles(dir.path()), 0);
    EXPECT_EQ(ReadFile(kept[0]), first);
}

// Another process renames its saves over the position again and again while
// this one saves it (reading it afresh each time, so that many saves reach
// the exchange while the other's renames land around it). Whatever the
// moment, the position holds the other program's last save at the end
// (directly, or in a save of this process that read it), each file a
// refusal says it kept is there, and no temporary file is left.
TEST(Documents, GuardedSavesLoseNoSaveOfAProgramRenamingOverThePosition) {
    ScratchDir dir;
    const std::string position = dir.file("p.vkx");
    auto other = [](int k) {
        return "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" other=\"" + std::to_string(k) + "\"/>\n";
    };
    WriteFile(position, other(0));
    constexpr int kSaves = 1500;
    // Everything the other process does is prepared here: after fork it
    // only makes system calls.
    std::vector<std::string> bytes, names;
    for (int k = 1; k <= kSaves; ++k) {
        bytes.push_back(other(k));
        names.push_back(dir.file("anderes-" + std::to_string(k % 4) + ".vkx"));
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsigned seed = 12345;
        for (int k = 0; k < kSaves; ++k) {
            const int fd = ::open(names[k].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) ::_exit(2);
            if (::write(fd, bytes[k].data(), bytes[k].size()) != static_cast<ssize_t>(bytes[k].size())) ::_exit(3);
            ::close(fd);
            if (::rename(names[k].c_str(), position.c_str()) != 0) ::_exit(4);
            seed = seed * 1103515245u + 12345u;
            const timespec pause{0, static_cast<long>((seed >> 8) % 300) * 1000};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(0);
    }
    int saves = 0, refused = 0, status = 0;
    std::set<std::string> kept;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        ZVDOC d = ZEVUD_OpenDocQuiet(position.c_str());
        if (!d) continue;
        ZEVUD_SetInt(ZEVUD_GetRootElement(d), "basis", saves);
        char why[512] = "";
        const int answer = ZEVUD_SaveDocIfUnchanged(d, why, sizeof why);
        ZEVUD_CloseDoc(d);
        ++saves;
        EXPECT_NE(answer, 0) << why;
        if (answer < 0) ++refused;
        for (const std::string& n : KeptNames(why)) kept.insert(n);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(saves, 0);
    // The last save of the other program stands in the position.
    const std::string now = ReadFile(position);
    EXPECT_NE(now.find("other=\"" + std::to_string(kSaves) + "\""), std::string::npos)
        << now << " after " << saves << " saves, " << refused << " refused";
    for (const std::string& n : kept) EXPECT_TRUE(std::filesystem::exists(n)) << n;
    EXPECT_TRUE(TempLitter(dir.path()).empty());
    std::printf("guarded saves: %d, refused %d, kept %zu\n", saves, refused, kept.size());
}

TEST(Documents, BackslashPathsAreReadAsSlashes) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "pi");
    ZVDOC d = ZEVUD_CreateDoc("");
    DocGuard g(d);
    std::string back = dir.path().string() + "\\pi\\x.pi";
    ASSERT_EQ(ZEVUD_SaveDocAs(d, back.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "pi" / "x.pi"));
}

// The module reads program, module name and version from the raw head of a
// position file; they must stand, in this form, in its first 127 bytes.
TEST(Documents, FirstAttributesStandInTheFileHead) {
    ScratchDir dir;
    std::string file = dir.file("head.vkx");
    ZVDOC d = ZEVUD_CreateDoc(file.c_str());
    DocGuard g(d);
    ZVELEM root = ZEVUD_GetRootElement(d);
    ZEVUD_SetString(root, "progname", "VADU");
    ZEVUD_SetString(root, "modulename", "Kranbahnträger");
    ZEVUD_SetString(root, "version", "5.10");
    ZVELEM info = ZEVUD_AddChildElement(root, "info");
    ZEVUD_SetString(info, "comment", std::string(300, 'c').c_str());
    ZEVUD_SetString(root, "progname", "VADU");  // setting again keeps its place
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    std::string head = ReadFile(file).substr(0, 127);
    auto value = [&](const std::string& key, size_t from) -> std::string {
        size_t p = head.find(key, from);
        if (p == std::string::npos) return "<missing>";
        size_t b = p + key.size() + 2;
        return head.substr(b, head.find('"', b) - b);
    };
    EXPECT_EQ(value("progname", 0), "VADU");
    EXPECT_EQ(value("modulename", 0), "Kranbahnträger");
    EXPECT_EQ(value("version", head.find("root")), "5.10");
}

TEST(Documents, OpenFallsBackToCaseInsensitiveNameInItsFolder) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("Profil.V2.skb").c_str());
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "k", 3);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    ZEVUD_CloseDoc(d);
    ZVDOC o = ZEVUD_OpenDoc(dir.file("profil.v2.skb").c_str());
    ASSERT_NE(o, 0u);
    DocGuard g(o);
    EXPECT_EQ(ZEVUD_GetInt(ZEVUD_GetRootElement(o), "k"), 3);
    EXPECT_EQ(zevud::GetCompleteFileName(o), dir.file("Profil.V2.skb")) << "the file on disk is the document's name";
}

TEST(Documents, MissingFileIsRefusedWithAMessageQuietFormWithout) {
    ScratchDir dir;
    winsys::ScopedRecordingSink sink;
    EXPECT_EQ(ZEVUD_OpenDoc(dir.file("nichtda.vkx").c_str()), 0u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("nichtda.vkx"), std::string::npos);
    sink.Clear();
    EXPECT_EQ(ZEVUD_OpenDocQuiet(dir.file("nichtda.vkx").c_str()), 0u);
    EXPECT_EQ(ZEVUD_OpenDoc(nullptr), 0u);
    EXPECT_EQ(ZEVUD_OpenDocQuiet(dir.path().string().c_str()), 0u) << "a folder is no document";
    EXPECT_EQ(sink.messages.size(), 1u) << "only the unnamed open speaks";
}

// Damaged, truncated and hostile files: refused with 0 and one message,
// and the file on disk stays as it was.
TEST(Documents, DamagedAndHostileFilesAreRefused) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    std::string veryDeep;
    for (int i = 0; i < 200000; ++i) veryDeep += "<a>";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"no XML", "Dies ist keine Datei des Programms.\n"},
        {"truncated", "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\"><input a=\"1\"><lo"},
        {"unclosed element", "<root><input></root>"},
        {"two roots", "<root/><root/>"},
        {"duplicate attribute", "<root a=\"1\" a=\"2\"/>"},
        {"mismatched end tag", "<root><a></b></root>"},
        {"nesting 300 deep", deep},
        {"unterminated nesting 200000 deep", veryDeep},
        {"binary junk", std::string("\x00\x01\x02\xff\xfe<root/>", 13)},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = dir.file("bad.vkx");
        WriteFile(file, c.bytes);
        winsys::ScopedRecordingSink sink;
        EXPECT_EQ(ZEVUD_OpenDoc(file.c_str()), 0u);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].text.find("bad.vkx"), std::string::npos);
        EXPECT_EQ(sink.messages[0].icon, winsys::Icon::Error);
        EXPECT_EQ(ReadFile(file), c.bytes);
    }
}

TEST(Documents, NestingUpToTheLimitIsKeptBeyondItRefusedOnBuild) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("deep.vkx").c_str());
    DocGuard g(d);
    ZVELEM e = ZEVUD_GetRootElement(d);
    int levels = 1;
    while (ZVELEM c = ZEVUD_AddChildElement(e, "a")) {
        e = c;
        ++levels;
        ASSERT_LE(levels, 10000);
    }
    EXPECT_EQ(levels, 256);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    ZVDOC o = ZEVUD_OpenDoc(dir.file("deep.vkx").c_str());
    ASSERT_NE(o, 0u) << "whatever can be built can be read back";
    ZEVUD_CloseDoc(o);
}

TEST(Documents, FailedSaveLeavesTheOldFileIntactAndSaysSo) {
    ScratchDir dir;
    std::string file = dir.file("keep.vkx");
    ZVDOC d = ZEVUD_CreateDoc(file.c_str());
    DocGuard g(d);
    ZEVUD_SetString(ZEVUD_GetRootElement(d), "state", "old");
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    std::string before = ReadFile(file);

    ZEVUD_SetString(ZEVUD_GetRootElement(d), "state", "new");
    winsys::ScopedRecordingSink sink;
    // A save into a folder that does not exist fails before anything is
    // written; a save onto a folder fails at the final rename.
    EXPECT_EQ(ZEVUD_SaveCopyAs(d, dir.file("nosuchfolder/x.vkx").c_str()), 0);
    std::filesystem::create_directories(dir.path() / "blocked.vkx" / "inner");
    EXPECT_EQ(ZEVUD_SaveDocAs(d, dir.file("blocked.vkx").c_str()), 0);
    EXPECT_EQ(zevud::GetCompleteFileName(d), file) << "a failed SaveAs keeps the old name";
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_NE(sink.messages[0].text.find("der Ordner existiert nicht"), std::string::npos) << sink.messages[0].text;
    EXPECT_NE(sink.messages[1].text.find("blocked.vkx"), std::string::npos) << sink.messages[1].text;
    EXPECT_EQ(ReadFile(file), before);
    // No temporary files are left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // keep.vkx and the blocking folder

    ZVDOC unnamed = ZEVUD_CreateDoc("");
    DocGuard g2(unnamed);
    EXPECT_EQ(ZEVUD_SaveDoc(unnamed), 0);
}

TEST(Documents, ReadOnlyFileIsNotReplacedAndPermissionsAreKept) {
    ScratchDir dir;
    std::string file = dir.file("perm.vkx");
    ZVDOC d = ZEVUD_CreateDoc(file.c_str());
    DocGuard g(d);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "n", 1);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    std::string before = ReadFile(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "n", 2);
    winsys::ScopedRecordingSink sink;
    EXPECT_EQ(ZEVUD_SaveDoc(d), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("schreibgeschützt"), std::string::npos);
    EXPECT_EQ(ReadFile(file), before);
}

TEST(Documents, SaveThroughASymbolicLinkWritesItsTarget) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("real.vkx").c_str());
    DocGuard g(d);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    std::filesystem::create_symlink(dir.file("real.vkx"), dir.file("link.vkx"));
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "n", 5);
    ASSERT_EQ(ZEVUD_SaveDocAs(d, dir.file("link.vkx").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.vkx")));
    EXPECT_NE(ReadFile(dir.file("real.vkx")).find("n=\"5\""), std::string::npos);
}

TEST(Documents, OversizedFileIsRefusedBeforeReading) {
    ScratchDir dir;
    std::string file = dir.file("huge.vkx");
    WriteFile(file, "<root a=\"");
    std::filesystem::resize_file(file, 1024ull * 1024 * 1024 + 1);  // sparse: costs no disk
    winsys::ScopedRecordingSink sink;
    EXPECT_EQ(ZEVUD_OpenDoc(file.c_str()), 0u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("MB"), std::string::npos);
}

TEST(Documents, VeryDeepWellFormedFileIsRefusedWithoutExhaustingTheStack) {
    ScratchDir dir;
    std::string xml;
    const int levels = 100000;
    xml.reserve(levels * 8);
    for (int i = 0; i < levels; ++i) xml += "<a>";
    for (int i = 0; i < levels; ++i) xml += "</a>";
    WriteFile(dir.file("deep.vkx"), xml);
    winsys::ScopedRecordingSink sink;
    EXPECT_EQ(ZEVUD_OpenDoc(dir.file("deep.vkx").c_str()), 0u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("256"), std::string::npos);
}

TEST(Documents, DocumentTextIsTheSavedText) {
    ScratchDir dir;
    ZVDOC d = ZEVUD_CreateDoc(dir.file("t.vkx").c_str());
    DocGuard g(d);
    ZEVUD_SetString(ZEVUD_GetRootElement(d), "progname", "RIGEL");
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    std::string text = zevud::GetDocText(d);
    EXPECT_EQ(text, ReadFile(dir.file("t.vkx")));
    char small[8];
    EXPECT_EQ(ZEVUD_GetDocText(d, small, sizeof small), static_cast<int>(text.size()));
    EXPECT_EQ(std::string(small), text.substr(0, 7)) << "cut to the buffer and terminated";
}

TEST(Documents, HeldSavesLeaveTheFileAsItWasUntilTheOwnerSaves) {
    ScratchDir dir;
    const std::string file = dir.file("Pos.vkx");
    ZVDOC d = ZEVUD_CreateDoc(file.c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "a", 1);
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    const std::string before = ReadFile(file);

    EXPECT_EQ(ZEVUD_SavesHeld(d), 0);
    ASSERT_EQ(ZEVUD_HoldSaves(d, 1), 1);
    EXPECT_EQ(ZEVUD_SavesHeld(d), 1);
    EXPECT_EQ(ZEVUD_SaveWasHeld(d), 0);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "a", 2);
    EXPECT_EQ(ZEVUD_SaveDoc(d), 1) << "a held save is no failure";
    EXPECT_EQ(ZEVUD_SaveCopyAs(d, file.c_str()), 1);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(ZEVUD_SaveWasHeld(d), 1);
    // A copy under another name is written as asked.
    ASSERT_EQ(ZEVUD_SaveCopyAs(d, dir.file("copy.vkx").c_str()), 1);
    EXPECT_NE(ReadFile(dir.file("copy.vkx")).find("a=\"2\""), std::string::npos);

    ASSERT_EQ(ZEVUD_HoldSaves(d, 0), 1);
    EXPECT_EQ(ZEVUD_SavesHeld(d), 0);
    EXPECT_EQ(ReadFile(file), before) << "releasing writes nothing";
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    EXPECT_NE(ReadFile(file).find("a=\"2\""), std::string::npos);
    EXPECT_EQ(ZEVUD_HoldSaves(0, 1), 0);
    EXPECT_EQ(ZEVUD_SavesHeld(0), 0);
}

// A document whose tree is as it was read (or last saved) has nothing to
// write: its file keeps its bytes, even a layout of its own that a save
// would have rewritten, while it is still the file that was read. A tree
// changed and changed back is the same tree. A file changed or gone
// meanwhile is handled as by every save: the guarded save leaves the
// changed file alone (-1), the plain save writes the document again.
TEST(Documents, SaveOfAnUnchangedDocumentWritesNothing) {
    const std::string original = "<?xml version=\"1.0\"?>\n<root  progname=\"RIGEL\"   a=\"1\">\n\n<x b=\"2\"/></root>\n";
    ScratchDir dir;
    WriteFile(dir.file("p.vkx"), original);
    struct stat before {};
    ASSERT_EQ(::stat(dir.file("p.vkx").c_str(), &before), 0);
    ZVDOC d = ZEVUD_OpenDoc(dir.file("p.vkx").c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    EXPECT_EQ(ZEVUD_SaveDoc(d), 1);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "a", 7);
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "a", 1);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    EXPECT_EQ(ReadFile(dir.file("p.vkx")), original);
    struct stat after {};
    ASSERT_EQ(::stat(dir.file("p.vkx").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Changed: written (in the library's own layout), and unchanged after
    // that save again nothing more.
    ZEVUD_SetInt(ZEVUD_GetRootElement(d), "a", 2);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    const std::string saved = ReadFile(dir.file("p.vkx"));
    EXPECT_NE(saved.find("a=\"2\""), std::string::npos);
    struct stat savedStat {};
    ASSERT_EQ(::stat(dir.file("p.vkx").c_str(), &savedStat), 0);
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, nullptr, 0), 1);
    struct stat again {};
    ASSERT_EQ(::stat(dir.file("p.vkx").c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, savedStat.st_ino);

    // The file rewritten by another program: the guarded save of the
    // unchanged tree refuses, the file stays the other program's.
    const std::string other = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" a=\"9\"/>\n";
    WriteFile(dir.file("p.vkx"), other);
    char why[256] = "";
    EXPECT_EQ(ZEVUD_SaveDocIfUnchanged(d, why, sizeof why), -1);
    EXPECT_EQ(ReadFile(dir.file("p.vkx")), other);
    // The file gone: the plain save writes the document again.
    std::filesystem::remove(dir.file("p.vkx"));
    EXPECT_EQ(ZEVUD_SaveDoc(d), 1);
    EXPECT_NE(ReadFile(dir.file("p.vkx")).find("a=\"2\""), std::string::npos);
}

// The document's text is written from the tree exactly as the XML library
// writes that tree: tab indents, "<name ... />" for an element without text
// or children, an element's text on its start tag's line, & and < escaped
// (in attributes also " and the characters below 32, in texts >). Checked against the
// library itself: the saved text, parsed and written by the library, comes
// out byte for byte the same.
TEST(Documents, SavedTextIsTheXmlLibrarysOwnForm) {
    ScratchDir dir;
    std::string printable;
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    const std::string source =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root a=\"1\">\n"
        "  <empty/>\n"
        "  <texted b=\"x\">a &amp; b &lt; c &gt; d \" ' \t tab &#10;line</texted>\n"
        "  <mixed>before<child c=\"&#9;&#10;&#13;\"/><child2><deep d=\"ä€\"/></child2></mixed>\n"
        "  <textonly>ÄÖÜ ß</textonly>\n"
        "</root>\n";
    WriteFile(dir.file("in.vkx"), source);
    ZVDOC d = ZEVUD_OpenDoc(dir.file("in.vkx").c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    ZVELEM root = ZEVUD_GetRootElement(d);
    ZEVUD_SetString(root, "all", printable.c_str());
    ZEVUD_SetString(root, "breaks", "one\ttwo\nthree\rfour \"q\" 'a' <t> &amp;");
    ZVELEM added = ZEVUD_AddChildElement(root, "added");
    ZEVUD_SetString(added, "v", "ä ö ü € \xF0\x9F\x98\x80");
    ZEVUD_AddChildElement(ZEVUD_AddChildElement(added, "inner"), "innermost");
    ASSERT_EQ(ZEVUD_SaveDocAs(d, dir.file("out.vkx").c_str()), 1);
    const std::string saved = ReadFile(dir.file("out.vkx"));

    pugi::xml_document x;
    ASSERT_TRUE(x.load_string(saved.c_str(), pugi::parse_default | pugi::parse_declaration));
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } w;
    x.save(w, "\t", pugi::format_indent, pugi::encoding_utf8);
    EXPECT_EQ(saved, w.out);
    // What was set reads back.
    EXPECT_NE(saved.find("<texted b=\"x\">a &amp; b &lt; c &gt; d \" ' \t tab \nline</texted>"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<mixed>before<child c=\"&#09;&#10;&#13;\" />"), std::string::npos) << saved;
}

namespace {

// Restores the save's piece sizes and takes its text tamper away at the end
// of a test.
struct SavePieces {
    SavePieces(int piece, int whole) { ZEVUD_SetSavePiecesForTesting(piece, whole); }
    ~SavePieces() {
        ZEVUD_SetSavePiecesForTesting(0, 0);
        ZEVUD_SetSaveTamperForTesting(nullptr);
    }
};

// A document of every form the text takes: texts before children and alone,
// characters that must be escaped or are not XML's, empty elements, a
// subtree larger than the others and a deep branch.
ZVDOC MixedDocument(const ScratchDir& dir) {
    WriteFile(dir.file("mixed.vkx"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<root a=\"1\">\n"
              "  <texted b=\"x\">a &amp; b &lt; c &gt; d \" ' \t tab &#10;line</texted>\n"
              "  <mixed>before<child c=\"&#9;&#10;&#13;\"/><child2>inner text<deep d=\"ä€\"/></child2></mixed>\n"
              "  <empty/>\n"
              "</root>\n");
    ZVDOC d = ZEVUD_OpenDoc(dir.file("mixed.vkx").c_str());
    if (!d) return 0;
    ZVELEM root = ZEVUD_GetRootElement(d);
    ZEVUD_SetString(root, "control", "bell\x07 and escape \xF4\x8F\xBC\x80 <&>\"");
    ZVELEM results = ZEVUD_AddChildElement(root, "results");
    for (int i = 0; i < 40; ++i) {
        ZVELEM curve = ZEVUD_AddChildElement(results, ("curve_" + std::to_string(i)).c_str());
        ZEVUD_SetInt(curve, "index", i);
        std::vector<unsigned char> data(300 + 37 * i);
        for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<unsigned char>(k * 7 + i);
        ZEVUD_SetBinData(curve, "data", static_cast<int>(data.size()), data.data(), 0);
    }
    ZVELEM e = ZEVUD_GetRootElement(d);
    for (int level = 0; level < 30; ++level) e = ZEVUD_AddChildElement(e, "level");
    ZEVUD_SetString(e, "bottom", "yes");
    return d;
}

}  // namespace

TEST(Documents, SaveWrittenInPiecesIsTheWholeTextByteForByte) {
    ScratchDir dir;
    ZVDOC d = MixedDocument(dir);
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    const std::string whole = zevud::GetDocText(d);
    // (piece, largest element written whole): every element with children
    // opened on its own, pieces of a few bytes, the curves' folder opened
    // with its curves whole, the defaults.
    const int sizes[][2] = {{1, 1}, {7, 50}, {64, 1}, {4096, 2000}, {0, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE("piece " + std::to_string(s[0]) + ", whole " + std::to_string(s[1]));
        SavePieces pieces(s[0], s[1]);
        const std::string file = dir.file("copy_" + std::to_string(s[0]) + ".vkx");
        ASSERT_EQ(ZEVUD_SaveCopyAs(d, file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), whole);
        ZVDOC o = ZEVUD_OpenDoc(file.c_str());
        ASSERT_NE(o, 0u);
        EXPECT_EQ(zevud::GetDocText(o), whole) << "reads back as the same document";
        ZEVUD_CloseDoc(o);
    }
    // The deepest nesting a document may have, opened element by element.
    ZVDOC deep = ZEVUD_CreateDoc(dir.file("deep.vkx").c_str());
    DocGuard gd(deep);
    ZVELEM e = ZEVUD_GetRootElement(deep);
    while (ZVELEM c = ZEVUD_AddChildElement(e, "a")) e = c;
    ZEVUD_SetString(e, "v", "deepest");
    SavePieces pieces(1, 1);
    ASSERT_EQ(ZEVUD_SaveDoc(deep), 1);
    EXPECT_EQ(ReadFile(dir.file("deep.vkx")), zevud::GetDocText(deep));
}

namespace {
// Each changes one unit of the text a save makes, as a fault of the writer
// would: a value written wrong (the text still reads, as another document),
// a start tag that does not close, an element slipped into the text of an
// element whose children follow.
void WrongValue(std::string& unit) {
    const size_t at = unit.find("index=\"17\"");
    if (at != std::string::npos) unit.replace(at, 10, "index=\"18\"");
}
void OpenTag(std::string& unit) {
    if (unit.rfind("<results", 0) == 0) unit.erase(unit.find('>'), 1);
}
void ChildInText(std::string& unit) {
    if (unit.rfind("<mixed>", 0) == 0) unit += "<slipped />";
}
}  // namespace

TEST(Documents, SaveRefusesATextThatDoesNotReadBackAndKeepsTheFile) {
    const struct {
        void (*tamper)(std::string&);
        const char* says;
    } cases[] = {
        {WrongValue, "der gelesene Inhalt weicht ab"},
        {OpenTag, "bei Byte"},
        {ChildInText, "liest sich mit einem anderen Inhalt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ScratchDir dir;
        ZVDOC d = MixedDocument(dir);
        ASSERT_NE(d, 0u);
        DocGuard g(d);
        ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
        const std::string before = ReadFile(dir.file("mixed.vkx"));
        ZEVUD_SetString(ZEVUD_GetRootElement(d), "changed", "1");
        // Pieces of a few bytes: most of the text lies in the temporary file
        // when the fault is found.
        SavePieces pieces(16, 1);
        ZEVUD_SetSaveTamperForTesting(c.tamper);
        winsys::ScopedRecordingSink sink;
        EXPECT_EQ(ZEVUD_SaveDoc(d), 0);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].text.find("ließe sich nicht wieder lesen"), std::string::npos)
            << sink.messages[0].text;
        EXPECT_NE(sink.messages[0].text.find(c.says), std::string::npos) << sink.messages[0].text;
        EXPECT_EQ(ReadFile(dir.file("mixed.vkx")), before);
        int entries = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1) << "no temporary file is left behind";
        ZEVUD_SetSaveTamperForTesting(nullptr);
        EXPECT_EQ(ZEVUD_SaveDoc(d), 1) << "the same document saves once its text is right";
    }
}

// A document of several megabytes is read as a small one is: its text's
// pages are given back while the tree takes them, so every element, value
// and text must be taken before the page it lies on goes, also a text that
// follows an element's children and the first element of each page.
TEST(Documents, ALargeDocumentReadsAsItsTextSays) {
    ScratchDir dir;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root n=\"big\">";
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root n=\"big\">";
    for (int i = 0; i < 6000; ++i) {
        const std::string v(700 + i % 300, static_cast<char>('a' + i % 26));
        const std::string id = std::to_string(i);
        // Text before, between and after the children of every third one.
        if (i % 3 == 0) {
            xml += "<curve i=\"" + id + "\" v=\"" + v + "\">head " + id + "<p x=\"" + id + "\"/>mid<q/>tail " + id +
                   "</curve>";
            expected += "\n\t<curve i=\"" + id + "\" v=\"" + v + "\">head " + id + "midtail " + id + "<p x=\"" + id +
                        "\" />\n\t\t<q />\n\t</curve>";
        } else {
            xml += "<curve i=\"" + id + "\" v=\"" + v + "\"><deep><deeper w=\"" + id + "\"/></deep></curve>";
            expected += "\n\t<curve i=\"" + id + "\" v=\"" + v + "\">\n\t\t<deep>\n\t\t\t<deeper w=\"" + id +
                        "\" />\n\t\t</deep>\n\t</curve>";
        }
    }
    xml += "tail of the root</root>";
    expected += "\n</root>\n";
    // The root's text stands right after its start tag, its first child on
    // the same line.
    expected.replace(expected.find("<root n=\"big\">") + 14, 2, "tail of the root");
    ASSERT_GT(xml.size(), 4u << 20);
    WriteFile(dir.file("big.vkx"), xml);
    ZVDOC d = ZEVUD_OpenDoc(dir.file("big.vkx").c_str());
    ASSERT_NE(d, 0u);
    DocGuard g(d);
    EXPECT_TRUE(zevud::GetDocText(d) == expected) << "the document differs from its text";
    ZVELEM e = ZEVUD_FindFirstChildWithAttr(ZEVUD_GetRootElement(d), "i", "5999");
    EXPECT_EQ(zevud::GetString(ZEVUD_GetFirstChild(ZEVUD_GetFirstChild(e)), "w"), "5999");
}
